/*
 * Makes and restores backups through the engine's streamed backup and restore, and proves each
 * result with the balance check. fazCopia first seals the audit trail and estimates the database
 * size. It then streams the backup into a temporary file beside the target and syncs it to disk.
 * Next it restores that file into a scratch database, checks it and drops it. Only after all of
 * that does it rename the file to the requested name. restauraCopia refuses a database that
 * already exists, drops a half-made one when the restore fails, then runs the check. Every failure
 * leaves as CopiaError, with engine errors reworded by motivoFirebird. The remaining functions
 * name backup files, prune old automatic ones and decide whether the automatic copy is due.
 */
#include "data/copia.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/auditoria.h"
#include "data/criacao.h"
#include "data/verificacao.h"

namespace data {

namespace {

// Three wordings: a connection lost partway, a database that could not be opened or refused the
// login, and otherwise the engine's message unchanged.
QString motivoFirebird(const fb::Error& e) {
    if (e.isConnectionLost())
        return QStringLiteral("a conexão com o banco de dados caiu no meio do caminho (%1)")
            .arg(e.message());
    if (e.isUnavailable() || e.isLoginRefused())
        return QStringLiteral("o banco de dados não pôde ser aberto para a cópia (%1)")
            .arg(e.message());
    return e.message();
}

// The size of the database, to tell how far the backup has gone (0 when unknown).
qint64 tamanhoDoBanco(fb::Connection& c) {
    // Pages times page size; for example, 1000 pages of 8192 bytes give 8192000. Any error gives
    // 0, and the caller then uses the bytes written as the total.
    try {
        return fb::queryValue(c,
                              QStringLiteral("SELECT MON$PAGES * MON$PAGE_SIZE FROM MON$DATABASE"))
            .toLongLong();
    } catch (const fb::Error&) {
        return 0;
    }
}

// Restores the backup into a database that must not exist yet. Throws fb::Error, or
// CopiaError when the file cannot be read or the operator stopped.
void restaura(const QString& arquivo, const fb::ConnectParams& destino,
              const ProgressoCopia& progresso) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw CopiaError(QStringLiteral("Não foi possível ler a cópia \"%1\": %2.")
                             .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    const qint64 total = f.size();
    bool parado = false;
    QString erroLeitura;
    fb::restore(
        destino,
        [&](qint64 quanto) {
            // The engine asks for up to `quanto` bytes at a time. Only the first read error is
            // kept, and the piece read so far is still returned; the error is raised after
            // fb::restore returns.
            const QByteArray piece = f.read(quanto);
            if (f.error() != QFileDevice::NoError && erroLeitura.isEmpty())
                erroLeitura = f.errorString();
            return piece;
        },
        [&](const QString&) {
            // Progress is measured in bytes of the backup file consumed against the file's size.
            // Returning false asks the restore to stop, and parado records that the operator did
            // it.
            if (progresso && !progresso(QStringLiteral("Verificando"), f.pos(), total)) {
                parado = true;
                return false;
            }
            return true;
        });
    // A read error is reported ahead of a stop, since a stop after a failed read would hide the
    // real cause.
    if (!erroLeitura.isEmpty())
        throw CopiaError(QStringLiteral("Não foi possível ler a cópia \"%1\": %2.")
                             .arg(QDir::toNativeSeparators(arquivo), erroLeitura));
    if (parado)
        throw CopiaError(QStringLiteral("Operação interrompida."));
}

// The balance check of a restored database: its differences, at most a few.
QStringList confere(const fb::ConnectParams& banco) {
    fb::Connection c(banco);
    QStringList problemas = verifyDerivedValues(c);
    // Caps the list at five. For example, 8 differences become the first 5 plus "... e mais 3.".
    if (problemas.size() > 5) {
        const qsizetype resto = problemas.size() - 5;
        problemas = problemas.mid(0, 5);
        problemas << QStringLiteral("... e mais %1.").arg(resto);
    }
    return problemas;
}

}  // namespace

void fazCopia(const fb::ConnectParams& origem, const QString& arquivo,
              const ProgressoCopia& progresso) {
    // The program's user backs up as an administrator of the database (the engine
    // allows no one else); its own role gives only the rows.
    fb::ConnectParams servico = origem;
    // The role is swapped only when it is the program's role; any other role is kept as
    // configured.
    if (servico.role == QLatin1String(kProgramRole))
        servico.role = QStringLiteral("RDB$ADMIN");
    const QString nativo = QDir::toNativeSeparators(arquivo);
    const QFileInfo destino(arquivo);
    // The folder is checked first so that a missing folder gets its own message rather than a
    // temporary-file error.
    if (!destino.dir().exists())
        throw CopiaError(QStringLiteral("A pasta \"%1\" não existe.")
                             .arg(QDir::toNativeSeparators(destino.absolutePath())));
    // The temporary name sits in the same folder, for example "copia.fbk.XXXXXX", so the final
    // rename stays on one file system. The file is removed on any throw because QTemporaryFile
    // auto-removes by default.
    QTemporaryFile parcial(destino.dir().filePath(destino.fileName() + QStringLiteral(".XXXXXX")));
    if (!parcial.open())
        throw CopiaError(
            QStringLiteral("Não é possível gravar na pasta \"%1\": %2.")
                .arg(QDir::toNativeSeparators(destino.absolutePath()), parcial.errorString()));
    // The audit trail sealed first, so that the copy carries the seal of what it holds.
    qint64 estimado = 0;
    // If sealing fails, nothing has been copied yet and the backup is abandoned.
    try {
        fb::Connection c(servico);
        selaAuditoria(c);
        estimado = tamanhoDoBanco(c);
    } catch (const fb::Error& e) {
        throw CopiaError(QStringLiteral("A cópia de segurança não foi feita: a trilha de auditoria "
                                        "não pôde ser selada (%1)")
                             .arg(motivoFirebird(e)));
    }
    qint64 escrito = 0;
    QString erroEscrita;
    bool parado = false;
    try {
        // A short write records the error and stops the stream. The progress total is
        // max(estimado, escrito), so it never falls below what is done; with an estimate of 0 it
        // equals the bytes written.
        fb::backup(servico, [&](const QByteArray& piece) {
            if (parcial.write(piece) != piece.size()) {
                erroEscrita = parcial.errorString();
                return false;
            }
            escrito += piece.size();
            if (progresso &&
                !progresso(QStringLiteral("Copiando"), escrito, std::max(estimado, escrito))) {
                parado = true;
                return false;
            }
            return true;
        });
    } catch (const fb::Error& e) {
        throw CopiaError(
            QStringLiteral("A cópia de segurança não foi feita: %1").arg(motivoFirebird(e)));
    }
    // The checks run in this order: a write error, then the operator's stop, then an empty stream.
    // Only the first one that applies is reported.
    if (!erroEscrita.isEmpty())
        throw CopiaError(QStringLiteral("Não foi possível gravar a cópia em \"%1\": %2.\n"
                                        "Verifique se há espaço no disco.")
                             .arg(nativo, erroEscrita));
    if (parado)
        throw CopiaError(QStringLiteral("Cópia de segurança interrompida; nada foi gravado."));
    if (escrito == 0)
        throw CopiaError(
            QStringLiteral("A cópia de segurança não foi feita: o Firebird não "
                           "devolveu nada."));
    // Flushes Qt's buffer and then fsync, so the bytes are on disk before they are restored from
    // and renamed.
    if (!parcial.flush() || ::fsync(parcial.handle()) != 0)
        throw CopiaError(QStringLiteral("Não foi possível gravar a cópia em \"%1\": %2.\n"
                                        "Verifique se há espaço no disco.")
                             .arg(nativo, parcial.errorString()));

    // The proof: the copy restores into a database that passes the check.
    QTemporaryDir rascunho;
    // The scratch folder, and any database left inside it, is removed when rascunho goes out of
    // scope.
    if (!rascunho.isValid())
        throw CopiaError(QStringLiteral("Não foi possível criar a pasta temporária para verificar "
                                        "a cópia: %1.")
                             .arg(rascunho.errorString()));
    // Only a local file path is set, so the proof restore opens that scratch file directly with no
    // server, user or password.
    fb::ConnectParams prova;
    prova.database = rascunho.filePath(QStringLiteral("verificacao.fdb"));
    QStringList problemas;
    try {
        // Restores from the temporary file by its name; progress continues under the "Verificando"
        // phase. The scratch database is dropped once checked.
        restaura(parcial.fileName(), prova, progresso);
        problemas = confere(prova);
        fb::Connection(prova).drop();
    } catch (const fb::Error& e) {
        throw CopiaError(QStringLiteral("A cópia foi gerada, mas não pôde ser restaurada para "
                                        "verificação, e foi descartada: %1")
                             .arg(motivoFirebird(e)));
    }
    if (!problemas.isEmpty())
        throw CopiaError(
            QStringLiteral("A cópia foi gerada, mas o banco restaurado dela não passou "
                           "na verificação dos saldos, e foi descartada:\n") +
            problemas.join(QLatin1Char('\n')));
    // On POSIX, rename replaces an existing file of that name in one step, so arquivo holds either
    // the old file or the complete new one.
    if (std::rename(QFile::encodeName(parcial.fileName()).constData(),
                    QFile::encodeName(arquivo).constData()) != 0)
        throw CopiaError(QStringLiteral("Não foi possível dar à cópia o nome \"%1\": %2.")
                             .arg(nativo, QString::fromLocal8Bit(std::strerror(errno))));
    // After the rename the temporary name no longer exists, so auto-removal is turned off for it.
    parcial.setAutoRemove(false);
}

void restauraCopia(const QString& arquivo, const fb::ConnectParams& destino,
                   const ProgressoCopia& progresso) {
    // Never over a database that exists (on a server: unless the server says there is
    // no such file), so that what a failed restore leaves may be dropped.
    bool existe = !destino.isRemote() && QFileInfo::exists(destino.database);
    if (destino.isRemote()) {
        try {
            fb::Connection aberto(destino);
            existe = true;
        } catch (const fb::Error& e) {
            if (e.systemError() != ENOENT)
                throw CopiaError(
                    QStringLiteral("A restauração não foi feita: não foi possível "
                                   "confirmar que o banco \"%1\" ainda não existe (%2)")
                        .arg(destino.database, motivoFirebird(e)));
        }
    }
    if (existe)
        throw CopiaError(QStringLiteral("O banco \"%1\" já existe; a restauração não o substitui.")
                             .arg(destino.database));
    // Drop failures are swallowed because the restore may have failed before any database was
    // created.
    auto descarta = [&] {
        try {
            fb::Connection(destino).drop();
        } catch (...) {
        }
    };
    try {
        restaura(arquivo, destino, progresso);
    } catch (const CopiaError&) {
        descarta();
        throw;
    } catch (const fb::Error& e) {
        descarta();
        throw CopiaError(
            QStringLiteral("A restauração falhou (a cópia pode estar incompleta ou danificada): %1")
                .arg(motivoFirebird(e)));
    }
    // A failed or negative check does not drop the database; the message says it was restored.
    QStringList problemas;
    try {
        problemas = confere(destino);
    } catch (const fb::Error& e) {
        throw CopiaError(QStringLiteral("O banco \"%1\" foi restaurado, mas não pôde ser "
                                        "verificado: %2")
                             .arg(destino.database, motivoFirebird(e)));
    }
    if (!problemas.isEmpty())
        throw CopiaError(QStringLiteral("O banco \"%1\" foi restaurado, mas não passou na "
                                        "verificação dos saldos:\n")
                             .arg(destino.database) +
                         problemas.join(QLatin1Char('\n')));
}

QString nomeCopiaAutomatica(const QString& pasta, const QDateTime& quando) {
    // The format is two-digit day and month, a double underscore, then hour and minute, followed
    // by kExtensaoCopia.
    return QDir(pasta).filePath(QStringLiteral("ZELTESOURARIA_") +
                                quando.toString(QStringLiteral("dd_MM__hh_mm")) +
                                QLatin1String(kExtensaoCopia));
}

QString nomeCopiaManual(const QString& pasta, bool comData, const QString& texto,
                        const QDate& hoje) {
    QString nome = QStringLiteral("ZELTesouraria_");
    if (comData)
        nome += hoje.toString(QStringLiteral("dd_MM_"));
    QString t = texto;
    // Both path separators become "_" and NUL characters are removed, so the text names a single
    // file inside pasta.
    t.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    t.remove(QChar(0));
    return QDir(pasta).filePath(nome + t + QLatin1String(kExtensaoCopia));
}

QStringList removeCopiasAntigas(const QString& pasta, int manter) {
    QStringList removidas;
    // A count of zero or less removes nothing.
    if (manter <= 0)
        return removidas;
    // Only the upper-case prefix matches, case-sensitively, so the "ZELTesouraria_" on-demand
    // copies are never listed. The list is sorted newest first, so with manter 3 and 5 copies the
    // 4th and 5th are removed.
    const QFileInfoList copias = QDir(pasta).entryInfoList(
        {QStringLiteral("ZELTESOURARIA_*") + QLatin1String(kExtensaoCopia)},
        QDir::Files | QDir::CaseSensitive, QDir::Time);  // newest first
    // A file that could not be removed is left out of the returned list.
    for (qsizetype i = manter; i < copias.size(); ++i)
        if (QFile::remove(copias[i].absoluteFilePath()))
            removidas << copias[i].absoluteFilePath();
    return removidas;
}

bool copiaAutomaticaNoDia(const QString& ativa, const QDate& ultima, const QDate& hoje) {
    // "S" after trimming turns the copy on. An invalid last date counts as due, and otherwise the
    // copy is due only on a later day.
    return ativa.trimmed() == QLatin1String("S") && (!ultima.isValid() || hoje > ultima);
}

bool copiaAutomaticaDevida(const QString& ativa, const QDate& ultima, const QDate& hoje,
                           const QString& designado, const QString& esteComputador) {
    // An empty computer name is never due, even when the designated name is also empty.
    return copiaAutomaticaNoDia(ativa, ultima, hoje) && !esteComputador.isEmpty() &&
           esteComputador == designado.trimmed();
}

}  // namespace data
