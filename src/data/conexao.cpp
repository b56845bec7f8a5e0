/*
 * Finds, reads and writes the connection settings file, and turns Firebird errors into messages
 * for the operator. configFolders and findConfigFile pick the first folder that holds the file.
 * readConnectionConfig decodes it, reads its [DADOS] section into ConnectParams and checks that a
 * password is neither missing nor exposed. writeConnectionConfig writes the same keys back through
 * a private temporary file. describeConnectionError and describeDatabaseError map status codes,
 * operating-system errors and what a local path looks like to a reason, and append the engine's
 * full message.
 */
#include "conexao.h"

#include "criacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <cerrno>

namespace data {

namespace {

// The file's text: UTF-8 when its bytes are valid UTF-8 (a byte-order mark is
// dropped), Latin-1 otherwise (as a Windows editor writes it).
QString decodeText(QByteArray content) {
    // The UTF-8 byte-order mark is removed before decoding, so it never becomes part of the first
    // line.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(content);
    // On any invalid byte the whole content is read as Latin-1, which maps every byte to a
    // character and cannot fail.
    return utf8.hasError() ? QString::fromLatin1(content) : text;
}

// Windows-style INI: sections and keys are case-insensitive, values taken as written;
// lines end in CRLF or LF.
QHash<QString, QString> readSection(const QByteArray& content, const QString& wanted) {
    QHash<QString, QString> values;
    QString section;
    // Splitting on LF alone also handles CRLF files, because trimmed() drops the trailing CR of
    // each line.
    for (const QString& raw : decodeText(content).split(QLatin1Char('\n'))) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Section names are upper-cased, so wanted must be passed in upper case, as "DADOS"
            // is. Keys before any header have an empty section and never match.
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 skips lines without '=' and lines that begin with it, which have no key.
        if (eq <= 0 || section != wanted)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        // When a key is repeated in the section, its first value wins.
        if (!values.contains(key))
            values.insert(key, line.mid(eq + 1).trimmed());
    }
    return values;
}

}  // namespace

QStringList configFolders(const QString& programFolder) {
    // findConfigFile searches these in order: the program's folder, then the user's folder, then
    // the system-wide one.
    return {programFolder, userConfigFolder(), QStringLiteral("/etc/tesouraria")};
}

QString userConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require, and
    // ~/.config is used instead.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(base).filePath(QStringLiteral("tesouraria"));
}

// Returns the path in the first folder that holds kConfigFileName as a regular file, or an empty
// string when no folder does.
QString findConfigFile(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QLatin1String(kConfigFileName));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

// Returns an empty string on success, otherwise a message for the operator.
QString writeConnectionConfig(const QString& iniPath, const fb::ConnectParams& params) {
    const QFileInfo info(iniPath);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("Não foi possível criar a pasta de configuração \"%1\".")
            .arg(info.absolutePath());
    // Lines end in CRLF. readSection reads them back, since it trims each line.
    QString text =
        QStringLiteral("[DADOS]\r\nSERVIDOR=") + params.database + QStringLiteral("\r\n");
    // Only a server location gets the user, role and password. A local database is written with
    // SERVIDOR alone.
    if (params.isRemote()) {
        text += QStringLiteral("USUARIO=") + params.user + QStringLiteral("\r\n");
        if (!params.role.isEmpty())
            text += QStringLiteral("PAPEL=") + params.role + QStringLiteral("\r\n");
        text += QStringLiteral("SENHA=") + params.password + QStringLiteral("\r\n");
    }
    // Written under another name, private from the start, then put in place.
    QFile f(iniPath + QStringLiteral(".novo"));
    // The permissions are set before the text is written, so the password never sits on disk
    // readable by others. readConnectionConfig would refuse a file with SENHA that group or others
    // can read or write.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(text.toUtf8()) < 0 || !f.flush()) {
        // The error text is saved before remove(), which may replace it.
        const QString why = f.errorString();
        f.remove();
        return QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2.")
            .arg(iniPath, why);
    }
    f.close();
    // The old file is removed first, because QFile::rename does not overwrite an existing file.
    QFile::remove(iniPath);
    if (!f.rename(iniPath))
        return QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2.")
            .arg(iniPath, f.errorString());
    return {};
}

// On failure config.error is set, and params may already be partly filled, so callers must check
// error first.
ConnectionConfig readConnectionConfig(const QString& iniPath) {
    ConnectionConfig config;
    QFile file(iniPath);
    if (!file.exists()) {
        config.error = QStringLiteral(
                           "O arquivo de configuração \"%1\" não foi encontrado.\n"
                           "Ele deve indicar o banco de dados na seção [DADOS], chave SERVIDOR.")
                           .arg(QFileInfo(iniPath).absoluteFilePath());
        return config;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        config.error = QStringLiteral("O arquivo de configuração \"%1\" não pôde ser lido.")
                           .arg(QFileInfo(iniPath).absoluteFilePath());
        return config;
    }
    const QHash<QString, QString> dados = readSection(file.readAll(), QStringLiteral("DADOS"));
    config.params.database = dados.value(QStringLiteral("SERVIDOR"));
    if (config.params.database.isEmpty()) {
        config.error = QStringLiteral(
                           "O arquivo de configuração \"%1\" não indica o banco de dados "
                           "(seção [DADOS], chave SERVIDOR).")
                           .arg(QFileInfo(iniPath).absoluteFilePath());
        return config;
    }
    const QString shown = QFileInfo(iniPath).absoluteFilePath();
    if (config.params.isRemote()) {
        // On a server the program works as its own user, with its role's rights;
        // SYSDBA only when the file says so.
        config.params.user = QString::fromLatin1(kProgramUser);
        config.params.role = QString::fromLatin1(kProgramRole);
    }
    // Keys present in the file override the defaults, even when empty: a bare USUARIO= leaves the
    // user empty.
    if (dados.contains(QStringLiteral("USUARIO")))
        config.params.user = dados.value(QStringLiteral("USUARIO"));
    if (dados.contains(QStringLiteral("PAPEL")))
        config.params.role = dados.value(QStringLiteral("PAPEL"));
    if (dados.contains(QStringLiteral("SENHA"))) {
        config.params.password = dados.value(QStringLiteral("SENHA"));
        // Any group or other read or write bit refuses the file. A file without SENHA is not
        // checked.
        const QFileDevice::Permissions perms = file.permissions();
        if (perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                     QFileDevice::WriteOther)) {
            config.error = QStringLiteral(
                               "O arquivo de configuração \"%1\" guarda uma senha (SENHA=) e "
                               "pode ser lido por outros usuários deste computador.\n"
                               "Proteja-o antes de abrir o programa, com o comando:\n"
                               "chmod 600 \"%1\"")
                               .arg(shown);
            return config;
        }
    }
    // A server needs a password; an empty SENHA= counts as none. A local path is accepted without
    // one.
    if (config.params.isRemote() && config.params.password.isEmpty()) {
        config.error = QStringLiteral(
                           "O arquivo de configuração \"%1\" indica um servidor (%2), mas não "
                           "a senha do usuário %3 (chave SENHA na seção [DADOS]).\n"
                           "O comando \"tesouraria-admin init\" mostra as linhas a usar.")
                           .arg(shown, config.params.database, config.params.user);
        return config;
    }
    return config;
}

namespace {

// Firebird's status codes met when attaching.
constexpr long kBadDbFormat = 335544323L;    // not a database
constexpr long kIoError = 335544344L;        // I/O error during an operation
constexpr long kNoPriv = 335544352L;         // no permission
constexpr long kSysRequest = 335544373L;     // an operating-system call failed
constexpr long kWrongOds = 335544379L;       // another on-disk structure version
constexpr long kConnectReject = 335544421L;  // the server refused the connection
constexpr long kShutdown = 335544528L;       // database shut down
constexpr long kIoOpen = 335544734L;
constexpr long kIoRead = 335544736L;
constexpr long kIoAccess = 335544739L;
constexpr long kLockDirAccess = 335544992L;

// What a local path shows before the engine says anything: missing, a folder,
// unreadable, too short or without a database header. Empty when it looks like one.
QString localFileReason(const QString& path) {
    // The checks run in order, and the first that fails gives the reason: existence, folder, read
    // access, header, then write access.
    const QFileInfo info(path);
    if (!info.exists()) {
        // When the folder is missing too, the message names the folder rather than the file.
        if (!info.absoluteDir().exists())
            return QStringLiteral("A pasta \"%1\" não existe.").arg(info.absolutePath());
        return QStringLiteral("O arquivo do banco de dados não existe.");
    }
    if (info.isDir())
        return QStringLiteral("O local indicado é uma pasta, não um arquivo de banco de dados.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral(
            "O arquivo existe, mas este usuário não tem permissão para lê-lo "
            "(verifique o dono e as permissões do arquivo).");
    // A Firebird database begins with its header page: page type 1.
    const QByteArray head = file.read(1024);
    // A file shorter than 1024 bytes, or whose first byte is not 1, is refused, and the message
    // gives its size.
    if (head.size() < 1024 || head.at(0) != 1)
        return QStringLiteral(
                   "O arquivo existe, mas não é um banco de dados Firebird válido (tem %1 bytes e "
                   "não começa como um banco de dados).")
            .arg(info.size());
    if (!info.isWritable())
        return QStringLiteral(
            "O arquivo existe, mas este usuário não tem permissão para gravá-lo "
            "(verifique o dono e as permissões do arquivo).");
    return {};
}

QString firstLine(const QString& text) {
    // The text up to the first newline, or all of it when there is none.
    return text.section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

QString describeConnectionError(const QString& location, const fb::Error& e) {
    // A ConnectParams is built only to ask whether the location names a server. For a server, the
    // local file checks are skipped.
    fb::ConnectParams where;
    where.database = location;
    const bool remote = where.isRemote();
    // The path's own reason ranks below every specific status code and below an unreachable
    // server, but above the generic I/O codes. Example: a local path in a missing folder that
    // fails with kIoError reports the missing folder.
    const QString local = remote ? QString() : localFileReason(location);
    QString reason;
    // The tests run in order, and the first match gives the reason. A Kind::Input error carries
    // the program's own message and is shown by its first line.
    if (e.kind() == fb::Error::Kind::Input)
        reason = firstLine(e.message());
    else if (e.isLoginRefused())
        reason = QStringLiteral("O servidor recusou o usuário ou a senha.");
    else if (e.hasCode(kConnectReject))
        reason = QStringLiteral(
            "O servidor recusou a conexão: ele não aceita a forma de autenticação ou de "
            "criptografia deste cliente (veja AuthServer e WireCrypt no firebird.conf do "
            "servidor).");
    else if (e.hasCode(kNoPriv))
        reason = QStringLiteral("O usuário não tem permissão para abrir este banco de dados.");
    else if (e.hasCode(kShutdown))
        reason = QStringLiteral("O banco de dados está fechado para manutenção (shutdown).");
    else if (e.hasCode(kLockDirAccess))
        reason = QStringLiteral("O Firebird não pôde usar sua pasta de travas (FIREBIRD_LOCK).");
    else if (e.hasCode(kWrongOds))
        reason = QStringLiteral(
            "O arquivo é um banco de dados de outra versão do Firebird, que esta não abre.");
    else if (e.hasCode(kBadDbFormat))
        reason = QStringLiteral("O arquivo não é um banco de dados Firebird válido.");
    else if (e.isUnavailable() || e.isConnectionLost())
        reason = QStringLiteral(
            "O servidor do banco de dados não respondeu (nenhum servidor Firebird nesse endereço "
            "e porta, ou a rede o impede).");
    else if (!local.isEmpty())
        reason = local;
    else if (e.hasCode(kIoError) || e.hasCode(kSysRequest)) {
        // The operating system's error number picks the message. For a server, place adds that the
        // path is the one the server sees, because the file is opened on that machine.
        const int os = e.systemError();
        const QString place =
            remote ? QStringLiteral(" no servidor (no caminho que ele vê)") : QString();
        if (os == ENOENT)
            reason = QStringLiteral("O arquivo do banco de dados não existe%1.").arg(place);
        else if (os == EACCES || os == EPERM || e.hasCode(kIoAccess))
            reason = QStringLiteral("Sem permissão para abrir o arquivo do banco de dados%1.")
                         .arg(place);
        else if (os == EISDIR)
            reason = QStringLiteral(
                         "O local indicado é uma pasta%1, não um arquivo de banco de "
                         "dados.")
                         .arg(place);
        else if (e.hasCode(kIoRead))
            reason = QStringLiteral(
                         "O arquivo%1 não pôde ser lido como banco de dados (curto demais ou "
                         "danificado).")
                         .arg(place);
        else if (e.hasCode(kIoOpen))
            reason =
                QStringLiteral("O arquivo do banco de dados não pôde ser aberto%1.").arg(place);
        else
            reason = QStringLiteral("O sistema operacional recusou um acesso do Firebird: %1")
                         .arg(firstLine(e.message()));
    } else {
        // Any other refusal shows the first line of the engine's message.
        reason = QStringLiteral("O Firebird recusou a abertura: %1").arg(firstLine(e.message()));
    }
    // The plain reason comes first, and the engine's full message is always appended as detail.
    return QStringLiteral("Não foi possível conectar ao banco de dados \"%1\".\n%2\n\nDetalhe: %3")
        .arg(location, reason, e.message());
}

// For errors after connecting: a lost connection, missing rights and a conflict with another
// workstation get their own words, and anything else gets the engine's first line. The full
// message is appended in every case.
QString describeDatabaseError(const QString& location, const fb::Error& e) {
    QString reason;
    if (e.isConnectionLost())
        reason = QStringLiteral("A conexão com o banco de dados caiu durante o trabalho.");
    else if (e.hasCode(kNoPriv))
        reason = QStringLiteral("O usuário não tem permissão para esta operação.");
    else if (e.isConflict())
        reason = QStringLiteral("Outra estação estava alterando os mesmos registros.");
    else
        reason =
            QStringLiteral("O banco de dados recusou a operação: %1").arg(firstLine(e.message()));
    return QStringLiteral("Erro no banco de dados \"%1\".\n%2\n\nDetalhe: %3")
        .arg(location, reason, e.message());
}

}  // namespace data
