/*
 * Reads and writes two tables: CHEQUEIMPRESSO, the register of printed cheque faces, and
 * AJUSTEIMPRESSAO, each layout's offset on each printer. registro::consulta fetches the most
 * telling row for a resource and number, registro::grava inserts rows inside a transaction the
 * caller owns, and registro::cancela voids one row. ajuste::le and ajuste::grava read and upsert
 * offsets, stored as decimals with one decimal place, which is tenths of a millimetre. Both sides
 * cut the printer name to 127 characters so that a stored adjustment is found again.
 */
#include "printing/URegistroCheques.h"

#include <cmath>

#include "kit/core/decimal.h"
#include "kit/db/database.h"
#include "kit/db/fbclient.h"

namespace {

QString texto(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

double milimetros(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<kit::Decimal>())
        return static_cast<double>(v.value<kit::Decimal>().rescaled(1).mantissa()) / 10.0;
    return v.toDouble();
}

// Rounds to the nearest tenth: 1.26 mm becomes 12.6, llround gives 13, stored as 1.3.
QVariant decimos(double mm) {
    return QVariant::fromValue(kit::Decimal(std::llround(mm * 10.0), 1));
}

}  // namespace

// The number comes first, then the account and resource only when set: number 1520 with account
// 12345-6 and no resource reads "nº 1520 da conta 12345-6".
QString ImpressaoCheque::descricao() const {
    QString s = QStringLiteral("nº %1").arg(texto(numCheque));
    if (!conta.isEmpty())
        s += QStringLiteral(" da conta %1").arg(conta);
    if (!recurso.isEmpty())
        s += QStringLiteral(" (%1)").arg(recurso);
    return s;
}

namespace registro {

std::optional<ImpressaoCheque> consulta(kit::Database& db, const QVariant& cdRecurso,
                                        const QVariant& numCheque) {
    // A cheque without a number never matches the register.
    if (numCheque.isNull() || !numCheque.isValid())
        return std::nullopt;
    fb::Transaction tr(db.connection(), fb::Transaction::Access::ReadOnly);
    // IS NOT DISTINCT FROM makes a null resource match rows whose resource is null, which "="
    // would not. CANCELADO DESC puts 'S' before 'N', so a cancelled row wins over newer ordinary
    // prints of the same number; among equals, the newest is taken.
    fb::Statement s(
        tr, QStringLiteral(
                "SELECT FIRST 1 CD, DATAHORA, MODELO, CDCHEQUE, NUMCHEQUE, VALOR, DTVENC, NOMINAL, "
                "CDRECURSO, RECURSO, CONTA, BANCO, CDUSUARIO, USUARIO, IMPRESSORA, REIMPRESSAO, "
                "CANCELADO, MOTIVO, DTCANCELAMENTO, USUARIOCANCEL FROM CHEQUEIMPRESSO "
                "WHERE CDRECURSO IS NOT DISTINCT FROM :R AND NUMCHEQUE = :N "
                "ORDER BY CANCELADO DESC, DATAHORA DESC, CD DESC"));
    // An invalid variant is bound as a plain null so the null match above applies.
    s.bind(QStringLiteral("R"), cdRecurso.isValid() ? cdRecurso : QVariant());
    s.bind(QStringLiteral("N"), numCheque);
    s.execute();
    if (!s.fetch())
        return std::nullopt;
    ImpressaoCheque i;
    i.cd = s.value(QStringLiteral("CD")).toInt();
    i.dataHora = s.value(QStringLiteral("DATAHORA")).toDateTime();
    i.modelo = texto(s.value(QStringLiteral("MODELO")));
    i.cdCheque = s.value(QStringLiteral("CDCHEQUE"));
    i.numCheque = s.value(QStringLiteral("NUMCHEQUE"));
    const QVariant v = s.value(QStringLiteral("VALOR"));
    i.valor = v.isNull() ? kit::Money() : v.value<kit::Money>();
    i.dtVenc = s.value(QStringLiteral("DTVENC")).toDate();
    i.nominal = texto(s.value(QStringLiteral("NOMINAL")));
    i.cdRecurso = s.value(QStringLiteral("CDRECURSO"));
    i.recurso = texto(s.value(QStringLiteral("RECURSO")));
    i.conta = texto(s.value(QStringLiteral("CONTA")));
    i.banco = texto(s.value(QStringLiteral("BANCO")));
    i.cdUsuario = s.value(QStringLiteral("CDUSUARIO")).toInt();
    i.usuario = texto(s.value(QStringLiteral("USUARIO")));
    i.impressora = texto(s.value(QStringLiteral("IMPRESSORA")));
    // Flags are stored as 'S' or 'N'; null or any other value reads as false.
    i.reimpressao = texto(s.value(QStringLiteral("REIMPRESSAO"))) == QLatin1String("S");
    i.cancelado = texto(s.value(QStringLiteral("CANCELADO"))) == QLatin1String("S");
    i.motivo = texto(s.value(QStringLiteral("MOTIVO")));
    i.dtCancelamento = s.value(QStringLiteral("DTCANCELAMENTO")).toDateTime();
    i.usuarioCancel = texto(s.value(QStringLiteral("USUARIOCANCEL")));
    tr.commit();
    return i;
}

// Runs in the caller's transaction and never commits, so these rows are kept or rolled back
// together with the rest of that transaction. CD comes from the generator, and every new row
// starts uncancelled.
void grava(fb::Transaction& tr, const QVector<ImpressaoCheque>& impressoes) {
    if (impressoes.isEmpty())
        return;
    fb::Statement ins(
        tr, QStringLiteral(
                "INSERT INTO CHEQUEIMPRESSO (CD, DATAHORA, MODELO, CDCHEQUE, NUMCHEQUE, VALOR, "
                "DTVENC, NOMINAL, CDRECURSO, RECURSO, CONTA, BANCO, CDUSUARIO, USUARIO, "
                "IMPRESSORA, REIMPRESSAO, CANCELADO) VALUES (NEXT VALUE FOR GEN_CHEQUEIMPRESSO, "
                ":DATAHORA, :MODELO, :CDCHEQUE, :NUMCHEQUE, :VALOR, :DTVENC, :NOMINAL, "
                ":CDRECURSO, :RECURSO, :CONTA, :BANCO, :CDUSUARIO, :USUARIO, :IMPRESSORA, "
                ":REIMPRESSAO, 'N')"));
    // Empty texts are stored as null instead of as empty strings.
    const auto nulo = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    for (const ImpressaoCheque& i : impressoes) {
        ins.bind(QStringLiteral("DATAHORA"), i.dataHora);
        ins.bind(QStringLiteral("MODELO"), i.modelo);
        ins.bind(QStringLiteral("CDCHEQUE"), i.cdCheque);
        ins.bind(QStringLiteral("NUMCHEQUE"), i.numCheque);
        ins.bind(QStringLiteral("VALOR"), QVariant::fromValue(i.valor));
        ins.bind(QStringLiteral("DTVENC"), i.dtVenc.isValid() ? QVariant(i.dtVenc) : QVariant());
        // Texts are cut before binding (the payee to 50 characters, the account to 10, and so on),
        // so longer values never reach the insert.
        ins.bind(QStringLiteral("NOMINAL"), nulo(i.nominal.left(50)));
        ins.bind(QStringLiteral("CDRECURSO"), i.cdRecurso);
        ins.bind(QStringLiteral("RECURSO"), nulo(i.recurso.left(40)));
        ins.bind(QStringLiteral("CONTA"), nulo(i.conta.left(10)));
        ins.bind(QStringLiteral("BANCO"), nulo(i.banco.left(30)));
        // A user code of zero or less is stored as null.
        ins.bind(QStringLiteral("CDUSUARIO"), i.cdUsuario > 0 ? QVariant(i.cdUsuario) : QVariant());
        ins.bind(QStringLiteral("USUARIO"), nulo(i.usuario.left(50)));
        ins.bind(QStringLiteral("IMPRESSORA"), nulo(i.impressora.left(127)));
        ins.bind(QStringLiteral("REIMPRESSAO"),
                 i.reimpressao ? QStringLiteral("S") : QStringLiteral("N"));
        ins.execute();
    }
}

// Only a row still marked 'N' changes, so voiding the same row twice returns false the second
// time; true means the update touched a row.
bool cancela(kit::Database& db, int cd, const QString& motivo, int cdUsuario,
             const QString& usuario) {
    return db.execute(QStringLiteral("UPDATE CHEQUEIMPRESSO SET CANCELADO = 'S', MOTIVO = :M, "
                                     "DTCANCELAMENTO = :T, CDUSUARIOCANCEL = :CU, "
                                     "USUARIOCANCEL = :U WHERE CD = :CD AND CANCELADO = 'N'"),
                      {{QStringLiteral("M"), motivo.left(100)},
                       {QStringLiteral("T"), QDateTime::currentDateTime()},
                       {QStringLiteral("CU"), cdUsuario > 0 ? QVariant(cdUsuario) : QVariant()},
                       {QStringLiteral("U"), usuario.isEmpty() ? QVariant() : QVariant(usuario)},
                       {QStringLiteral("CD"), cd}}) > 0;
}

}  // namespace registro

namespace ajuste {

// With no row for the pair, the offsets stay zero and the layout prints where it was designed.
Deslocamento le(kit::Database& db, ModeloCheque modelo, const QString& impressora) {
    fb::Transaction tr(db.connection(), fb::Transaction::Access::ReadOnly);
    fb::Statement s(tr, QStringLiteral("SELECT DIREITA, ABAIXO FROM AJUSTEIMPRESSAO WHERE "
                                       "MODELO = :M AND IMPRESSORA = :I"));
    s.bind(QStringLiteral("M"), chaveModelo(modelo));
    // The name is cut to 127 characters, exactly as in ajuste::grava, so the lookup matches what
    // was saved.
    s.bind(QStringLiteral("I"), impressora.left(127));
    s.execute();
    Deslocamento d;
    if (s.fetch()) {
        d.direita = milimetros(s.value(0));
        d.abaixo = milimetros(s.value(1));
    }
    tr.commit();
    return d;
}

// UPDATE OR INSERT with MATCHING (MODELO, IMPRESSORA) keeps one row per layout and printer,
// replacing the earlier offsets.
void grava(kit::Database& db, ModeloCheque modelo, const QString& impressora, Deslocamento d) {
    db.execute(QStringLiteral("UPDATE OR INSERT INTO AJUSTEIMPRESSAO (MODELO, IMPRESSORA, "
                              "DIREITA, ABAIXO) VALUES (:M, :I, :D, :A) MATCHING (MODELO, "
                              "IMPRESSORA)"),
               {{QStringLiteral("M"), chaveModelo(modelo)},
                {QStringLiteral("I"), impressora.left(127)},
                {QStringLiteral("D"), decimos(d.direita)},
                {QStringLiteral("A"), decimos(d.abaixo)}});
}

}  // namespace ajuste
