/*
 * Builds the bank reconciliation window: a filter of resource, date range and mark option, a grid
 * of the matching entries, and the resource's balance at the end date. Consultar validates the
 * filter and opens the entry list and the balance query with it. It also records the resource and
 * dates it used, which printing and the spreadsheet export show. The grid's context-menu actions
 * call marca, which writes LANCADO straight to the database and then updates only the current row
 * in the list. atualizaAcoes runs on the list's cursor, row and reset signals, and keeps the mark
 * action enabled only on an unmarked row.
 */
#include "screens/treasury/UBaixaLancamento.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/core/money.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/report/printservice.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"
#include "reports/UExporta.h"
#include "reports/UImpLancamentos.h"
#include "reports/URelatorio.h"

namespace {

// "OPÇÃO LANÇAMENTO": the marks each item lists.
struct Opcao {
    // The item's text in the option combo.
    const char* texto;
    // lanc1 and lanc2 are bound to :LANC1 and :LANC2; the query keeps rows whose LANCADO equals
    // either of them.
    const char* lanc1;
    const char* lanc2;
};
const Opcao kOpcoes[] = {{"TODOS", "S", "N"}, {"LANÇADOS", "S", "S"}, {"NÃO LANÇANDOS", "N", "N"}};

// Used by the grid and by both exports, so the exported columns match the grid's.
QVector<kit::GridColumn> colunas() {
    return {kit::GridColumn("DATA", "DATA", 10),
            kit::GridColumn("NUMCHEQUE", "Nº CHEQUE", 10),
            kit::GridColumn("ATIVIDADE", "ATIVIDADE", 30),
            kit::GridColumn("FORNECEDOR", "FORNECEDOR", 30),
            kit::GridColumn("TIPO", "TIPO", 4),
            kit::GridColumn("VALOR", "VALOR", 16).asMoney(QStringLiteral("R$ #,##0.00")),
            kit::GridColumn("LANCADO", "LANCADO", 8).asCheckBox(),
            kit::GridColumn("DESCRICAO", "HISTORICO", 35),
            kit::GridColumn("NUMNOTA", "Nº NOTA/CONTRATO", 14)};
}

}  // namespace

TFrmBaixaLancamentoDoRecurso::TFrmBaixaLancamentoDoRecurso(Contexto& contexto, QWidget* parent)
    : QWidget(parent), ctx_(contexto) {
    aparencia::tela(this, QStringLiteral("FrmBaixaLancamentoDoRecurso"),
                    QStringLiteral("Conciliação Bancaria"));
    kit::Database* db = &ctx_.DB_ZEL();
    // The resource list, ordered by name, is the source of the resource combo.
    recursos_ = aparencia::lista(ctx_, QStringLiteral("tb_Recurso"),
                                 QStringLiteral("SELECT * FROM RECURSO ORDER BY NOME ASC"));
    lista_ = std::make_unique<kit::DataSet>(db);
    lista_->setObjectName(QStringLiteral("Tb_lancamento"));
    // All five parameters must be bound before open; Consultar binds them on each query.
    lista_->setSql(QStringLiteral(
        "SELECT l.*, r.nome as recurso, f.nome as fornecedor, a.nome as atividade FROM "
        "LANCAMENTO L left join recurso r on r.cdrecurso = l.cdrecurso left join fornecedor f "
        "on f.cdfornecedor = l.cdfornecedor left join atividade a on a.cdatividade = "
        "l.cdatividade WHERE l.DATA >= :DATA AND l.DATA <= :DATAfim AND l.CDRECURSO = :RECURSO "
        "AND (l.LANCADO = :LANC1 OR l.LANCADO = :LANC2 ) ORDER BY DATA ASC"));
    saldo_ = std::make_unique<kit::DataSet>(db);
    saldo_->setObjectName(QStringLiteral("q_SaldoAtualConsulta"));
    // The balance is SALDOATUAL from the resource's latest SALDOCAIXA row on or before the end
    // date. The resource is bound twice (pRECURSO in the subquery, pRECURSO1 outside), once for
    // each reference.
    saldo_->setSql(QStringLiteral(
        "SELECT S.SALDOATUAL FROM SALDOCAIXA S WHERE DtSaldo = (select max(DtSaldo) from "
        "SaldoCaixa s where DtSaldo <= :pDATAFINAL and s.cdrecurso =:pRECURSO ) and "
        "s.cdrecurso =:pRECURSO1"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    auto* titulo = aparencia::titulo(this, QStringLiteral("Conciliação Bancaria"));
    root->addWidget(titulo);

    // The filter.
    auto* topo = new QHBoxLayout;
    auto* filtro = new QGroupBox(QStringLiteral("RECURSO"), this);
    filtro->setObjectName(QStringLiteral("GroupBox_Recurso"));
    aparencia::grupo(filtro);
    auto* fl = new QGridLayout(filtro);
    recurso_ = new kit::LookupCombo(recursos_.get(), QStringLiteral("CDRECURSO"),
                                    QStringLiteral("NOME"), filtro);
    recurso_->setObjectName(QStringLiteral("LKP_Recurso"));
    recurso_->setDialogTitle(QStringLiteral("Escolha o Recurso"));
    recurso_->setDialogColumns(
        {kit::GridColumn("NUMCONTA", "Nº CONTA", 10), kit::GridColumn("NOME", "RECURSO", 40)});
    recurso_->setMinimumWidth(320);
    inicial_ = new kit::DateEdit(filtro);
    inicial_->setObjectName(QStringLiteral("edit_DataInicial"));
    final_ = new kit::DateEdit(filtro);
    final_->setObjectName(QStringLiteral("edit_DataFinal"));
    opcao_ = new QComboBox(filtro);
    opcao_->setObjectName(QStringLiteral("CB_Opcao"));
    for (const Opcao& o : kOpcoes) opcao_->addItem(QString::fromUtf8(o.texto));
    opcao_->setCurrentIndex(0);
    // Each label sits in row 0 above its box in row 1, one column per field; FieldBinder::label
    // ties the label to its box.
    const struct {
        const char* texto;
        QWidget* caixa;
    } campos[] = {{"RECURSO", recurso_},
                  {"DATA INICIAL", inicial_},
                  {"DATA FINAL", final_},
                  {"OPÇÃO LANÇAMENTO", opcao_}};
    int coluna = 0;
    for (const auto& c : campos) {
        auto* l = new QLabel(QString::fromUtf8(c.texto), filtro);
        kit::FieldBinder::label(l, c.caixa);
        fl->addWidget(l, 0, coluna, Qt::AlignBottom);
        fl->addWidget(c.caixa, 1, coluna);
        ++coluna;
    }
    // The boxes at their labels, the dates as wide as a date; what is left stays below.
    for (kit::DateEdit* d : {inicial_, final_}) d->setMaximumWidth(110);
    // After the loop coluna is 4, one past the last field, so this empty column takes the spare
    // width and the boxes stay at their labels; row 2 takes the spare height.
    fl->setColumnStretch(coluna, 1);
    fl->setRowStretch(2, 1);
    topo->addWidget(filtro, 1);

    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("DBNavigator_Triagem"));
    auto* bl = new QVBoxLayout(barra);
    bl->setContentsMargins(0, 0, 0, 0);
    // Each command button is added in order to the vertical bar and connected to a member of this
    // window.
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica,
                           void (TFrmBaixaLancamentoDoRecurso::*acao)()) {
        QPushButton* b = kit::commandButton(barra, nome, texto, dica);
        connect(b, &QPushButton::clicked, this, acao);
        bl->addWidget(b);
    };
    botao("Consultar", QStringLiteral("&Consultar"), QStringLiteral("Consulta registros desejados"),
          &TFrmBaixaLancamentoDoRecurso::Consultar);
    botao("Imprimir", QStringLiteral("&Imprimir"), QStringLiteral("Pemite imprimir a consulta"),
          &TFrmBaixaLancamentoDoRecurso::Imprimir);
    botao("Localizar", QStringLiteral("L&ocalizar"),
          QStringLiteral("Localiza um registro específico"),
          &TFrmBaixaLancamentoDoRecurso::Localizar);
    botao("ExportarPlanilha", QStringLiteral("E&xcel"),
          QStringLiteral("Grava a consulta numa planilha (.xlsx)"),
          &TFrmBaixaLancamentoDoRecurso::ExportarPlanilha);
    botao("ExportarCsv", QStringLiteral("CS&V"),
          QStringLiteral("Grava a consulta num arquivo .csv"),
          &TFrmBaixaLancamentoDoRecurso::ExportarCsv);
    QPushButton* sair = kit::commandButton(barra, "Sair", QStringLiteral("&Sair"),
                                           QStringLiteral("Fecha esta janela de cadastro"));
    // Sair only closes the widget; the destructor does the rest.
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    bl->addWidget(sair);
    topo->addWidget(barra);
    root->addLayout(topo);

    // The list, its marks in the context menu.
    grade_ = new kit::DataGrid(lista_.get(), colunas(), this);
    grade_->setObjectName(QStringLiteral("DBGrid_Lancamentos"));
    grade_->setAccessibleName(QStringLiteral("Lançamentos"));
    grade_->setReportLook();
    // With ActionsContextMenu a right click shows the grid's own actions, here marcar_ and
    // desmarcar_.
    grade_->setContextMenuPolicy(Qt::ActionsContextMenu);
    marcar_ = new QAction(QStringLiteral("Marcar Lançamento"), grade_);
    marcar_->setObjectName(QStringLiteral("MarcarLancamento"));
    desmarcar_ = new QAction(QStringLiteral("Desmarcar Lançamento"), grade_);
    desmarcar_->setObjectName(QStringLiteral("DesmarcarLancamento"));
    connect(marcar_, &QAction::triggered, this, [this] { marca(QStringLiteral("S")); });
    connect(desmarcar_, &QAction::triggered, this, [this] { marca(QStringLiteral("N")); });
    grade_->addAction(marcar_);
    grade_->addAction(desmarcar_);
    // Shift+F10 opens the menu as the Menu key does, on the current row.
    auto* menu = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), grade_, nullptr, nullptr,
                               Qt::WidgetShortcut);
    connect(menu, &QShortcut::activated, this, [this] {
        // Without a current row the rect is invalid, and the menu opens at the viewport's origin
        // mapped to screen coordinates.
        const QRect linha = grade_->visualRect(grade_->currentIndex());
        QMenu::exec(grade_->actions(),
                    grade_->viewport()->mapToGlobal(linha.isValid() ? linha.center() : QPoint()),
                    nullptr, grade_);
    });
    root->addWidget(grade_, 1);
    // A cursor move, a changed row and a reopened list each recompute which actions apply.
    connect(lista_.get(), &kit::DataSet::currentChanged, this,
            &TFrmBaixaLancamentoDoRecurso::atualizaAcoes);
    connect(lista_.get(), &kit::DataSet::rowChanged, this,
            &TFrmBaixaLancamentoDoRecurso::atualizaAcoes);
    connect(lista_.get(), &kit::DataSet::rowsReset, this,
            &TFrmBaixaLancamentoDoRecurso::atualizaAcoes);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    auto* rotulo = new QLabel(QStringLiteral("TOTAL: "), this);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lb_tot"));
    total_->setAccessibleName(QStringLiteral("TOTAL"));
    total_->setMinimumWidth(150);
    QFont fb = total_->font();
    fb.setBold(true);
    rotulo->setFont(fb);
    total_->setFont(fb);
    rodape->addWidget(rotulo);
    rodape->addWidget(total_);
    root->addLayout(rodape);

    // Runs once before any query, so marcar_ starts disabled on the closed list.
    atualizaAcoes();
    recurso_->setFocus();
    // The filter sits on the application, so eventFilter sees every widget's events until the
    // destructor removes it.
    qApp->installEventFilter(this);
}

TFrmBaixaLancamentoDoRecurso::~TFrmBaixaLancamentoDoRecurso() {
    // qApp outlives this window, so the filter must come off before the members go.
    qApp->removeEventFilter(this);
    delete grade_;  // before the list it shows
    grade_ = nullptr;
}

void TFrmBaixaLancamentoDoRecurso::atualizaAcoes() {
    // marcar_ is enabled only on a row whose LANCADO is 'N'; marca checks this state again before
    // writing 'S'.
    const bool temLinha = lista_->isActive() && !lista_->isEmpty();
    marcar_->setEnabled(temLinha &&
                        lista_->value(QStringLiteral("LANCADO")).toString() == QLatin1String("N"));
    desmarcar_->setEnabled(true);
}

QString TFrmBaixaLancamentoDoRecurso::nomeRecurso() const {
    // Without a chosen resource the name is empty, whatever text the box shows.
    return recurso_->value().isNull() ? QString() : recurso_->text();
}

void TFrmBaixaLancamentoDoRecurso::Consultar() {
    // An empty field or option ends the query here. Focus goes to the first empty box in the order
    // resource, start date, end date.
    if (inicial_->isEmpty() || final_->isEmpty() || recurso_->value().isNull() ||
        opcao_->currentIndex() < 0) {
        kit::messages().information(
            QStringLiteral("Entre com o recurso, a data inical e a opção de lançamento para "
                           "fazer a busca!"));
        kit::EditState::placeFocus(this, recurso_->value().isNull()
                                             ? static_cast<QWidget*>(recurso_)
                                         : inicial_->isEmpty() ? inicial_
                                                               : final_);
        return;
    }
    // A date box whose text is not a date is refused here; empty boxes were handled above.
    for (kit::DateEdit* d : {inicial_, final_})
        if (!d->isAcceptable()) {
            kit::messages().warning(
                QStringLiteral("A data \"%1\" não é uma data válida!").arg(d->text()));
            kit::EditState::placeFocus(this, d);
            return;
        }
    if (final_->date() < inicial_->date()) {
        kit::messages().warning(
            QStringLiteral("A DATA FINAL não pode ser anterior à DATA INICIAL!"));
        kit::EditState::placeFocus(this, final_);
        return;
    }
    // The index is known to be non-negative here, and the combo holds exactly the kOpcoes items,
    // so it is in range.
    const Opcao& o = kOpcoes[opcao_->currentIndex()];
    const QVariant recurso = recurso_->value();
    try {
        // The list is closed before binding so that open uses the new values. If the list opens
        // but the balance fails, the new list shows while the total and the recorded filter keep
        // the values of the previous query.
        lista_->close();
        lista_->setParam(QStringLiteral("DATA"), inicial_->date());
        lista_->setParam(QStringLiteral("DATAfim"), final_->date());
        lista_->setParam(QStringLiteral("RECURSO"), recurso);
        lista_->setParam(QStringLiteral("LANC1"), QString::fromLatin1(o.lanc1));
        lista_->setParam(QStringLiteral("LANC2"), QString::fromLatin1(o.lanc2));
        lista_->open();
        saldo_->close();
        saldo_->setParam(QStringLiteral("pRECURSO"), recurso);
        saldo_->setParam(QStringLiteral("pRECURSO1"), recurso);
        saldo_->setParam(QStringLiteral("pDATAFINAL"), final_->date());
        saldo_->open();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        atualizaAcoes();
        return;
    }
    // A missing or null balance leaves TOTAL blank rather than showing zero.
    const QVariant v = saldo_->isEmpty() ? QVariant() : saldo_->value(QStringLiteral("SALDOATUAL"));
    total_->setText(v.isNull() ? QString() : v.value<kit::Money>().toCurrency());
    // Recorded only after both queries succeed, so what is printed matches the list shown.
    recursoConsultado_ = nomeRecurso();
    inicialConsultado_ = inicial_->text();
    finalConsultado_ = final_->text();
    atualizaAcoes();
    kit::EditState::placeFocus(this, grade_);
}

void TFrmBaixaLancamentoDoRecurso::marca(const QString& lancado) {
    // There is nothing to mark on a closed or empty list.
    if (!lista_->isActive() || lista_->isEmpty())
        return;
    if (lancado == QLatin1String("S") && !marcar_->isEnabled())
        return;
    // The mark is written as it is, whatever another workstation wrote meanwhile: two
    // operators marking the same entry write the same value.
    const int linha = lista_->currentIndex();
    const QVariant codigo = lista_->value(QStringLiteral("CDLANCAMENTO"));
    // afetados stays 0 when the UPDATE matched no row, meaning the entry was deleted elsewhere
    // since the query.
    int afetados = 0;
    try {
        ctx_.DB_ZEL().write([&](fb::Transaction& tr) {
            fb::Statement st(tr, QStringLiteral("UPDATE LANCAMENTO SET LANCADO = :LANCADO "
                                                "WHERE CDLANCAMENTO = :CDLANCAMENTO"));
            st.bind(QStringLiteral("LANCADO"), lancado);
            st.bind(QStringLiteral("CDLANCAMENTO"), codigo);
            st.execute();
            afetados = st.rowsAffected();
        });
    } catch (const fb::Error& e) {
        // On an error the list is unchanged; a lost connection gets its own message.
        ctx_.DB_ZEL().noteError(e);
        kit::messages().error(e.isConnectionLost() ? MensagemConexaoPerdida() : MensagemRecusa(e));
        return;
    }
    if (afetados == 0) {
        kit::messages().warning(
            QStringLiteral("Este lançamento foi excluído por outro usuário; faça a consulta "
                           "novamente."));
        return;
    }
    // Only the shown row's LANCADO changes, with no re-read, so the grid keeps its position. The
    // row stays listed even when the chosen option would no longer select it.
    lista_->setWrittenValue(linha, QStringLiteral("LANCADO"), lancado);
    atualizaAcoes();
    kit::EditState::placeFocus(this, grade_);
}

void TFrmBaixaLancamentoDoRecurso::Imprimir() {
    if (!lista_->isActive() || lista_->isEmpty()) {
        kit::messages().information(QStringLiteral("Não Existe Itens para Impressão !"));
        return;
    }
    // The report's texts come from the last successful query, not from the boxes, with the total
    // as the label shows it.
    const TFrmImpLancamento::Textos t{recursoConsultado_, inicialConsultado_, finalConsultado_,
                                      total_->text()};
    auto r = TFrmImpLancamento::monta(DadosEmpresa::de(ctx_.tb_Empresa()), *lista_, t);
    kit::report::printService().preview(*r, this);
    kit::EditState::placeFocus(this, grade_);
}

void TFrmBaixaLancamentoDoRecurso::Localizar() {
    // Searches the entries listed by cheque number.
    LocalizaNaConsulta(*lista_, QStringLiteral("NUMCHEQUE"),
                       QStringLiteral("Digite o nº do Cheque"),
                       QStringLiteral(" Cheque não Localizado! Por favor faça uma consulta com "
                                      "intervalo de datas maior!"),
                       grade_);
}

void TFrmBaixaLancamentoDoRecurso::ExportarPlanilha() {
    // The spreadsheet title carries the resource name of the last query; the CSV export uses a
    // fixed title.
    exporta::exportaLista(*lista_, colunas(),
                          QStringLiteral("Conciliação Bancaria - ") + recursoConsultado_,
                          QStringLiteral("Conciliacao Bancaria"), exporta::Formato::Planilha);
}

void TFrmBaixaLancamentoDoRecurso::ExportarCsv() {
    exporta::exportaLista(*lista_, colunas(), QStringLiteral("Conciliação Bancaria"),
                          QStringLiteral("Conciliacao Bancaria"), exporta::Formato::Csv);
}

bool TFrmBaixaLancamentoDoRecurso::eventFilter(QObject* watched, QEvent* event) {
    // Enter moves focus to the next child; any other event passes on with the result that
    // enterMovesFocus returns.
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}
