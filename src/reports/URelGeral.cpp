/*
 * Describes the general entries report as data for the TFrmRelatorio base: three chooser
 * descriptors, the entries SQL, the grid columns, four credit and debit totals, and the lookup
 * prompts. The constructor hands this definition to the base. aplicaModo then retitles the window,
 * enables the filter panels that fit the mode and places the first focus. layout() passes the
 * base's filter lines, dates and total labels to the entries printout.
 */
#include "reports/URelGeral.h"

#include <QLabel>

#include "kit/edit/editstate.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UImpLancamentos.h"

namespace escolhas {

// Descriptor for the resource chooser. fragmento is the filter template, and its %1 takes the
// chosen key. Passing obrigatoria makes the chooser not clearable; the other two choosers keep the
// default.
TFrmRelatorio::Escolha recurso(bool obrigatoria) {
    TFrmRelatorio::Escolha e;
    e.objectName = QStringLiteral("edit_recurso");
    e.painel = QStringLiteral("Pn_recurso");
    e.rotulo = QStringLiteral("RECURSO");
    e.tabela = QStringLiteral("RECURSO");
    e.chave = QStringLiteral("CDRECURSO");
    e.dialogo = QStringLiteral("Recursos");
    e.colunas = {kit::GridColumn("NOME", "RECURSO", 40),
                 kit::GridColumn("NUMCONTA", "Nº CONTA", 10)};
    e.fragmento = QStringLiteral("CDRECURSO = %1");
    e.legenda = QStringLiteral(" RECURSO: ");
    e.limpavel = !obrigatoria;
    return e;
}

TFrmRelatorio::Escolha atividade() {
    TFrmRelatorio::Escolha e;
    e.objectName = QStringLiteral("edit_atividade");
    e.painel = QStringLiteral("pn_atividade");
    e.rotulo = QStringLiteral("ATIVIDADE");
    e.tabela = QStringLiteral("ATIVIDADE");
    e.chave = QStringLiteral("CDATIVIDADE");
    e.dialogo = QStringLiteral("Atividades");
    e.colunas = {kit::GridColumn("NOME", "ATIVIDADE", 40)};
    e.fragmento = QStringLiteral("CDATIVIDADE= %1");
    e.legenda = QStringLiteral(" ATIVIDADE: ");
    return e;
}

TFrmRelatorio::Escolha fornecedor() {
    TFrmRelatorio::Escolha e;
    e.objectName = QStringLiteral("Edit_fornecedor");
    e.painel = QStringLiteral("Pn_fornecedor");
    e.rotulo = QStringLiteral("FORNECEDOR");
    e.tabela = QStringLiteral("FORNECEDOR");
    e.chave = QStringLiteral("CDFORNECEDOR");
    e.dialogo = QStringLiteral("Fornecedores");
    e.colunas = {kit::GridColumn("NOME", "FORNECEDOR", 40),
                 kit::GridColumn("CIDADE", "CIDADE", 25)};
    // The supplier key is substituted inside quotes, unlike the resource and activity keys. The
    // commitment report overrides this template with an unquoted one.
    e.fragmento = QStringLiteral("CDFORNECEDOR = '%1'");
    e.legenda = QStringLiteral(" FORNECEDOR: ");
    return e;
}

}  // namespace escolhas

// %1 lands right after the Fornecedor column, so extra columns must start with a comma. %2 sits
// after the date range and before order by, so a condition must bring its own connector. Example:
// condicao "and l.tipo = 'C'" gives "...:PDTFIN and l.tipo = 'C' order by l.data"; an empty
// condition gives ":PDTFIN order by l.data". The multi-argument arg fills both in one pass, so a
// %1 inside the extras is not replaced a second time.
QString sqlLancamentosGeral(const QString& colunasExtras, const QString& condicao) {
    return QStringLiteral(
               "select l.data,l.valor,l.obs,a.nome as Atividade, l.CDATIVIDADE, r.nome as "
               "recurso, l.CDRECURSO, u.nome as usuario, l.tipo,l.numcheque, L.DESCRICAO, "
               "l.CDFORNECEDOR, f.nome as Fornecedor%1 from LANCAMENTO l LEFT JOIN ATIVIDADE a "
               "ON (l.cdatividade = a.cdatividade ) LEFT JOIN FORNECEDOR f ON (l.cdfornecedor "
               "= f.cdfornecedor) LEFT JOIN RECURSO r ON (l.cdrecurso = r.cdrecurso ) LEFT JOIN "
               "USUARIO u ON (l.cdusuario = u.cdusuario) where data between :PDTINI and :PDTFIN "
               "%2order by l.data")
        .arg(colunasExtras, condicao.isEmpty() ? QString() : condicao + QLatin1Char(' '));
}

namespace {

// A row counts as credit only when TIPO, trimmed, is exactly C. Every other value, including null
// and lower case, counts as debit through the negation below.
bool credito(const kit::DataSet& d, int row) {
    return d.valueAt(row, QStringLiteral("TIPO")).toString().trimmed() == QLatin1String("C");
}

TFrmRelatorio::Definicao definicaoTela() {
    TFrmRelatorio::Definicao d;
    d.objectName = QStringLiteral("FrmRelGeral");
    d.caption = QStringLiteral("Relatório e Consulta de Atividades e Recursos");
    d.titulo = QStringLiteral("Consulta de Atividades e Recursos");
    d.sql = sqlLancamentosGeral();
    d.escolhas = {escolhas::fornecedor(), escolhas::atividade(), escolhas::recurso()};
    d.ordemFiltro = {QStringLiteral("edit_recurso"), QStringLiteral("edit_atividade"),
                     QStringLiteral("Edit_fornecedor")};
    d.colunas = {kit::GridColumn("DATA", "DATA", 10),
                 kit::GridColumn("NUMCHEQUE", "Nº CHEQUE", 10),
                 kit::GridColumn("ATIVIDADE", "ATIVIDADE", 35),
                 kit::GridColumn("Fornecedor", "FORNECEDOR", 35),
                 kit::GridColumn("TIPO", "TIPO", 1),
                 kit::GridColumn("VALOR", "VALOR", 16).asMoney(QStringLiteral("R$ #,##0.00")),
                 kit::GridColumn("RECURSO", "RECURSO", 30),
                 kit::GridColumn("OBS", "AUTORIZAÇÃO", 30),
                 kit::GridColumn("USUARIO", "USUÁRIO", 30)};
    const auto debito = [](const kit::DataSet& ds, int row) { return !credito(ds, row); };
    // Each total holds a group, a caption, a label object name, the column to sum (empty for the
    // counts) and a row predicate. layout() reads these label names back through textoTotal.
    d.totais = {{QStringLiteral("Crédito"), QStringLiteral("QUANT.:"), QStringLiteral("Lb_QNT"),
                 QString(), credito},
                {QStringLiteral("Crédito"), QStringLiteral("TOTAL:"), QStringLiteral("LB_TOTAL"),
                 QStringLiteral("VALOR"), credito},
                {QStringLiteral("Débito"), QStringLiteral("QUANT.:"), QStringLiteral("LB_QNTD"),
                 QString(), debito},
                {QStringLiteral("Débito"), QStringLiteral("TOTAL:"), QStringLiteral("LB_TOTD"),
                 QStringLiteral("VALOR"), debito}};
    d.chaveLocalizar = QStringLiteral("NUMCHEQUE");
    d.promptLocalizar = QStringLiteral("Digite o nº do Cheque");
    d.naoLocalizado = QStringLiteral(
        " Cheque não Localizado! Por favor faça uma consulta com intervalo de datas maior!");
    d.nomeDocumento = QStringLiteral("Relatorio de Lancamentos");
    return d;
}

}  // namespace

TFrmRelGeral::TFrmRelGeral(Contexto& contexto, QWidget* parent)
    : TFrmRelatorio(contexto, definicaoTela(), parent) {}

void TFrmRelGeral::aplicaModo(Modo modo) {
    modo_ = modo;
    struct Texto {
        const char* caption;
        const char* titulo;
    };
    // Indexed by the enum's value, so this array must stay in the order Fornecedor, Atividade,
    // Analitico.
    static const Texto textos[] = {
        {"Relatório e Consulta de Lançamentos por Fornecedor",
         "Consulta de Lançamentos por Fornecedor"},
        {"Relatório e Consulta de Lançamentos por Atividade",
         "Consulta de Lançamentos por Atividade"},
        {"Relatório e Consulta de Lançamentos Analítico", "Consulta de Lançamentos Analítico"}};
    const Texto& t = textos[static_cast<int>(modo)];
    setWindowTitle(QString::fromUtf8(t.caption));
    titulo()->setText(QString::fromUtf8(t.titulo));
    // A disabled panel's chooser keeps what it holds.
    painel(QStringLiteral("Pn_fornecedor"))
        ->setEnabled(modo == Modo::Fornecedor || modo == Modo::Analitico);
    painel(QStringLiteral("pn_atividade"))
        ->setEnabled(modo == Modo::Atividade || modo == Modo::Analitico);
    // The resource panel is enabled only in the analytic mode. The supplier panel is enabled in
    // the supplier and analytic modes, and the activity panel in the activity and analytic modes.
    painel(QStringLiteral("Pn_recurso"))->setEnabled(modo == Modo::Analitico);
    // The analytic mode opens no dialog and starts at the supplier chooser.
    if (modo == Modo::Analitico) {
        kit::EditState::placeFocus(this, escolha(QStringLiteral("Edit_fornecedor")));
        return;
    }
    // The supplier and activity modes open their chooser's selection dialog first, then move focus
    // to the start date.
    escolha(modo == Modo::Fornecedor ? QStringLiteral("Edit_fornecedor")
                                     : QStringLiteral("edit_atividade"))
        ->showDialog();
    kit::EditState::placeFocus(this, dataInicial());
}

std::unique_ptr<kit::report::Report> TFrmRelGeral::layout() {
    // Passes ten texts: the title searched with, the resource, activity and supplier filter lines,
    // the two dates, then the four totals by the label names set in definicaoTela.
    return TFrmImpLancamentogeral::monta(
        empresa(), qry_relgeral1(),
        {tituloConsultado(), linhaFiltro(QStringLiteral("edit_recurso")),
         linhaFiltro(QStringLiteral("edit_atividade")),
         linhaFiltro(QStringLiteral("Edit_fornecedor")), textoInicial(), textoFinal(),
         textoTotal(QStringLiteral("Lb_QNT")), textoTotal(QStringLiteral("LB_TOTAL")),
         textoTotal(QStringLiteral("LB_QNTD")), textoTotal(QStringLiteral("LB_TOTD"))});
}
