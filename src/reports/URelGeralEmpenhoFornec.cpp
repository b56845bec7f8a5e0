/*
 * Lists the invoices of one supplier with their value, balance, location, commitment and contract,
 * filtered by an optional period and by paid status, and prints them. The base report form takes
 * its query, columns and totals from `definicaoTela`, binds the supplier through `parametros` and
 * filters the rows with `outrosCriterios`. A payments panel under the list follows the current
 * invoice's `CDNOTAS` through the list's `currentChanged` signal. Two more prints read from the
 * loaded list: the current invoice's payments and a statement of every payment of the supplier.
 */
#include "reports/URelGeralEmpenhoFornec.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/core/messages.h"
#include "kit/core/money.h"
#include "kit/edit/editstate.h"
#include "kit/report/printservice.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"
#include "reports/UImpEmpenhos.h"
#include "reports/URelGeral.h"

using kit::Money;

namespace {

const QString kReal = QStringLiteral("R$ #,##0.00");

QString semItens() {
    return QStringLiteral("Não há itens para impressão!");
}

// A null or invalid value becomes the default `Money`, the same value the balance criteria compare
// against, so a row without `SALDO` counts as paid.
Money dinheiro(const QVariant& v) {
    return v.isNull() || !v.isValid() ? Money() : v.value<Money>();
}

// Builds the definition handed to the base constructor: query, choices, columns, totals and
// document name.
TFrmRelatorio::Definicao definicaoTela() {
    TFrmRelatorio::Definicao d;
    d.objectName = QStringLiteral("FrmRelGeralEmpenhoFornec");
    d.caption = QStringLiteral("Relatório de Controle de Pagamentos Por Fornecedor");
    d.titulo = QStringLiteral("Relatório de Controle de Pagamentos Por Fornecedor");
    d.sql = QStringLiteral(
        "select N.CDEMPENHO, N.CDNOTAS, F.NOME AS FORNECEDOR, N.DTNOTA, N.SALDO, N.NUMNOTA, "
        "L.DESCRICAO, N.CDFORNECEDOR, N.CDLOCAL, N.NUMEMPENHO, c.NUMCONTRATO,N.VALORBRUTO from "
        "NOTA N LEFT JOIN EMPENHO E ON E.CDEMPENHO = N.cdempenho LEFT JOIN LOCALIDADE L ON "
        "L.CDLOCAL = N.CDLOCAL LEFT JOIN FORNECEDOR F ON F.CDFORNECEDOR = N.CDFORNECEDOR LEFT "
        "JOIN contrato c ON c.cdcontrato = e.cdcontrato where N.CDFORNECEDOR = :pCDFORNEC order "
        "by N.DTNOTA, N.NUMNOTA");
    // The supplier goes to the query, not to the filter.
    TFrmRelatorio::Escolha fornecedor = escolhas::fornecedor();
    // With its fragment cleared, the supplier adds nothing to the filter expression; its value
    // reaches `:pCDFORNEC` only through `parametros`.
    fornecedor.fragmento.clear();
    d.escolhas = {fornecedor};
    d.colunas = {kit::GridColumn("DTNOTA", "DATA NOTA", 10),
                 kit::GridColumn("NUMNOTA", "Nº NOTA ", 10),
                 kit::GridColumn("Fornecedor", "FORNECEDOR", 35),
                 kit::GridColumn("VALORBRUTO", "VALOR ", 14).asMoney(kReal),
                 kit::GridColumn("SALDO", "SALDO", 14).asMoney(kReal),
                 kit::GridColumn("DESCRICAO", "LOCALIDADE", 25),
                 kit::GridColumn("NUMEMPENHO", "Nº EMPENHO", 12),
                 kit::GridColumn("NUMCONTRATO", "Nº CONTRATO", 14)};
    const QString totais = QStringLiteral("Totais");
    // The quantity total names no field, while `TOTAL:` and `SALDO A PAGAR:` name `VALORBRUTO` and
    // `SALDO`. Their object names are how `layout` and `Extrato` fetch the texts through
    // `textoTotal`.
    d.totais = {{totais, QStringLiteral("QUANT.:"), QStringLiteral("LB_QNTD"), QString(), {}},
                {totais,
                 QStringLiteral("TOTAL:"),
                 QStringLiteral("LB_TOTemp"),
                 QStringLiteral("VALORBRUTO"),
                 {}},
                {totais,
                 QStringLiteral("SALDO A PAGAR:"),
                 QStringLiteral("LB_TOTpago"),
                 QStringLiteral("SALDO"),
                 {}}};
    d.nomeDocumento = QStringLiteral("Notas do Fornecedor");
    return d;
}

}  // namespace

TFrmRelGeralEmpenhoFornec::TFrmRelGeralEmpenhoFornec(Contexto& contexto, QWidget* parent)
    : TFrmRelatorio(contexto, definicaoTela(), parent) {
    escolha(QStringLiteral("Edit_fornecedor"))->setToolTip(QStringLiteral("Escolha o Fornecedor"));
    dataInicial()->setToolTip(QStringLiteral("Escolha a Data Inicial"));
    dataFinal()->setToolTip(QStringLiteral("Escolha a Data Final"));
    // Renames the base form's print button, if it has one, because here it prints the invoice
    // list.
    if (auto* b = findChild<QPushButton*>(QStringLiteral("Imprimir")))
        b->setText(QStringLiteral("&Notas"));
    QPushButton* extrato = adicionaBotao("Extrato", QStringLiteral("Extrato"),
                                         QStringLiteral("Imprime o extrato do fornecedor"));
    connect(extrato, &QPushButton::clicked, this, &TFrmRelGeralEmpenhoFornec::Extrato);

    // The option ids follow this order: 0 unpaid, 1 paid, 2 all. `outrosCriterios` and
    // `escolheTipo` rely on it.
    tipo_ = grupoDeOpcoes(
        QStringLiteral("Rdg_tipo"),
        {QStringLiteral("NÃO PAGO   "), QStringLiteral("PAGO"), QStringLiteral("TODOS")});

    grade()->setToolTip(
        QStringLiteral("Clique com botão direito do mouse para mais informações da Nota"));
    // Right-clicking a row opens the details of that row's `CDNOTAS`, shown with its `VALORBRUTO`.
    TFrmRelMostraDetalhesEmpenho::noMenu(grade(), this->contexto(), qry_relgeral1());

    // The panel loads the payments with `:pCDNOTAS` bound to the current invoice. The `true` in
    // its texts keeps the invoice number in the header while the panel is closed.
    painel_ = new PainelPagamentos(
        this->contexto(),
        QStringLiteral(
            "select l.data,l.valor,l.obs,a.nome as Atividade, r.nome as recurso, u.nome as "
            "usuario, l.tipo,l.numcheque, f.nome as Fornecedor,L.ISS,L.OUTROS,L.IRPF,L.VALORBRUTO "
            "from LANCAMENTO l LEFT JOIN ATIVIDADE a ON (l.cdatividade = a.cdatividade ) LEFT "
            "JOIN FORNECEDOR f ON (l.cdfornecedor = f.cdfornecedor) LEFT JOIN RECURSO r ON "
            "(l.cdrecurso = r.cdrecurso ) LEFT JOIN USUARIO u ON (l.cdusuario = u.cdusuario) "
            "where CDNOTAS = :pCDNOTAS"),
        QStringLiteral("pCDNOTAS"),
        {kit::GridColumn("DATA", "DATA", 10), kit::GridColumn("NUMCHEQUE", "Nº CHEQUE", 10),
         kit::GridColumn("VALORBRUTO", "VALOR BRUTO", 14).asMoney(kReal),
         kit::GridColumn("IRPF", "VALOR IRPF", 13).asMoney(kReal),
         kit::GridColumn("ISS", "VALOR ISS", 13).asMoney(kReal),
         kit::GridColumn("OUTROS", "VALOR OUTROS", 13).asMoney(kReal),
         kit::GridColumn("VALOR", "VALOR LIQUIDO", 14).asMoney(kReal),
         kit::GridColumn("ATIVIDADE", "ATIVIDADE", 35), kit::GridColumn("RECURSO", "RECURSO", 30),
         kit::GridColumn("TIPO", "TIPO", 1), kit::GridColumn("USUARIO", "USUÁRIO", 35),
         kit::GridColumn("OBS", "OBS", 40)},
        {QStringLiteral("     Pagamentos da Nota/Contrato   »»"),
         QStringLiteral("     Pagamentos da Nota/Contrato Nº [ "), true},
        this);
    connect(painel_->imprimir(), &QPushButton::clicked, this,
            &TFrmRelGeralEmpenhoFornec::ImprimirPagamentos);
    // Places the panel just before the root layout's last item, and only when that layout is
    // vertical; otherwise the panel is never added to a layout.
    if (auto* raiz = qobject_cast<QVBoxLayout*>(QWidget::layout()))
        raiz->insertWidget(raiz->count() - 1, painel_);
    // The payments follow the current invoice, open or not.
    connect(&qry_relgeral1(), &kit::DataSet::currentChanged, this, [this] {
        kit::DataSet& lista = qry_relgeral1();
        // An inactive or empty list sends a null code and an empty number, which tells the panel
        // there is no current invoice.
        const bool tem = lista.isActive() && !lista.isEmpty();
        painel_->segue(tem ? lista.value(QStringLiteral("CDNOTAS")) : QVariant(),
                       tem ? lista.value(QStringLiteral("NUMNOTA")).toString() : QString());
    });
}

void TFrmRelGeralEmpenhoFornec::escolheTipo(int opcao) {
    escolheOpcao(tipo_, opcao);
}

// Runs before a query is made. A null supplier blocks it and returns focus to the supplier box.
bool TFrmRelGeralEmpenhoFornec::podeConsultar() {
    // The dates are optional here; the supplier is not.
    if (escolha(QStringLiteral("Edit_fornecedor"))->value().isNull()) {
        kit::messages().information(QStringLiteral("Escolha o Fornecedor!"),
                                    kit::MessageService::Buttons::Yes);
        kit::EditState::placeFocus(this, escolha(QStringLiteral("Edit_fornecedor")));
        return false;
    }
    return true;
}

void TFrmRelGeralEmpenhoFornec::parametros(kit::DataSet& lista) {
    lista.setParam(QStringLiteral("pCDFORNEC"),
                   escolha(QStringLiteral("Edit_fornecedor"))->value());
}

QVector<TFrmRelatorio::Criterio> TFrmRelGeralEmpenhoFornec::outrosCriterios() const {
    // The period as typed in the expression, compared as dates over the rows; an
    // invoice is unpaid while its balance is above zero.
    QVector<Criterio> c;
    // The dates are copied once into the predicates, so later edits to the boxes do not change a
    // filter already built.
    const QDate de = dataInicial()->date(), ate = dataFinal()->date();
    const auto dataNota = [](const kit::DataSet& d) {
        return d.value(QStringLiteral("DTNOTA")).toDate();
    };
    // Each criterion pairs the text shown for the filter with a predicate over a row. A row whose
    // `DTNOTA` is null or invalid fails both date bounds, so once a bound is typed, undated
    // invoices drop out.
    if (!dataInicial()->isEmpty())
        c.push_back({QStringLiteral("(DTNOTA >= '%1')").arg(dataInicial()->text()),
                     [de, dataNota](const kit::DataSet& d) {
                         return dataNota(d).isValid() && dataNota(d) >= de;
                     }});
    if (!dataFinal()->isEmpty())
        c.push_back({QStringLiteral("(DTNOTA <= '%1')").arg(dataFinal()->text()),
                     [ate, dataNota](const kit::DataSet& d) {
                         return dataNota(d).isValid() && dataNota(d) <= ate;
                     }});
    const auto saldo = [](const kit::DataSet& d) {
        return dinheiro(d.value(QStringLiteral("SALDO")));
    };
    if (tipo_->checkedId() == 0)
        c.push_back({QStringLiteral("(SALDO > 0)"),
                     [saldo](const kit::DataSet& d) { return saldo(d) > Money(); }});
    else if (tipo_->checkedId() == 1)
        c.push_back({QStringLiteral("(SALDO <= 0)"),
                     [saldo](const kit::DataSet& d) { return saldo(d) <= Money(); }});
    return c;
}

// Falls back to the bare label so the printed header always has its supplier line.
QString TFrmRelGeralEmpenhoFornec::linhaFornecedor() const {
    // " FORNECEDOR: " alone when the query's supplier showed no name.
    const QString linha = linhaFiltro(QStringLiteral("Edit_fornecedor"));
    return linha.isEmpty() ? QStringLiteral(" FORNECEDOR: ") : linha;
}

// The six texts go in a fixed order: supplier, start, end, quantity, total and balance.
std::unique_ptr<kit::report::Report> TFrmRelGeralEmpenhoFornec::layout() {
    return TFrmImpLancamentogeralEMPFornec::monta(
        empresa(), qry_relgeral1(),
        {linhaFornecedor(), textoInicial(), textoFinal(), textoTotal(QStringLiteral("LB_QNTD")),
         textoTotal(QStringLiteral("LB_TOTemp")), textoTotal(QStringLiteral("LB_TOTpago"))});
}

void TFrmRelGeralEmpenhoFornec::ImprimirPagamentos() {
    kit::DataSet& pagamentos = painel_->lista();
    if (!pagamentos.isActive() || pagamentos.isEmpty()) {
        kit::messages().information(semItens(), kit::MessageService::Buttons::Yes);
        return;
    }
    // Receives the invoice list as well as the payments, so the print can use the current
    // invoice's data.
    auto r = TFrmImpLancamentoGeralEmpDetalhesFornec::monta(empresa(), pagamentos, qry_relgeral1());
    kit::report::printService().preview(*r, this);
}

void TFrmRelGeralEmpenhoFornec::Extrato() {
    kit::DataSet& notas = qry_relgeral1();
    if (!notas.isActive() || notas.isEmpty()) {
        kit::messages().information(semItens(), kit::MessageService::Buttons::Yes);
        return;
    }
    // Every payment of the supplier's invoices, matched to each listed invoice.
    extrato_ = std::make_unique<kit::DataSet>(&contexto().DB_ZEL());
    extrato_->setObjectName(QStringLiteral("qry_LancamentosExtrato"));
    extrato_->setSql(QStringLiteral(
        "select l.CDNOTAS, l.data, l.numcheque, l.valorbruto, l.iss, l.irpf, l.outros from "
        "LANCAMENTO l where l.CDNOTAS in (select n.CDNOTAS from NOTA n where n.CDFORNECEDOR = "
        ":pCDFORNEC) order by l.data, l.numcheque"));
    // The supplier is read from the list's own parameter, so the statement covers the supplier of
    // the last query even if the box has changed since.
    extrato_->setParam(QStringLiteral("pCDFORNEC"), notas.param(QStringLiteral("pCDFORNEC")));
    // On a database error the message is shown and no preview opens.
    try {
        extrato_->open();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return;
    }
    // Unlike `layout`, this passes no quantity text, only supplier, period, total and balance.
    auto r = TFrmImpExtratoPgtoFornecedor::monta(
        empresa(), notas, *extrato_,
        {linhaFornecedor(), textoInicial(), textoFinal(), textoTotal(QStringLiteral("LB_TOTemp")),
         textoTotal(QStringLiteral("LB_TOTpago"))});
    kit::report::printService().preview(*r, this);
    // After the statement the last invoice is current.
    notas.last();
}
