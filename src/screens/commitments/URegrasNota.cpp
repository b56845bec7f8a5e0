/*
 * Holds the invoice row rules as free functions over a kit::DataSet. A new row gets its code from
 * a stored procedure and then its defaults, and a post stamps the current user. Queries on the
 * treasury entries give what was paid, the balance, and whether an entry blocks removal. Each
 * function reads the dataset's current row, except parcialmentePaga, which reads the given row
 * index.
 */
#include "screens/commitments/URegrasNota.h"

#include <QDate>

#include "data/contexto.h"
#include "kit/db/dataset.h"

using kit::Money;

namespace regrasNota {

namespace {

Money dinheiro(const QVariant& v) {
    return v.isNull() || !v.isValid() ? Money() : v.value<Money>();
}

}  // namespace

void valoresIniciais(kit::DataSet& notas, Contexto& contexto) {
    // The code comes first; if the procedure call throws, padroes never runs and the row gets no
    // defaults.
    const QVariant codigo = contexto.DB_ZEL()
                                .callProcedure(QStringLiteral("INCREMENTA_CD_NOTA"))
                                .value(QStringLiteral("CODIGO"));
    notas.setValue(QStringLiteral("CDNOTAS"), codigo);
    padroes(notas);
}

void padroes(kit::DataSet& notas) {
    notas.setValue(QStringLiteral("NOTAELETRONICA"), QStringLiteral("N"));
    // Unticked is stored as 'N', also when the box is never touched.
    notas.setValue(QStringLiteral("NOTAAVULSA"), QStringLiteral("N"));
    notas.setValue(QStringLiteral("DTCADASTRO"), QDate::currentDate());
    notas.setValue(QStringLiteral("VALORBRUTO"), QVariant::fromValue(Money()));
    notas.setValue(QStringLiteral("CDLOCAL"), 3);  // where new invoices start
    notas.setValue(QStringLiteral("TIRAIMPRESSAO"), QStringLiteral("S"));
}

void carimbaUsuario(kit::DataSet& notas, Contexto& contexto) {
    notas.setValue(QStringLiteral("CDUSUARIO"), contexto.CdUsuarioAtual());
}

bool incompleta(const kit::DataSet& notas) {
    return notas.isNull(QStringLiteral("NUMNOTA")) || notas.isNull(QStringLiteral("VALORBRUTO")) ||
           notas.isNull(QStringLiteral("DTNOTA")) || notas.isNull(QStringLiteral("CDLOCAL"));
}

// A sum over no entries is null, which dinheiro turns into zero.
Money pago(Contexto& contexto, const QVariant& cdnotas) {
    return dinheiro(contexto.DB_ZEL().value(
        QStringLiteral(
            "SELECT sum(N.valorbruto) as valor FROM lancamento n WHERE N.cdnotas = :pcdnotas"),
        {{QStringLiteral("pcdnotas"), cdnotas}}));
}

// A payment of zero or less leaves the gross value as the balance. For example, gross 500 and paid
// 200 give 300.
Money saldo(Money bruto, Money pagoNaNota) {
    return pagoNaNota > Money() ? bruto - pagoNaNota : bruto;
}

std::optional<QString> entradaQuePagou(Contexto& contexto, const QVariant& cdnotas) {
    kit::DataSet q(&contexto.DB_ZEL());
    q.setSql(QStringLiteral("SELECT E.numnota FROM lancamento E where e.cdnotas = :pcdnota"));
    q.setParam(QStringLiteral("pcdnota"), cdnotas);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("NUMNOTA"));
}

QString mensagemPaga(const QString& numnota) {
    return QStringLiteral("Esta nota Não Pode ser Apagadoa \n\nPorque a nota nº ") + numnota +
           QStringLiteral(" já foi paga!");
}

bool parcialmentePaga(const kit::DataSet& notas, int row) {
    // A closed list or an out-of-range row is never partly paid.
    if (!notas.isActive() || row < 0 || row >= notas.recordCount())
        return false;
    const Money bruto = dinheiro(notas.valueAt(row, QStringLiteral("VALORBRUTO")));
    const Money s = dinheiro(notas.valueAt(row, QStringLiteral("SALDO")));
    // For example, gross 500 with balance 300 is partly paid; a balance of 500 or of 0 is not.
    return bruto != s && bruto > Money() && s > Money();
}

}  // namespace regrasNota
