/*
 * Builds the entries-by-resource screen. definicaoTela describes the general entries query
 * narrowed to one resource, its grid columns, and two totals split into credit and debit, and the
 * constructor adds a balance box to the totals row. podeConsultar demands both dates and a
 * resource, parametros binds the resource code to :pCDRECURSO, and depoisDaConsulta then fills the
 * balance labels from SaldoCaixa. layout hands the queried rows and the texts currently on screen,
 * balance labels included, to the printed layout, so the printout shows whatever the last query
 * left there.
 */
#include "reports/URelGeralRecurso.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "kit/core/messages.h"
#include "kit/core/money.h"
#include "kit/edit/editstate.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"
#include "reports/UImpLancamentos.h"
#include "reports/URelGeral.h"

namespace {

// A row is credit only when its TIPO, trimmed, is exactly "C"; any other value, empty or null
// included, counts as debit below.
bool credito(const kit::DataSet& d, int row) {
    return d.valueAt(row, QStringLiteral("TIPO")).toString().trimmed() == QLatin1String("C");
}

TFrmRelatorio::Definicao definicaoTela() {
    TFrmRelatorio::Definicao d;
    d.objectName = QStringLiteral("FrmRelGeralRecurso");
    d.caption = QStringLiteral("Relatório e Consulta de Lançamentos por RECURSO");
    d.titulo = QStringLiteral("Consulta de Lançamentos por Recurso");
    d.sql = sqlLancamentosGeral(QStringLiteral(", L.NUMNOTA"),
                                QStringLiteral("AND L.CDRECURSO = :pCDRECURSO"));
    TFrmRelatorio::Escolha recurso = escolhas::recurso(true);
    recurso.fragmento.clear();  // a parameter of the query, not a filter
    d.escolhas = {recurso};
    d.colunas = {kit::GridColumn("DATA", "DATA", 10),
                 kit::GridColumn("NUMCHEQUE", "Nº CHEQUE", 10),
                 kit::GridColumn("NUMNOTA", "Nº NOTA", 10),
                 kit::GridColumn("ATIVIDADE", "ATIVIDADE", 25),
                 kit::GridColumn("Fornecedor", "FORNECEDOR", 35),
                 kit::GridColumn("TIPO", "TIPO", 1),
                 kit::GridColumn("VALOR", "VALOR", 12).asMoney(QStringLiteral("R$ #,##0.00")),
                 kit::GridColumn("OBS", "OBS", 30),
                 kit::GridColumn("USUARIO", "USUÁRIO", 30)};
    // Each total sums VALOR over the rows its predicate accepts; the two predicates are
    // complements, so every row lands in exactly one of LB_TOTAL and LB_TOTD.
    d.totais = {{QStringLiteral("Crédito"), QStringLiteral("TOTAL:"), QStringLiteral("LB_TOTAL"),
                 QStringLiteral("VALOR"), credito},
                {QStringLiteral("Débito"), QStringLiteral("TOTAL:"), QStringLiteral("LB_TOTD"),
                 QStringLiteral("VALOR"),
                 [](const kit::DataSet& ds, int row) { return !credito(ds, row); }}};
    d.nomeDocumento = QStringLiteral("Lancamentos por Recurso");
    return d;
}

}  // namespace

TFrmRelGeralRecurso::TFrmRelGeralRecurso(Contexto& contexto, QWidget* parent)
    : TFrmRelatorio(contexto, definicaoTela(), parent) {
    auto* grupo = new QGroupBox(QStringLiteral("Saldo"), this);
    aparencia::grupo(grupo);
    auto* gl = new QHBoxLayout(grupo);
    saldoTitulo_ = new QLabel(grupo);
    saldoTitulo_->setObjectName(QStringLiteral("lb_SaldoTit"));
    saldo_ = new QLabel(grupo);
    saldo_->setObjectName(QStringLiteral("Lb_Saldo"));
    saldo_->setAccessibleName(QStringLiteral("Saldo"));
    QFont f = saldo_->font();
    f.setBold(true);
    saldo_->setFont(f);
    saldo_->setMinimumWidth(120);
    gl->addWidget(saldoTitulo_);
    gl->addWidget(saldo_);
    // Inserted before the last item of the totals row, so that item stays at the end.
    linhaTotais()->insertWidget(linhaTotais()->count() - 1, grupo);
}

bool TFrmRelGeralRecurso::podeConsultar() {
    // Any of the three missing gives the same message, and focus goes to the resource field even
    // when only a date is empty.
    if (dataInicial()->isEmpty() || dataFinal()->isEmpty() ||
        escolha(QStringLiteral("edit_recurso"))->text().trimmed().isEmpty()) {
        kit::messages().information(QStringLiteral("Escolha o Recurso e as Datas!"),
                                    kit::MessageService::Buttons::Yes);
        kit::EditState::placeFocus(this, escolha(QStringLiteral("edit_recurso")));
        return false;
    }
    return true;
}

void TFrmRelGeralRecurso::parametros(kit::DataSet& lista) {
    lista.setParam(QStringLiteral("pCDRECURSO"), escolha(QStringLiteral("edit_recurso"))->value());
}

void TFrmRelGeralRecurso::depoisDaConsulta() {
    // The balance of the last day with a balance on or before the final date.
    saldoTitulo_->setText(textoFinal() + QStringLiteral(":"));
    // Cleared first, so a resource with no balance row, or a failed query, shows a blank balance
    // rather than the previous one.
    saldo_->clear();
    const QVariant recurso = escolha(QStringLiteral("edit_recurso"))->value();
    try {
        kit::DataSet q(&contexto().DB_ZEL());
        q.setObjectName(QStringLiteral("q_SaldoAtual"));
        // The inner select finds the latest DtSaldo not after the final date for this resource,
        // and the outer one matches that date and the resource again, which needs the code under
        // two parameter names. Example: balances on the 3rd and the 10th with final date the 8th
        // give the 3rd's SaldoAtual.
        q.setSql(QStringLiteral(
            "SELECT s.SaldoAtual from Saldocaixa s where DtSaldo = (select max(DtSaldo) from "
            "SaldoCaixa s where s.cdrecurso= :pRecurso and s.dtsaldo <= :pDATAATUAL ) and "
            "s.cdrecurso = :pRecurso1"));
        q.setParam(QStringLiteral("pRecurso"), recurso);
        q.setParam(QStringLiteral("pRecurso1"), recurso);
        q.setParam(QStringLiteral("pDATAATUAL"), dataFinal()->date());
        q.open();
        if (!q.isEmpty() && !q.isNull(QStringLiteral("SALDOATUAL")))
            saldo_->setText(QStringLiteral("R$ ") + q.value(QStringLiteral("SALDOATUAL"))
                                                        .value<kit::Money>()
                                                        .format(QStringLiteral("#,##0.00")));
    } catch (const fb::Error& e) {
        // A database error is reported and leaves the balance blank; the query results already
        // shown stay.
        contexto().MostraErroBanco(e);
    }
}

// Looks the consulted resource up in the lookup's own list, comparing CDRECURSO as strings, and
// returns the requested column. It uses valorConsultado rather than the editor's current value. A
// missing or closed list, no consulted code, or no match gives a null QVariant, which prints as
// empty text after " CONTA: " or " BANCO: ".
QVariant TFrmRelGeralRecurso::doRecurso(const QString& campo) const {
    kit::DataSet* lista = listaEscolha(QStringLiteral("edit_recurso"));
    const QVariant codigo = valorConsultado(QStringLiteral("edit_recurso"));
    if (!lista || !lista->isActive() || codigo.isNull())
        return {};
    for (int i = 0; i < lista->recordCount(); ++i)
        if (lista->valueAt(i, QStringLiteral("CDRECURSO")).toString() == codigo.toString())
            return lista->valueAt(i, campo);
    return {};
}

std::unique_ptr<kit::report::Report> TFrmRelGeralRecurso::layout() {
    // The balance title and value are read from the labels, so they print exactly as
    // depoisDaConsulta set them.
    return TFrmImpLancamentoGeralRecurso::monta(
        empresa(), qry_relgeral1(),
        {tituloConsultado(), linhaFiltro(QStringLiteral("edit_recurso")),
         QStringLiteral(" CONTA: ") + doRecurso(QStringLiteral("NUMCONTA")).toString(),
         QStringLiteral(" BANCO: ") + doRecurso(QStringLiteral("BANCO")).toString(), textoInicial(),
         textoFinal(), textoTotal(QStringLiteral("LB_TOTAL")),
         textoTotal(QStringLiteral("LB_TOTD")), saldoTitulo_->text(), saldo_->text()});
}
