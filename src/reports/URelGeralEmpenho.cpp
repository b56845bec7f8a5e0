/*
 * Lists commitments with their contracts for a period and opens detail windows from them.
 * TFrmRelGeralEmpenho gives its definition to the TFrmRelatorio base and adds a paid or unpaid
 * option whose choice becomes an extra criterion. It also docks a PainelPagamentos that, while
 * open, reloads the payments of the current commitment. A context-menu action opens
 * TFrmRelGeralEmpMostraNotas with that commitment's invoices and their totals. From there,
 * TFrmRelMostraDetalhesEmpenho shows one invoice with its commitment, bidding and contract in
 * read-only boxes. Each window owns its data sets and opens them on the context's DB_ZEL database.
 */
#include "reports/URelGeralEmpenho.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/core/messages.h"
#include "kit/core/money.h"
#include "kit/edit/editstate.h"
#include "kit/report/printservice.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/captionlabel.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "reports/UAparencia.h"
#include "reports/UImpEmpenhos.h"
#include "reports/URelGeral.h"

using kit::Money;

namespace {

// Currency pattern shared by the money columns of all three grids.
const QString kDinheiro = QStringLiteral("R$ #,##0.00");

// Null and invalid values read as a default Money, so sums and comparisons never receive an empty
// variant.
Money dinheiro(const QVariant& v) {
    return v.isNull() || !v.isValid() ? Money() : v.value<Money>();
}

QString semItens() {
    return QStringLiteral("Não há itens para impressão!");
}

// Definition given to the base: commitments dated between :PDTINI and :PDTFIN, each with its
// supplier, user and contract.
TFrmRelatorio::Definicao definicaoTela() {
    TFrmRelatorio::Definicao d;
    d.objectName = QStringLiteral("FrmRelGeralEmpenho");
    d.caption = QStringLiteral("Relatório de Controle de Empenhos/Contratos");
    d.titulo = QStringLiteral("Relatorio de Controle  de Empenhos/Contratos");
    // Inner joins: a commitment without supplier, user or contract is not listed. A
    // commitment has no invoice number of its own (its invoices have theirs): the column
    // stays, empty.
    d.sql = QStringLiteral(
        "select DISTINCT(E.CDEMPENHO), F.NOME AS FORNECEDOR, E.DTEMPENHO, E.VALOREMPENHO, "
        "E.VALORPAGO, CAST(NULL AS VARCHAR(14)) AS NUMNOTA, U.NOME, E.CDFORNECEDOR, E.NUMEMPENHO, "
        "c.numlicitacao, "
        "c.NUMCONTRATO, c.TIPOLICITACAO, c.VALORCONTRATO, c.SALDOCONTRATO from EMPENHO "
        "E,FORNECEDOR F,USUARIO U, contrato c where dtempenho between :PDTINI and :PDTFIN AND "
        "E.cdfornecedor = F.cdfornecedor AND (E.cdusuario = U.cdusuario) AND (E.cdcontrato = "
        "c.cdcontrato) order by E.CDEMPENHO, E.DTEMPENHO");
    TFrmRelatorio::Escolha fornecedor = escolhas::fornecedor();
    // Replaces the shared supplier template, which puts the key in quotes, so here the key is
    // substituted bare.
    fornecedor.fragmento = QStringLiteral("CDFORNECEDOR = %1");
    d.escolhas = {fornecedor};
    d.colunas = {kit::GridColumn("DTEMPENHO", "DATA ", 10),
                 kit::GridColumn("NUMEMPENHO", "Nº EMPENHO", 12),
                 kit::GridColumn("Fornecedor", "FORNECEDOR", 30),
                 kit::GridColumn("VALOREMPENHO", "VALOR EMPENHO", 13).asMoney(kDinheiro),
                 kit::GridColumn("NUMCONTRATO", "Nº CONTRATO", 13),
                 kit::GridColumn("VALORCONTRATO", "VALOR CONTRATO", 13).asMoney(kDinheiro),
                 kit::GridColumn("SALDOCONTRATO", "SALDO CONTRATO", 13).asMoney(kDinheiro),
                 kit::GridColumn("NUMLICITACAO", "Nº LICITAÇÃO", 13),
                 kit::GridColumn("TIPOLICITACAO", "TIPO LICITAÇÃO", 20),
                 kit::GridColumn("NOME", "USUARIO", 40)};
    const QString totais = QStringLiteral("Totais");
    // Totals with no predicate take every row, and the one with no column is the count. LB_TOTpago
    // sums VALORCONTRATO. layout() reads these four labels by name.
    d.totais = {{totais, QStringLiteral("QUANT.:"), QStringLiteral("LB_QNTD"), QString(), {}},
                {totais,
                 QStringLiteral("TOT EMPENHO:"),
                 QStringLiteral("LB_TOTemp"),
                 QStringLiteral("VALOREMPENHO"),
                 {}},
                {totais,
                 QStringLiteral("TOT CONTRATO:"),
                 QStringLiteral("LB_TOTpago"),
                 QStringLiteral("VALORCONTRATO"),
                 {}},
                {totais,
                 QStringLiteral("SALDO CONTRATO:"),
                 QStringLiteral("LB_SALDO"),
                 QStringLiteral("SALDOCONTRATO"),
                 {}}};
    d.chaveLocalizar = QStringLiteral("NUMEMPENHO");
    d.promptLocalizar = QStringLiteral("Digite o Nº do Empenho");
    d.naoLocalizado = QStringLiteral(
        " Empenho não Localizado! Por favor faça uma consulta com intervalo de datas maior!");
    d.nomeDocumento = QStringLiteral("Relatorio de Empenhos");
    return d;
}

}  // namespace

// ---------------------------------------------------------------- the payments panel

PainelPagamentos::PainelPagamentos(Contexto& contexto, const QString& sql, const QString& parametro,
                                   QVector<kit::GridColumn> colunas, Textos textos, QWidget* parent)
    : QFrame(parent), ctx_(contexto), parametro_(parametro), textos_(std::move(textos)) {
    setObjectName(QStringLiteral("Pn_analitico"));
    // The panel owns its own list on the context's database, separate from the report's list.
    pagamentos_ = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
    pagamentos_->setObjectName(QStringLiteral("qry_Lancamentos"));
    pagamentos_->setSql(sql);
    auto* pl = new QVBoxLayout(this);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(2);
    auto* topo = new QHBoxLayout;
    // Clicking the caption toggles the panel through alterna. The caption starts with the closed
    // text.
    cabecalho_ = new kit::CaptionLabel(
        textos_.fechado, [this] { alterna(); }, this);
    cabecalho_->setObjectName(QStringLiteral("Lb_analitico"));
    cabecalho_->setFixedHeight(22);
    topo->addWidget(cabecalho_, 1);
    imprimir_ = kit::commandButton(this, "bt_ImpPag", QStringLiteral("Imprimir Pagamentos"));
    // Printing is enabled only while the panel is open.
    imprimir_->setEnabled(false);
    topo->addWidget(imprimir_);
    pl->addLayout(topo);
    grade_ = new kit::DataGrid(pagamentos_.get(), std::move(colunas), this);
    grade_->setObjectName(QStringLiteral("Grid_Pagamentos"));
    grade_->setAccessibleName(QStringLiteral("Pagamentos"));
    grade_->setReportLook();
    pl->addWidget(grade_, 1);
    // Starts closed: the grid is hidden and the frame is held at 26 pixels, which leaves just the
    // caption row.
    grade_->hide();
    setFixedHeight(26);
}

PainelPagamentos::~PainelPagamentos() {
    // As a child, the grid would otherwise be deleted by the QFrame destructor, which runs after
    // the pagamentos_ member is gone. Deleting it here removes the grid while its list still
    // exists.
    delete grade_;  // before the list it shows
}

void PainelPagamentos::carrega() {
    // Example: number 1234 with the texts this report passes gives "     Pagamentos do Empenho  Nº
    // [ 1234 ] «« ".
    cabecalho_->setText(textos_.aberto + numero_ + QStringLiteral(" ] «« "));
    try {
        // Closed before rebinding. If the open then throws, the list stays closed, and
        // ImprimirPagamentos treats a closed list as nothing to print.
        pagamentos_->close();
        pagamentos_->setParam(parametro_, chave_);
        pagamentos_->open();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }
}

// The key and number are always recorded, so opening the panel later loads the commitment that is
// current at that moment. While the panel is closed, the query runs only if segueFechado is set,
// and this report leaves it false.
void PainelPagamentos::segue(const QVariant& chave, const QString& numero) {
    chave_ = chave;
    numero_ = numero;
    if (aberto_ || textos_.segueFechado)
        carrega();
}

void PainelPagamentos::alterna() {
    // Closing restores the collapsed caption, height and disabled print button. Opening enlarges
    // the frame to 115, shows the grid and loads the remembered key at once; before any segue call
    // that key is an empty QVariant.
    aberto_ = !aberto_;
    if (!aberto_) {
        cabecalho_->setText(textos_.fechado);
        imprimir_->setEnabled(false);
        grade_->hide();
        setFixedHeight(26);
        return;
    }
    setFixedHeight(115);
    grade_->show();
    imprimir_->setEnabled(true);
    carrega();
}

// ---------------------------------------------------------------- the report

TFrmRelGeralEmpenho::TFrmRelGeralEmpenho(Contexto& contexto, QWidget* parent)
    : TFrmRelatorio(contexto, definicaoTela(), parent) {
    // The base creates the Localizar button; its tooltip changes only if a child with that name
    // exists.
    if (auto* b = findChild<QPushButton*>(QStringLiteral("Localizar")))
        b->setToolTip(QStringLiteral("Localizar por Nº do Empenho"));

    // Paid or not.
    tipo_ = grupoDeOpcoes(
        QStringLiteral("rdg_tipo"),
        {QStringLiteral("NÃO PAGO  "), QStringLiteral("PAGO "), QStringLiteral("TODOS")});

    // The list's menu: the invoices of the current commitment.
    grade()->setToolTip(
        QStringLiteral("Clique com o botão direito do mouse para ver  as notas do empenho"));
    // This policy makes the grid's menu show the actions added to it. verNotas_ is enabled only
    // while the list has rows.
    grade()->setContextMenuPolicy(Qt::ActionsContextMenu);
    verNotas_ = new QAction(QStringLiteral("Visualizar Notas do Empenho"), grade());
    verNotas_->setObjectName(QStringLiteral("mi_VisualizarNotas"));
    connect(verNotas_, &QAction::triggered, this, &TFrmRelGeralEmpenho::VisualizarNotas);
    grade()->addAction(verNotas_);

    // The payments panel, closed.
    painel_ = new PainelPagamentos(
        this->contexto(),
        QStringLiteral(
            "select l.data,l.valor,l.obs,a.nome as Atividade, r.nome as recurso, u.nome as "
            "usuario, l.tipo,l.numcheque, f.nome as Fornecedor, L.NUMNOTA, l.iss,l.irpf,l.outros,"
            "l.valorbruto from LANCAMENTO l LEFT JOIN ATIVIDADE a ON (l.cdatividade = "
            "a.cdatividade ) LEFT JOIN FORNECEDOR f ON (l.cdfornecedor = f.cdfornecedor) LEFT JOIN "
            "RECURSO r ON (l.cdrecurso = r.cdrecurso ) LEFT JOIN USUARIO u ON (l.cdusuario = "
            "u.cdusuario) where CDEMPENHO = :pNUMEMPENHO"),
        QStringLiteral("pNUMEMPENHO"),
        {kit::GridColumn("DATA", "DATA", 10), kit::GridColumn("NUMCHEQUE", "Nº CHEQUE", 10),
         kit::GridColumn("NUMNOTA", "Nº NOTA", 13),
         kit::GridColumn("VALORBRUTO", "VALOR BRUTO", 13).asMoney(kDinheiro),
         kit::GridColumn("ISS", "VALOR ISS", 13).asMoney(kDinheiro),
         kit::GridColumn("IRPF", "VALOR IRPF", 13).asMoney(kDinheiro),
         kit::GridColumn("OUTROS", "VALOR OUTROS", 13).asMoney(kDinheiro),
         kit::GridColumn("VALOR", "VALOR LIQUIDO", 13).asMoney(kDinheiro),
         kit::GridColumn("ATIVIDADE", "ATIVIDADE", 30), kit::GridColumn("RECURSO", "RECURSO", 30),
         kit::GridColumn("TIPO", "TIPO", 1), kit::GridColumn("USUARIO", "USUÁRIO", 35),
         kit::GridColumn("OBS", "OBS", 40)},
        {QStringLiteral("     Pagamentos do Empenho   »»"),
         QStringLiteral("     Pagamentos do Empenho  Nº [ "), false},
        this);
    // The panel's own print button drives ImprimirPagamentos.
    connect(painel_->imprimir(), &QPushButton::clicked, this,
            &TFrmRelGeralEmpenho::ImprimirPagamentos);
    // The panel goes just before the last item of the root layout. If the base's layout is not a
    // QVBoxLayout, the panel is not placed.
    if (auto* raiz = qobject_cast<QVBoxLayout*>(QWidget::layout()))
        raiz->insertWidget(raiz->count() - 1, painel_);

    // The payments follow the current commitment while the panel is open.
    connect(&qry_relgeral1(), &kit::DataSet::currentChanged, this, [this] {
        kit::DataSet& lista = qry_relgeral1();
        // With no current row, the panel receives an empty key and an empty number.
        const bool tem = lista.isActive() && !lista.isEmpty();
        painel_->segue(tem ? lista.value(QStringLiteral("CDEMPENHO")) : QVariant(),
                       tem ? lista.value(QStringLiteral("NUMEMPENHO")).toString() : QString());
        atualizaAcoes();
    });
    // A new result set, including an empty one, refreshes the menu action even when the current
    // row does not change.
    connect(&qry_relgeral1(), &kit::DataSet::rowsReset, this, &TFrmRelGeralEmpenho::atualizaAcoes);
    // Disables the notes action before the first search.
    atualizaAcoes();
}

TFrmRelGeralEmpenho::~TFrmRelGeralEmpenho() = default;

void TFrmRelGeralEmpenho::escolheTipo(int opcao) {
    // Selects option opcao of the group: 0 is not paid, 1 is paid, 2 is all.
    escolheOpcao(tipo_, opcao);
}

// Returns an SQL condition together with a matching row test for the chosen option.
QVector<TFrmRelatorio::Criterio> TFrmRelGeralEmpenho::outrosCriterios() const {
    // A commitment is paid when what was paid reaches its value; nothing paid yet is
    // unpaid.
    const auto pago = [](const kit::DataSet& d) {
        // Example: 500.00 paid against a 500.00 commitment counts as paid. 120.00 paid against
        // 500.00 does not, so that row appears under NÃO PAGO.
        return dinheiro(d.value(QStringLiteral("VALORPAGO"))) >=
               dinheiro(d.value(QStringLiteral("VALOREMPENHO")));
    };
    switch (tipo_->checkedId()) {
        case 0:
            return {{QStringLiteral("(VALORPAGO < VALOREMPENHO)"),
                     [pago](const kit::DataSet& d) { return !pago(d); }}};
        case 1:
            return {{QStringLiteral("(VALORPAGO >= VALOREMPENHO)"), pago}};
        default:
            return {};
    }
}

void TFrmRelGeralEmpenho::atualizaAcoes() {
    verNotas_->setEnabled(qry_relgeral1().isActive() && !qry_relgeral1().isEmpty());
}

void TFrmRelGeralEmpenho::ImprimirPagamentos() {
    // The panel's list, which is filled only while the panel is open.
    kit::DataSet& pagamentos = painel_->lista();
    // A panel never opened, a failed load and a commitment without payments all give the no-items
    // message.
    if (!pagamentos.isActive() || pagamentos.isEmpty()) {
        kit::messages().information(semItens(), kit::MessageService::Buttons::Yes);
        return;
    }
    // The header block comes from the report's current row. The print button is enabled only while
    // the panel is open, and an open panel reloads on every row change, so the block and the
    // payments refer to the same commitment.
    auto r = TFrmImpLancamentoGeralEmpDetalhes::monta(empresa(), pagamentos,
                                                      BlocoEmpenho::de(qry_relgeral1()));
    kit::report::printService().preview(*r, this);
}

void TFrmRelGeralEmpenho::VisualizarNotas() {
    kit::DataSet& lista = qry_relgeral1();
    // The action is disabled on an empty list, but a trigger is still checked here.
    if (!lista.isActive() || lista.isEmpty())
        return;
    auto* janela =
        new TFrmRelGeralEmpMostraNotas(contexto(), lista.value(QStringLiteral("CDEMPENHO")),
                                       lista.value(QStringLiteral("NUMEMPENHO")).toString(), this);
    // Deleted when it closes, so no pointer to it is kept.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    kit::showModal(*janela);
}

std::unique_ptr<kit::report::Report> TFrmRelGeralEmpenho::layout() {
    // Passes seven texts: the supplier filter line, the two dates, and the four totals named in
    // definicaoTela.
    return TFrmImpLancamentogeralEMP::monta(
        empresa(), qry_relgeral1(),
        {linhaFiltro(QStringLiteral("Edit_fornecedor")), textoInicial(), textoFinal(),
         textoTotal(QStringLiteral("LB_QNTD")), textoTotal(QStringLiteral("LB_TOTemp")),
         textoTotal(QStringLiteral("LB_TOTpago")), textoTotal(QStringLiteral("LB_SALDO"))});
}

// ---------------------------------------------------------------- the invoices

TFrmRelGeralEmpMostraNotas::TFrmRelGeralEmpMostraNotas(Contexto& contexto,
                                                       const QVariant& cdEmpenho,
                                                       const QString& numEmpenho, QWidget* parent)
    : QDialog(parent), ctx_(contexto) {
    setObjectName(QStringLiteral("FrmRelGeralEmpMostraNotas"));
    setWindowTitle(QStringLiteral("Notas do Empenho"));
    // The dialog owns its list. The key is bound once and the list is opened here; it is not
    // refreshed afterwards.
    notas_ = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
    notas_->setObjectName(QStringLiteral("qry_notas"));
    notas_->setSql(QStringLiteral(
        "SELECT N.CDNOTAS, E.CDEMPENHO, N.DTNOTA, N.NOTAELETRONICA, N.SALDO, F.NOME AS "
        "FORNECEDOR, N.NUMNOTA, N.HISTORICO, F.CDFORNECEDOR,N.NOTAAVULSA,E.NUMEMPENHO, "
        "E.DTEMPENHO, E.VALOREMPENHO, c.NUMCONTRATO,c.VALORCONTRATO,c.SALDOCONTRATO,"
        "c.NUMLICITACAO,N.VALORBRUTO, L.DESCRICAO FROM NOTA N left join empenho e on "
        "e.cdempenho = n.cdempenho left join fornecedor f on F.cdfornecedor = n.cdfornecedor "
        "left join localidade l on l.cdlocal = n.cdlocal left join contrato c on c.cdcontrato = "
        "e.cdcontrato WHERE N.CDEMPENHO = :PCDEMPENHO ORDER BY N.DTNOTA, N.NUMNOTA"));
    notas_->setParam(QStringLiteral("PCDEMPENHO"), cdEmpenho);
    try {
        // On a database error the message is shown and the dialog is still built over a closed
        // list, so every later use checks isActive.
        notas_->open();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* cabecalho = new QLabel(
        QStringLiteral("     Notas do Empenho  Nº [ ") + numEmpenho + QStringLiteral(" ] "), this);
    cabecalho->setObjectName(QStringLiteral("Lb_analiticoNotas"));
    QFont f = cabecalho->font();
    f.setBold(true);
    cabecalho->setFont(f);
    topo->addWidget(cabecalho, 1);
    QPushButton* imprimir =
        kit::commandButton(this, "bt_ImpNotas", QStringLiteral("Imprimir Notas"));
    connect(imprimir, &QPushButton::clicked, this, &TFrmRelGeralEmpMostraNotas::ImprimirNotas);
    topo->addWidget(imprimir);
    raiz->addLayout(topo);

    auto checkBox = [](const char* campo, const char* titulo) {
        return kit::GridColumn(campo, titulo, 4).asCheckBox();
    };
    grade_ = new kit::DataGrid(
        notas_.get(),
        {kit::GridColumn("DTNOTA", "DATA NOTA", 10), kit::GridColumn("NUMNOTA", "Nº NOTA", 12),
         kit::GridColumn("FORNECEDOR", "FORNECEDOR", 30),
         kit::GridColumn("VALORBRUTO", "VALOR", 13).asMoney(kDinheiro),
         kit::GridColumn("SALDO", "SALDO", 13).asMoney(kDinheiro),
         checkBox("NOTAELETRONICA", "NT ELET."), checkBox("NOTAAVULSA", "NT AVULSA"),
         kit::GridColumn("DESCRICAO", "LOCALIDADE", 20),
         kit::GridColumn("HISTORICO", "HISTÓRICO", 50)},
        this);
    grade_->setObjectName(QStringLiteral("Grid_Notas"));
    grade_->setAccessibleName(QStringLiteral("Notas do Empenho"));
    grade_->setReportLook();
    grade_->setToolTip(
        QStringLiteral("Clique com botão direito do mouse para mais informações da Nota"));
    grade_->setContextMenuPolicy(Qt::ActionsContextMenu);
    detalhes_ = new QAction(QStringLiteral("Mais Informações Nota/Contrato ..."), grade_);
    detalhes_->setObjectName(QStringLiteral("mi_MaisInformacoes"));
    // Set only once, because the rows do not change after construction.
    detalhes_->setEnabled(notas_->isActive() && !notas_->isEmpty());
    connect(detalhes_, &QAction::triggered, this, &TFrmRelGeralEmpMostraNotas::MaisInformacoes);
    grade_->addAction(detalhes_);
    raiz->addWidget(grade_, 1);

    // The totals.
    auto* totais = new QGroupBox(QStringLiteral("Totais"), this);
    aparencia::grupo(totais);
    auto* tl = new QHBoxLayout(totais);
    // Totals are computed once over all fetched rows. Example: two invoices of 100.00 and 250.50
    // with balances of 0 and 50.00 give a count of 2, a value total of 350.50 and a balance total
    // of 50.00.
    int quantos = 0;
    Money valor, saldo;
    for (int r = 0; notas_->isActive() && r < notas_->recordCount(); ++r) {
        ++quantos;
        valor += dinheiro(notas_->valueAt(r, QStringLiteral("VALORBRUTO")));
        saldo += dinheiro(notas_->valueAt(r, QStringLiteral("SALDO")));
    }
    const struct {
        const char* legenda;
        const char* nome;
        QString texto;
    } linhas[] = {{"QUANT.:", "LB_QNTD", QString::number(quantos)},
                  {"TOT NOTAS:", "LB_TOTpago",
                   QStringLiteral("R$ ") + valor.format(QStringLiteral("#,##0.00"))},
                  {"TOTAL SALDO:", "LB_SALDO",
                   QStringLiteral("R$ ") + saldo.format(QStringLiteral("#,##0.00"))}};
    for (const auto& l : linhas) {
        tl->addWidget(new QLabel(QString::fromUtf8(l.legenda), totais));
        auto* v = new QLabel(l.texto, totais);
        // These object names let total() read the labels back when printing.
        v->setObjectName(QString::fromLatin1(l.nome));
        v->setFont(f);
        tl->addWidget(v);
    }
    tl->addStretch();
    QPushButton* sair = kit::commandButton(this, "Sair", QStringLiteral("&Sair"));
    // Sair rejects the dialog.
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    tl->addWidget(sair);
    raiz->addWidget(totais);
    resize(900, 420);
    grade_->setFocus();
    // The filter sees every event in the application, so the destructor must remove it before the
    // dialog goes away.
    qApp->installEventFilter(this);
}

TFrmRelGeralEmpMostraNotas::~TFrmRelGeralEmpMostraNotas() {
    qApp->removeEventFilter(this);
    // The grid is deleted before the notas_ member it shows.
    delete grade_;
}

// Returns an empty string when no label has that name.
QString TFrmRelGeralEmpMostraNotas::total(const char* objectName) const {
    auto* l = findChild<QLabel*>(QLatin1String(objectName));
    return l ? l->text() : QString();
}

void TFrmRelGeralEmpMostraNotas::ImprimirNotas() {
    if (!notas_->isActive() || notas_->isEmpty()) {
        kit::messages().information(semItens(), kit::MessageService::Buttons::Yes);
        return;
    }
    // Company data come from the context's company table. The three totals are the texts shown
    // under the grid.
    auto r = TFrmImpLancamentoGeralEMPNotas::monta(
        DadosEmpresa::de(ctx_.tb_Empresa()), *notas_,
        {total("LB_QNTD"), total("LB_TOTpago"), total("LB_SALDO")});
    kit::report::printService().preview(*r, this);
}

void TFrmRelGeralEmpMostraNotas::MaisInformacoes() {
    if (!notas_->isActive() || notas_->isEmpty())
        return;
    // Shows the details of the current invoice and passes its gross value along for display.
    TFrmRelMostraDetalhesEmpenho::mostra(ctx_, notas_->value(QStringLiteral("CDNOTAS")),
                                         notas_->value(QStringLiteral("VALORBRUTO")), this);
}

bool TFrmRelGeralEmpMostraNotas::eventFilter(QObject* watched, QEvent* event) {
    // The shared helper decides whether the event is consumed; its callback moves focus within
    // this dialog.
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}

// ---------------------------------------------------------------- the details

TFrmRelMostraDetalhesEmpenho::TFrmRelMostraDetalhesEmpenho(Contexto& contexto,
                                                           const QVariant& cdNotas,
                                                           const QVariant& valorBruto,
                                                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmRelMostraDetalhesEmpenho"));
    setWindowTitle(QStringLiteral("Detalhes"));
    // Fetches one invoice by CDNOTAS, joined to its commitment, supplier, contract and modality.
    // The WHERE also requires the commitment join to match.
    empenho_ = std::make_unique<kit::DataSet>(&contexto.DB_ZEL());
    empenho_->setObjectName(QStringLiteral("Tb_Empenho"));
    empenho_->setSql(QStringLiteral(
        "SELECT E.CDEMPENHO, E.DTEMPENHO, E.VALOREMPENHO, c.numlicitacao, c.TIPOLICITACAO, "
        "c.DTABERTURA, c.nummodalidade, c.numprocessoadm, c.historico, c.NUMCONTRATO, "
        "c.DTCONTRATO, c.VALORCONTRATO, c.VENCIMENTO, c.SALDOCONTRATO, e.NUMEMPENHO,N.NUMNOTA, "
        "N.DTNOTA, N.VALORNOTA, N.HISTORICO AS HISTNOTA, N.PENDENCIA, F.NOME AS FORNECEDOR, "
        "F.CPFCNPJ,M.DESCRICAO AS MODALIDADe FROM NOTA N LEFT JOIN empenho e ON E.cdempenho = "
        "n.cdempenho LEFT JOIN FORNECEDOR F ON n.CDFORNECEDOR = F.CDFORNECEDOR LEFT JOIN "
        "contrato c ON E.cdcontrato = c.cdcontrato LEFT JOIN MODALIDADE M ON m.cdmodalidade = "
        "c.cdmodalidade WHERE N.CDEMPENHO = E.CDEMPENHO AND N.CDNOTAS = :pCDNOTAS"));
    empenho_->setParam(QStringLiteral("pCDNOTAS"), cdNotas);
    try {
        empenho_->open();
    } catch (const fb::Error& e) {
        // On a database error the boxes are still built, and they read as empty.
        contexto.MostraErroBanco(e);
    }
    // What a box shows: empty when the invoice (or its commitment) is not there.
    const auto texto = [this](const QString& campo, const QString& formato) -> QString {
        if (!empenho_->isActive() || empenho_->isEmpty())
            return {};
        const QVariant v = empenho_->value(campo);
        if (v.isNull() || !v.isValid())
            return {};
        // Money values use the given pattern, or #,##0.00 when none is given. Dates read
        // dd/MM/yyyy, and anything else goes through toString.
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().format(formato.isEmpty() ? QStringLiteral("#,##0.00")
                                                             : formato);
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toString();
    };
    auto* raiz = new QVBoxLayout(this);
    // Each group is disabled as a whole, which greys out and blocks every box inside it.
    const auto grupo = [&](const QString& titulo, QWidget* pai) {
        auto* g = new QGroupBox(titulo, pai);
        aparencia::grupo(g);
        g->setEnabled(false);  // shown, never typed into
        return g;
    };
    const auto caixas = [&](QGroupBox* g,
                            const QVector<std::tuple<const char*, const char*, QString>>& campos) {
        // Lays out one row of labels over one row of boxes, one column per field. Each box is
        // registered in caixas_ under its field name so campo() can find it.
        auto* gl = new QGridLayout(g);
        int coluna = 0;
        for (const auto& [rotulo, campo, formato] : campos) {
            auto* l = new QLabel(QString::fromUtf8(rotulo), g);
            auto* c = new QLineEdit(texto(QString::fromLatin1(campo), formato), g);
            c->setObjectName(QString::fromLatin1(campo));
            c->setReadOnly(true);
            c->setAccessibleName(l->text());
            // Shows the beginning of long texts.
            c->setCursorPosition(0);
            l->setBuddy(c);
            gl->addWidget(l, 0, coluna);
            gl->addWidget(c, 1, coluna);
            caixas_.insert(QString::fromLatin1(campo), c);
            ++coluna;
        }
        return gl;
    };
    // The invoice.
    auto* topo = grupo(QString(), this);
    caixas(topo, {{"Nº NOTA/CONT", "NUMNOTA", {}},
                  {"DATA NOTA", "DTNOTA", {}},
                  {"FORNECENDOR", "FORNECEDOR", {}}});
    // caixas set topo's layout, so this cast finds the grid it made. The value goes in column 3,
    // after the three boxes in columns 0 to 2.
    auto* tl = qobject_cast<QGridLayout*>(topo->layout());
    auto* rotuloValor = new QLabel(QStringLiteral("VALOR"), topo);
    // The value comes from the caller's row, not from this query; a null value leaves the label
    // empty.
    auto* valor = new QLabel(valorBruto.isNull()
                                 ? QString()
                                 : valorBruto.value<Money>().format(QStringLiteral("##,#0.0")),
                             topo);
    valor->setObjectName(QStringLiteral("LB_VALORNOTA"));
    // Wide enough for a nine-digit value with its separators.
    valor->setMinimumWidth(valor->fontMetrics().horizontalAdvance(QStringLiteral("999.999.999,9")));
    tl->addWidget(rotuloValor, 0, 3);
    tl->addWidget(valor, 1, 3);
    raiz->addWidget(topo);
    const QString real = QStringLiteral("R$ #,##0.00");
    auto* gEmpenho = grupo(QStringLiteral("EMPENHO"), this);
    // TIPOLICITACAO is shown under the TIPO EMPENHO caption.
    caixas(gEmpenho, {{"Nº EMP.", "NUMEMPENHO", {}},
                      {"DATA", "DTEMPENHO", {}},
                      {"VALOR", "VALOREMPENHO", real},
                      {"FORNECEDOR", "FORNECEDOR", {}},
                      {"TIPO EMPENHO", "TIPOLICITACAO", {}},
                      {"CPF/CNPJ", "CPFCNPJ", {}}});
    raiz->addWidget(gEmpenho);
    auto* gLicitacao = grupo(QStringLiteral("LICITAÇÃO"), this);
    caixas(gLicitacao, {{"Nº LICITAÇÃO", "NUMLICITACAO", {}},
                        {"DATA ABERT.", "DTABERTURA", {}},
                        {"HISTÓRICO", "HISTORICO", {}},
                        {"MODALIDADE", "MODALIDADE", {}},
                        {"Nº MODALID.", "NUMMODALIDADE", {}},
                        {"Nº PROC. ADM", "NUMPROCESSOADM", {}}});
    raiz->addWidget(gLicitacao);
    auto* gContrato = grupo(QStringLiteral("CONTRATO"), this);
    caixas(gContrato, {{"Nº CONTRATO", "NUMCONTRATO", {}},
                       {"DATA ", "DTCONTRATO", {}},
                       {"VALOR", "VALORCONTRATO", real},
                       {"VENCIMENTO", "VENCIMENTO", {}},
                       {"SALDO CONTRATO", "SALDOCONTRATO", real}});
    raiz->addWidget(gContrato);
    // The invoice's history and pending notes.
    auto* notas = grupo(QStringLiteral("NOTA/CONTRATO"), this);
    auto* nl = new QGridLayout(notas);
    const struct {
        const char* rotulo;
        const char* campo;
    } memos[] = {{"HISTÓRICO", "HISTNOTA"}, {"PENDÊNCIAS", "PENDENCIA"}};
    // The two memos are stored in caixas_ with the line boxes, so campo() reads them too.
    int coluna = 0;
    for (const auto& m : memos) {
        auto* l = new QLabel(QString::fromUtf8(m.rotulo), notas);
        auto* c = new QPlainTextEdit(texto(QString::fromLatin1(m.campo), {}), notas);
        c->setObjectName(QString::fromLatin1(m.campo));
        c->setReadOnly(true);
        c->setAccessibleName(l->text());
        c->setMaximumHeight(70);
        nl->addWidget(l, 0, coluna);
        nl->addWidget(c, 1, coluna);
        caixas_.insert(QString::fromLatin1(m.campo), c);
        ++coluna;
    }
    raiz->addWidget(notas);
    QPushButton* fechar = kit::commandButton(this, "Fechar", QStringLiteral("&Fechar"));
    fechar->setFocusPolicy(Qt::StrongFocus);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    raiz->addWidget(fechar, 0, Qt::AlignRight);
    fechar->setFocus();
    resize(860, 520);
}

TFrmRelMostraDetalhesEmpenho::~TFrmRelMostraDetalhesEmpenho() = default;

QString TFrmRelMostraDetalhesEmpenho::campo(const QString& field) const {
    // Lookups are upper-cased, so any case of a field name finds its box. LB_VALORNOTA is matched
    // only exactly as written.
    QWidget* w = caixas_.value(field.toUpper());
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (field == QLatin1String("LB_VALORNOTA"))
        if (auto* v = findChild<QLabel*>(QStringLiteral("LB_VALORNOTA")))
            return v->text();
    return {};
}

// Attaches the details action to any grid whose list has CDNOTAS and VALORBRUTO columns. contexto
// and lista are captured by reference, so both must outlive the grid.
QAction* TFrmRelMostraDetalhesEmpenho::noMenu(kit::DataGrid* grade, Contexto& contexto,
                                              kit::DataSet& lista) {
    grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* a = new QAction(QStringLiteral("Mais Informações Nota/Contrato ..."), grade);
    a->setObjectName(QStringLiteral("mi_MaisInformacoes"));
    // Connected with the grid as context, so the slot goes away with the grid. The dialog opens
    // over the grid's window.
    QObject::connect(a, &QAction::triggered, grade, [&contexto, &lista, grade] {
        if (lista.isActive() && !lista.isEmpty())
            mostra(contexto, lista.value(QStringLiteral("CDNOTAS")),
                   lista.value(QStringLiteral("VALORBRUTO")), grade->window());
    });
    // Enabled only while the list has rows. The state is rechecked on every reset and row change,
    // with the action as context.
    const auto atualiza = [a, &lista] { a->setEnabled(lista.isActive() && !lista.isEmpty()); };
    QObject::connect(&lista, &kit::DataSet::rowsReset, a, atualiza);
    QObject::connect(&lista, &kit::DataSet::currentChanged, a, atualiza);
    atualiza();
    grade->addAction(a);
    return a;
}

void TFrmRelMostraDetalhesEmpenho::mostra(Contexto& contexto, const QVariant& cdNotas,
                                          const QVariant& valorBruto, QWidget* parent) {
    // Deleted when it closes, so the caller keeps no pointer to it.
    auto* janela = new TFrmRelMostraDetalhesEmpenho(contexto, cdNotas, valorBruto, parent);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    kit::showModal(*janela);
}
