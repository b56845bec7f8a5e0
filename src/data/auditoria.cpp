/*
 * Seals and checks the audit trail by chaining SHA-256 hashes over the AUDITORIA rows in ID order.
 * selaAuditoria hashes each new row together with the previous hash. It stores one
 * AUDITORIA_CADEIA link per row and one AUDITORIA_SELO row per run, and each seal points back to
 * the hash of the seal before it. verificaAuditoria walks the rows and the links side by side,
 * rehashes each row, and then checks each seal against the chain and against the seal before it.
 * Both functions build the hashed text with textoDaLinhaAuditoria over the same columns, and both
 * do nothing when the database has no AUDITORIA_CADEIA table.
 */
#include "data/auditoria.h"

#include <openssl/evp.h>
#include <QDateTime>
#include <QStringList>
#include <limits>

namespace data {

namespace {

// Both functions read these nine columns in this order and take value 0 as the row's ID. Changing
// the order or the count changes every hash, and rows already sealed would then fail the check.
const QString kColunas = QStringLiteral(
    "ID, TABELA, CHAVE, OPERACAO, VALORES, CDUSUARIO, USUARIOBD, ENDERECO, DATAHORA");

// Hashes the previous hash, a newline and the row text as UTF-8, and returns the digest as
// lowercase hex. The first link starts from an empty anterior, so its input begins with the
// newline. A failing digest throws fb::Error of kind Input.
QString sha256(const QString& anterior, const QString& texto) {
    const QByteArray bytes = (anterior + QLatin1Char('\n') + texto).toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &n, EVP_sha256(),
                   nullptr) != 1)
        throw fb::Error(QStringLiteral("Não foi possível calcular o hash SHA-256."), {}, 0,
                        fb::Error::Kind::Input);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(n)).toHex());
}

// True when AUDITORIA_CADEIA is in the database's catalogue. Without that table, both public
// functions return their default results untouched.
bool temTrilha(fb::Connection& c) {
    return fb::queryValue(c, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                            "RDB$RELATION_NAME = 'AUDITORIA_CADEIA'"))
               .toInt() > 0;
}

}  // namespace

// Joins the values with '|'. A null becomes \N, a timestamp is written to the millisecond, and
// anything else is trimmed, so trailing blanks never change the hash. Example: {7, "CLIENTES  ",
// null} gives 7|CLIENTES|\N.
QString textoDaLinhaAuditoria(const QVariantList& l) {
    QStringList partes;
    for (int i = 0; i < l.size(); ++i) {
        const QVariant& v = l[i];
        if (v.isNull())
            partes << QStringLiteral("\\N");
        else if (v.metaType().id() == QMetaType::QDateTime)
            partes << v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        else
            partes << v.toString().trimmed();
    }
    return partes.join(QLatin1Char('|'));
}

SeloAuditoria selaAuditoria(fb::Connection& c, int margem) {
    SeloAuditoria selo;
    if (!temTrilha(c))
        return selo;
    // One snapshot transaction covers the last seal, the rows read and the links and seal written,
    // so they are committed together or not at all.
    fb::Transaction tr(c, fb::Transaction::Access::ReadWrite, fb::Transaction::Isolation::Snapshot);
    qint64 desde = 0;
    QString anterior;
    {
        fb::Statement ultimo(tr, QStringLiteral("SELECT FIRST 1 ATE, HASH FROM AUDITORIA_SELO "
                                                "ORDER BY ID DESC"));
        ultimo.execute();
        // With no seal yet, desde stays 0 and anterior stays empty, so the chain starts from the
        // first audit row.
        if (ultimo.fetch()) {
            desde = ultimo.value(0).toLongLong();
            anterior = ultimo.value(1).toString().trimmed();
        }
    }
    fb::Statement linhas(tr, QStringLiteral("SELECT ") + kColunas +
                                 QStringLiteral(" FROM AUDITORIA WHERE ID > :D AND DATAHORA <= "
                                                "DATEADD(:M SECOND TO CURRENT_TIMESTAMP) "
                                                "ORDER BY ID"));
    linhas.bind(QStringLiteral("D"), desde);
    // The margin is bound negated. With margem 5, the query takes the rows stamped up to five
    // seconds before now.
    linhas.bind(QStringLiteral("M"), -margem);
    linhas.execute();
    fb::Statement cadeia(tr,
                         QStringLiteral("INSERT INTO AUDITORIA_CADEIA (ID, HASH) VALUES (:I, :H)"));
    QString h = anterior;
    // Each hash covers the one before it, so h after the loop stands for every row up to selo.ate.
    // The link stored per row lets verificaAuditoria name the exact row.
    while (linhas.fetch()) {
        QVariantList l;
        for (int i = 0; i < 9; ++i) l << linhas.value(i);
        h = sha256(h, textoDaLinhaAuditoria(l));
        cadeia.bind(QStringLiteral("I"), l[0]);
        cadeia.bind(QStringLiteral("H"), h);
        cadeia.execute();
        selo.ate = l[0].toLongLong();
        ++selo.linhas;
    }
    // Nothing new was found: the empty transaction is committed, and the result keeps linhas 0 and
    // an empty hash.
    if (selo.linhas == 0) {
        tr.commit();
        return selo;
    }
    fb::Statement grava(
        tr, QStringLiteral("INSERT INTO AUDITORIA_SELO (ID, ATE, LINHAS, HASH, ANTERIOR, DATAHORA) "
                           "VALUES (NEXT VALUE FOR GEN_AUDITORIA_SELO, :A, :L, :H, :P, "
                           "CURRENT_TIMESTAMP)"));
    grava.bind(QStringLiteral("A"), selo.ate);
    grava.bind(QStringLiteral("L"), selo.linhas);
    grava.bind(QStringLiteral("H"), h);
    // The first seal stores ANTERIOR as null. verificaAuditoria reads that back as empty text,
    // which matches its empty starting expectation.
    grava.bind(QStringLiteral("P"), anterior.isEmpty() ? QVariant() : QVariant(anterior));
    grava.execute();
    tr.commit();
    // The hash is set only after the commit has succeeded.
    selo.hash = h;
    return selo;
}

VerificacaoAuditoria verificaAuditoria(fb::Connection& c) {
    VerificacaoAuditoria r;
    if (!temTrilha(c))
        return r;
    // A read-only snapshot, so the seals, rows and links are all compared as of one moment.
    fb::Transaction tr(c, fb::Transaction::Access::ReadOnly, fb::Transaction::Isolation::Snapshot);
    // Keeps only the first problem found and ignores later calls. The walk goes on, so the
    // counters stay complete.
    auto falha = [&](qint64 linha, const QString& texto) {
        if (!r.ok)
            return;
        r.ok = false;
        r.linhaProblema = linha;
        r.problema = texto;
    };
    // The seals, in order: each must follow the one before.
    struct Selo {
        qint64 id, ate;
        QString hash, anterior;
    };
    QList<Selo> selos;
    {
        fb::Statement s(tr, QStringLiteral("SELECT ID, ATE, HASH, ANTERIOR FROM AUDITORIA_SELO "
                                           "WHERE ID > 0 ORDER BY ID"));
        s.execute();
        while (s.fetch())
            selos.append({s.value(0).toLongLong(), s.value(1).toLongLong(),
                          s.value(2).toString().trimmed(), s.value(3).toString().trimmed()});
    }
    r.selos = static_cast<int>(selos.size());
    // Rows after the last seal's ATE have no link yet; they are only counted at the end.
    const qint64 ultimoSelado = selos.isEmpty() ? 0 : selos.last().ate;
    // The rows and the chain side by side, by number.
    fb::Statement linhas(tr, QStringLiteral("SELECT ") + kColunas +
                                 QStringLiteral(" FROM AUDITORIA WHERE ID <= :U ORDER BY ID"));
    linhas.bind(QStringLiteral("U"), ultimoSelado);
    linhas.execute();
    fb::Statement cadeia(tr, QStringLiteral("SELECT ID, HASH FROM AUDITORIA_CADEIA ORDER BY ID"));
    cadeia.execute();
    bool temLinha = linhas.fetch();
    bool temElo = cadeia.fetch();
    QString anterior;
    int proximoSelo = 0;
    QString esperadoAnterior;
    // Merges two ID-ordered streams: the rows up to the last sealed ID, and all chain links.
    while (temLinha || temElo) {
        const qint64 idLinha = temLinha ? linhas.value(0).toLongLong() : -1;
        const qint64 idElo = temElo ? cadeia.value(0).toLongLong() : -1;
        // A link without its row means the row was deleted. Its stored hash becomes anterior, so
        // the rows after it are still checked against their own links.
        if (temElo && (!temLinha || idElo < idLinha)) {
            falha(idElo,
                  QStringLiteral("A linha %1 da trilha de auditoria foi removida.").arg(idElo));
            anterior = cadeia.value(1).toString().trimmed();
            temElo = cadeia.fetch();
        } else if (temLinha && (!temElo || idLinha < idElo)) {
            falha(idLinha,
                  QStringLiteral("A linha %1 da trilha de auditoria foi incluída fora de ordem "
                                 "(depois de selada a sua faixa).")
                      .arg(idLinha));
            temLinha = linhas.fetch();
            continue;
        } else {
            QVariantList l;
            for (int i = 0; i < 9; ++i) l << linhas.value(i);
            const QString guardado = cadeia.value(1).toString().trimmed();
            // The row is rehashed from the previous stored link, not from a recomputed hash. One
            // altered row is therefore named without every later row also failing to match.
            if (sha256(anterior, textoDaLinhaAuditoria(l)) != guardado)
                falha(
                    idLinha,
                    QStringLiteral("A linha %1 da trilha de auditoria foi alterada.").arg(idLinha));
            ++r.verificadas;
            anterior = guardado;
            temLinha = linhas.fetch();
            temElo = cadeia.fetch();
        }
        // The seal that ends here must hold the chain's hash and the one before it.
        const qint64 atual =
            temLinha ? linhas.value(0).toLongLong() : std::numeric_limits<qint64>::max();
        const qint64 proximoElo =
            temElo ? cadeia.value(0).toLongLong() : std::numeric_limits<qint64>::max();
        // A seal is checked once both streams have moved past its ATE. Example: with seals ending
        // at 10 and 20, after link 10 is consumed the next ID is 11, so the first seal is compared
        // with the hash of link 10 and with an empty expected anterior.
        while (proximoSelo < selos.size() && std::min(atual, proximoElo) > selos[proximoSelo].ate) {
            const Selo& s = selos[proximoSelo];
            if (s.hash != anterior || s.anterior != esperadoAnterior)
                falha(s.ate,
                      QStringLiteral("O selo %1 da trilha de auditoria foi alterado.").arg(s.id));
            // The next seal must point back to this seal's stored hash.
            esperadoAnterior = s.hash;
            ++proximoSelo;
        }
    }
    // Counted on the connection itself, outside the snapshot transaction.
    r.naoSeladas = fb::queryValue(c, QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE ID > :U"),
                                  {{QStringLiteral("U"), ultimoSelado}})
                       .toLongLong();
    tr.commit();
    return r;
}

}  // namespace data
