/*
 * Drives a data-entry window over LANCAMENTO rows of one kind, chosen by the Tipo passed in. A
 * search by date and resource opens the list, the panel above edits its current row, and the
 * button bar moves that row between browsing and editing. Each state change of the list runs
 * atualiza, which enables the panel, the search group, the grid and the buttons to match whether a
 * row is being edited and what the searches and saves so far allowed. Saving posts the row,
 * AplicaAtualizacoes writes it, and busca reads the list again; a failed write goes back to
 * editing or drops the change. An application-wide event filter turns Enter into a move to the
 * next control, and into a save prompt in the history box.
 */
#include "screens/treasury/UMovimentoBancario.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/core/money.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"

// clang-format off
const TFrmMovimentoBancario::Tipo TFrmMovimentoBancario::despesas = {
    "FrmDespesaBancarias", "Despesas bancárias", "Lançamento de Despesas Bancárias",
    'D', 'D', "B", true, "VALOR", "RECURSO", "RECURSO", true};
// Credits list and write TIPOLANC 'C' and TIPO 'C', and give a new entry the first activity marked
// "C"; unlike expenses, a search without date or resource does not offer Inserir.
const TFrmMovimentoBancario::Tipo TFrmMovimentoBancario::creditos = {
    "FrmCreditoBancos", "Creditos bancários", "Lançamentos de Créditos Bancários",
    'C', 'C', "C", true, "VALOR CREDITO", "RECURSO", "RECURSO", false};
// Transfers list TIPOLANC 'T' but write TIPO 'D', a debit on the origin resource; they read the
// activities marked "C" yet give a new entry none of them.
const TFrmMovimentoBancario::Tipo TFrmMovimentoBancario::transferencias = {
    "FrmTransferenciaBancos", "Transferências Bancárias", "Lançamentos de Transferências Bancárias",
    'T', 'D', "C", false, "VALOR TRANSF.", "RECURSO DE ORIGEM", "RECURSO ORIGEM", false};
// clang-format on

namespace {

// One character as a string, for the single-letter codes written to TIPO and TIPOLANC and pasted
// into the SQL text.
QString letra(char c) {
    return QString(QLatin1Char(c));
}

// Both resource boxes, the search one and the entry one, are built alike: they store CDRECURSO,
// show NOME, and their picker lists account number and name.
kit::LookupCombo* caixaRecurso(kit::DataSet* recursos, QWidget* parent, const char* nome) {
    auto* c =
        new kit::LookupCombo(recursos, QStringLiteral("CDRECURSO"), QStringLiteral("NOME"), parent);
    c->setObjectName(QString::fromLatin1(nome));
    c->setDialogTitle(QStringLiteral("Escolha o Recurso"));
    c->setDialogColumns(
        {kit::GridColumn("NUMCONTA", "Nº CONTA", 10), kit::GridColumn("NOME", "RECURSO", 40)});
    c->setMinimumWidth(300);
    return c;
}

}  // namespace

// The datasets are built before monta, since the lookup boxes and the grid take them. A failed
// open of resources or activities is shown, but the window is still built, and Inserir then sets
// no activity because the activity list is not active.
TFrmMovimentoBancario::TFrmMovimentoBancario(Contexto& contexto, const Tipo& tipo, QWidget* parent)
    : QWidget(parent), ctx_(contexto), tipo_(tipo) {
    setObjectName(QString::fromLatin1(tipo_.objectName));
    setWindowTitle(QString::fromUtf8(tipo_.caption));

    kit::Database* db = &ctx_.DB_ZEL();
    recursos_ = std::make_unique<kit::DataSet>(db);
    recursos_->setObjectName(QStringLiteral("tb_Recurso"));
    recursos_->setSql(QStringLiteral("SELECT * FROM RECURSO ORDER BY NOME ASC"));
    atividades_ = std::make_unique<kit::DataSet>(db);
    atividades_->setObjectName(QStringLiteral("tb_Atividade"));
    // Only activities with the kind's marker are read, so Inserir's "first activity" is the first
    // of these in the order the database returns them.
    atividades_->setSql(QStringLiteral("SELECT * FROM ATIVIDADE WHERE TIPOLANC = '%1'")
                            .arg(QString::fromLatin1(tipo_.marcaAtividade)));
    try {
        recursos_->open();
        atividades_->open();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }

    lista_ = std::make_unique<kit::DataSet>(db);
    lista_->setObjectName(QStringLiteral("tb_lancamentoL"));
    // Entries of this kind from the searched date onward, for one resource; busca sets both
    // parameters before each open.
    lista_->setSql(QStringLiteral("SELECT * FROM LANCAMENTO WHERE DATA >= :pDATA AND CDRECURSO = "
                                  ":pRECURSO AND TIPOLANC = '%1' ORDER BY DATA ASC")
                       .arg(letra(tipo_.tipoLanc)));
    // Writes go to LANCAMENTO keyed by CDLANCAMENTO, which Inserir fills from a database counter
    // before anything else.
    lista_->setUpdateTable(QStringLiteral("LANCAMENTO"), {QStringLiteral("CDLANCAMENTO")});
    // Two lookup fields on the same CDRECURSO give the grid both the resource name and the account
    // number columns.
    lista_->addLookupField(QStringLiteral("recurso"), QStringLiteral("CDRECURSO"), recursos_.get(),
                           QStringLiteral("CDRECURSO"), QStringLiteral("NOME"));
    lista_->addLookupField(QStringLiteral("conta"), QStringLiteral("CDRECURSO"), recursos_.get(),
                           QStringLiteral("CDRECURSO"), QStringLiteral("NUMCONTA"));
    lista_->setRequired(QStringLiteral("CDLANCAMENTO"));

    binder_ = new kit::FieldBinder(lista_.get(), this);
    monta();
    // From here on every state change of the list re-runs atualiza; the direct call sets the first
    // state, with nothing editable and no row button on until a search.
    connect(lista_.get(), &kit::DataSet::stateChanged, this, &TFrmMovimentoBancario::atualiza);
    atualiza();
    // Filtering the whole application lets Enter be caught in any child editor; the destructor
    // removes the filter.
    qApp->installEventFilter(this);
}

TFrmMovimentoBancario::~TFrmMovimentoBancario() {
    qApp->removeEventFilter(this);
    // Deleted by hand because, as a child widget, the grid would otherwise be destroyed by the
    // QWidget base only after the unique_ptr members, the list among them, are gone.
    delete grade_;  // before the list it shows
    grade_ = nullptr;
}

void TFrmMovimentoBancario::monta() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);

    auto* titulo = aparencia::titulo(this, QString::fromUtf8(tipo_.titulo));
    root->addWidget(titulo);

    // The search.
    consulta_ = new QGroupBox(QStringLiteral("CONSULTA"), this);
    consulta_->setObjectName(QStringLiteral("GroupBox_Consulta"));
    auto* cl = new QGridLayout(consulta_);
    dataConsulta_ = new kit::DateEdit(consulta_);
    dataConsulta_->setObjectName(QStringLiteral("edit_DataConsulta"));
    dataConsulta_->setMaximumWidth(110);
    recursoConsulta_ = caixaRecurso(recursos_.get(), consulta_, "edit_RecursoConsulta");
    auto* ld = new QLabel(QStringLiteral("DATA"), consulta_);
    auto* lr = new QLabel(QStringLiteral("RECURSO"), consulta_);
    kit::FieldBinder::label(ld, dataConsulta_);
    kit::FieldBinder::label(lr, recursoConsulta_);
    QPushButton* localizar =
        kit::commandButton(consulta_, "Localizar", QStringLiteral("Localizar"),
                           QStringLiteral("Localiza recursos com a data maior ou igual a data "
                                          "informada"));
    localizar->setFocusPolicy(Qt::StrongFocus);
    connect(localizar, &QPushButton::clicked, this, &TFrmMovimentoBancario::Localizar);
    cl->addWidget(ld, 0, 0);
    cl->addWidget(dataConsulta_, 1, 0);
    cl->addWidget(lr, 0, 1);
    cl->addWidget(recursoConsulta_, 1, 1);
    cl->addWidget(localizar, 1, 2);
    cl->setColumnStretch(3, 1);
    root->addWidget(consulta_);

    // The entry being typed.
    auto* dados = new QFrame(this);
    dados->setObjectName(QStringLiteral("Pn_Dados"));
    dados->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    dados_ = dados;
    auto* dl = new QGridLayout(dados);
    recurso_ = caixaRecurso(recursos_.get(), dados, "edit_RECURSO");
    data_ = new kit::DateEdit(dados);
    data_->setObjectName(QStringLiteral("edit_DATA"));
    data_->setMaximumWidth(110);
    valor_ = new kit::MoneyEdit(dados);
    valor_->setObjectName(QStringLiteral("edit_VALOR"));
    // Wide enough for the largest amount in this format, plus room for the frame.
    valor_->setMinimumWidth(
        valor_->fontMetrics().horizontalAdvance(QStringLiteral("R$ 9.999.999.999.999,99")) + 24);
    historico_ = new kit::TextEdit(50, true, dados);
    historico_->setObjectName(QStringLiteral("edit_DESCRICAO"));
    kit::fitWidth(historico_, kit::longestText(50));
    // Labels go above their boxes, side by side in this order; the column after the last one
    // stretches, so the fields stay at the left.
    const struct {
        const QString texto;
        QWidget* caixa;
    } campos[] = {{QString::fromUtf8(tipo_.rotuloRecurso), recurso_},
                  {QStringLiteral("DT LANÇAMENTO"), data_},
                  {QString::fromUtf8(tipo_.rotuloValor), valor_},
                  {QStringLiteral("HISTÓRICO"), historico_}};
    int coluna = 0;
    for (const auto& c : campos) {
        auto* l = new QLabel(c.texto, dados);
        kit::FieldBinder::label(l, c.caixa);
        dl->addWidget(l, 0, coluna);
        dl->addWidget(c.caixa, 1, coluna);
        ++coluna;
    }
    dl->setColumnStretch(coluna, 1);
    root->addWidget(dados);
    // Each box is tied to a field of the list's current row; Gravar calls commit to copy the boxes
    // into the row before it checks the fields.
    binder_->bindLookup(recurso_, QStringLiteral("CDRECURSO"));
    binder_->bindDate(data_, QStringLiteral("DATA"));
    binder_->bindMoney(valor_, QStringLiteral("VALOR"));
    binder_->bindText(historico_, QStringLiteral("DESCRICAO"));
    setTabOrder(recurso_, data_);
    setTabOrder(data_, valor_);
    setTabOrder(valor_, historico_);

    // The list.
    grade_ = new kit::DataGrid(
        lista_.get(),
        {kit::GridColumn("DATA", "DT LANÇAMENTO", 12),
         kit::GridColumn("DESCRICAO", "HISTORICO", 40),
         kit::GridColumn("VALOR", "VALOR", 16).asMoney(QStringLiteral("R$ #,##0.00")),
         kit::GridColumn("conta", "Nº CONTA CORRENTE", 14),
         kit::GridColumn("recurso", QString::fromUtf8(tipo_.colunaRecurso), 30)},
        this);
    grade_->setObjectName(QStringLiteral("DBGrid_Lancamentos"));
    grade_->setAccessibleName(QString::fromUtf8(tipo_.titulo));
    root->addWidget(grade_, 1);

    // The button bar.
    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("Pn_Botoes"));
    auto* bl = new QHBoxLayout(barra);
    bl->setContentsMargins(0, 0, 0, 0);
    // Each bar button is a named command button with a tooltip, a standard icon and a slot of this
    // class, and is added to the bar in call order.
    const auto botao = [&](const char* nome, const char* dica,
                           void (TFrmMovimentoBancario::*acao)(), QStyle::StandardPixmap icone) {
        QPushButton* b =
            kit::commandButton(barra, nome, QString::fromLatin1(nome), QString::fromUtf8(dica));
        b->setIcon(style()->standardIcon(icone));
        b->setFocusPolicy(Qt::StrongFocus);  // reached with Tab, pressed with Enter
        connect(b, &QPushButton::clicked, this, acao);
        bl->addWidget(b);
        return b;
    };
    inserir_ = botao("Inserir", "Pemite inserir um novo registro", &TFrmMovimentoBancario::Inserir,
                     QStyle::SP_FileDialogNewFolder);
    alterar_ = botao("Alterar", "Pemite alterar o registro selecionado no momento",
                     &TFrmMovimentoBancario::Alterar, QStyle::SP_FileDialogDetailedView);
    deletar_ = botao("Deletar", "Apaga o registro atual", &TFrmMovimentoBancario::Deletar,
                     QStyle::SP_TrashIcon);
    gravar_ = botao("Gravar", "Grava as alterações feitas neste banco de dados",
                    &TFrmMovimentoBancario::Gravar, QStyle::SP_DialogSaveButton);
    cancelar_ = botao("Cancelar", "Cancela as alterações feitas neste registro",
                      &TFrmMovimentoBancario::Cancelar, QStyle::SP_DialogCancelButton);
    QPushButton* sair = kit::commandButton(barra, "Sair", QStringLiteral("Sair"),
                                           QStringLiteral("Fecha esta janela de cadastro"));
    sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    sair->setFocusPolicy(Qt::StrongFocus);
    // Sair goes through closeEvent, so an entry being typed is dropped only after the operator
    // agrees.
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    bl->addWidget(sair);
    bl->addStretch();
    root->addWidget(barra);
    resize(760, 520);
    dataConsulta_->setFocus();
}

// While a row is being edited only the data panel, Gravar and Cancelar work; otherwise the search,
// the grid and the row buttons that podeInserir_ and podeAlterar_ allow. Example: after the first
// search that finds no rows, podeInserir_ is true and podeAlterar_ false, so only Inserir is on.
void TFrmMovimentoBancario::atualiza() {
    const bool editando = lista_->isEditing();
    dados_->setEnabled(editando);
    consulta_->setEnabled(!editando);
    grade_->setEnabled(!editando);
    inserir_->setEnabled(!editando && podeInserir_);
    alterar_->setEnabled(!editando && podeAlterar_);
    deletar_->setEnabled(!editando && podeAlterar_);
    gravar_->setEnabled(editando);
    cancelar_->setEnabled(editando);
    // Never left on a control that was just turned off.
    QWidget* focus = QApplication::focusWidget();
    // Focus moves only when it sits inside this window on a control that can no longer take it: to
    // the entry's resource while editing, else to the grid, or to the search date when the list is
    // empty.
    if (focus && isAncestorOf(focus) && !kit::EditState::canTakeFocus(focus))
        kit::EditState::placeFocus(
            this, editando ? static_cast<QWidget*>(recurso_)
                           : (lista_->isEmpty() ? static_cast<QWidget*>(dataConsulta_) : grade_));
}

// Closes and reopens the list with the values the search boxes show now, which may differ from the
// last search; returns false, after showing the error, when the database refused.
bool TFrmMovimentoBancario::busca() {
    try {
        lista_->close();
        lista_->setParam(QStringLiteral("pDATA"), dataConsulta_->date());
        lista_->setParam(QStringLiteral("pRECURSO"), recursoConsulta_->value());
        lista_->open();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        return false;
    }
    return true;
}

void TFrmMovimentoBancario::Localizar() {
    // A search would close the list under the row being typed, so none runs while editing.
    if (lista_->isEditing())
        return;
    if (!dataConsulta_->isAcceptable()) {
        kit::messages().warning(
            QStringLiteral("A data \"%1\" não é uma data válida!").arg(dataConsulta_->text()));
        kit::EditState::placeFocus(this, dataConsulta_);
        return;
    }
    // Both date and resource are needed. For kinds with inserirSemBusca, Inserir is turned on
    // anyway, but Inserir still refuses while the list has never been opened.
    if (dataConsulta_->isEmpty() || recursoConsulta_->value().isNull()) {
        kit::messages().information(QStringLiteral(" Digite a data e o recurso "));
        if (tipo_.inserirSemBusca)
            podeInserir_ = true;
        atualiza();
        kit::EditState::placeFocus(this, dataConsulta_->isEmpty()
                                             ? static_cast<QWidget*>(dataConsulta_)
                                             : recursoConsulta_);
        return;
    }
    if (!busca())
        return;
    // Inserir stays on once a search worked. podeAlterar_ is set here and after saves or cancels
    // and never cleared, so Alterar and Deletar check for an empty list themselves.
    podeInserir_ = true;
    if (!lista_->isEmpty())
        podeAlterar_ = true;
    atualiza();
    kit::EditState::placeFocus(this, lista_->isEmpty() ? static_cast<QWidget*>(inserir_) : grade_);
}

void TFrmMovimentoBancario::Inserir() {
    if (lista_->isEditing())
        return;
    if (!lista_->isActive()) {
        kit::messages().information(QStringLiteral("Escolha o Recurso "));
        return;
    }
    // The code first: when the database cannot give one, nothing changes.
    const std::optional<int> codigo = ctx_.NovoCodigo(QStringLiteral("INCREMENTA_CD_LANCAMENTO"));
    if (!codigo)
        return;
    kit::DataSet& ds = *lista_;
    ds.append();
    ds.setValue(QStringLiteral("CDLANCAMENTO"), *codigo);
    ds.setValue(QStringLiteral("CDUSUARIO"), ctx_.CdUsuarioAtual());
    // The resource the search box shows (the one searched, unless changed since).
    const QVariant recurso = recursoConsulta_->value().isNull()
                                 ? lista_->param(QStringLiteral("pRECURSO"))
                                 : recursoConsulta_->value();
    ds.setValue(QStringLiteral("CDRECURSO"), recurso);
    ds.setValue(QStringLiteral("TIPO"), letra(tipo_.tipo));
    ds.setValue(QStringLiteral("TIPOLANC"), letra(tipo_.tipoLanc));
    // A new entry starts dated today with a zero value, so Gravar refuses it until a positive
    // amount is typed.
    ds.setValue(QStringLiteral("DATA"), QDate::currentDate());
    ds.setValue(QStringLiteral("VALOR"), QVariant::fromValue(kit::Money()));
    // The first activity of the screen's kind; with none classified, the entry has no
    // activity (a code that names no activity would be refused by the database).
    if (tipo_.atividadeNova && atividades_->isActive() && !atividades_->isEmpty())
        ds.setValue(QStringLiteral("CDATIVIDADE"),
                    atividades_->valueAt(0, QStringLiteral("CDATIVIDADE")));
    // Typing starts at the resource box, which already holds the searched resource.
    kit::EditState::placeFocus(this, recurso_);
}

void TFrmMovimentoBancario::Alterar() {
    if (lista_->isEditing())
        return;
    if (!lista_->isActive() || lista_->isEmpty()) {
        kit::messages().error(QStringLiteral("Banco de dados vazio!"));
        return;
    }
    // edit changes the list's state, and atualiza, through stateChanged, turns on the data panel
    // and turns off the grid and search.
    lista_->edit();
    kit::EditState::placeFocus(this, recurso_);
}

void TFrmMovimentoBancario::Deletar() {
    if (lista_->isEditing())
        return;
    if (!lista_->isActive() || lista_->isEmpty()) {
        kit::messages().error(QStringLiteral("O Banco de Dados está vazio !!!"));
        return;
    }
    if (!kit::messages().confirm(QStringLiteral("Deseja realmente deletar o registro ???")))
        return;
    lista_->remove();
    // A delete that could not be written leaves the entry in the list.
    if (!AplicaAtualizacoes(*lista_) && lista_->hasPendingChanges())
        lista_->cancelUpdates();
    // The list is read again whether or not the delete was written, so it shows what the database
    // holds.
    busca();
    atualiza();
    kit::EditState::placeFocus(this, lista_->isEmpty() ? static_cast<QWidget*>(inserir_) : grade_);
}

void TFrmMovimentoBancario::Gravar() {
    kit::DataSet& ds = *lista_;
    // When commit returns false, nothing is checked or posted and the row stays in edit.
    if (!ds.isEditing() || !binder_->commit())
        return;
    // The search box's resource is required as well, because the list is read again with it after
    // the save.
    if (ds.isNull(QStringLiteral("DATA")) || ds.isNull(QStringLiteral("VALOR")) ||
        ds.isNull(QStringLiteral("CDRECURSO")) || recursoConsulta_->value().isNull()) {
        ctx_.AvisoCamposObrigatorios(QStringLiteral("Data, Valor, Recurso"));
        kit::EditState::placeFocus(this, data_);
        return;
    }
    // A movement of no money, or of less than none, is not one.
    if (ds.value(QStringLiteral("VALOR")).value<kit::Money>() <= kit::Money()) {
        kit::messages().warning(QStringLiteral("O valor deve ser maior que zero!"));
        kit::EditState::placeFocus(this, valor_);
        return;
    }
    try {
        // Every entry saved here, new or edited, is marked as not launched before it is posted.
        ds.setValue(QStringLiteral("LANCADO"), QStringLiteral("N"));
        // A refused post leaves the row in edit, and the operator sees the reason.
        ds.post();
    } catch (const kit::DataSetError& e) {
        kit::messages().warning(e.message());
        return;
    }
    // The key is read before the write, to find the saved entry again in the list that busca
    // reopens.
    const QVariant codigo = ds.value(QStringLiteral("CDLANCAMENTO"));
    if (!AplicaAtualizacoes(ds)) {
        // Not written. When what was typed is still there, back to editing it, so that
        // it can be saved again or cancelled; otherwise it was dropped (the message
        // said why) and the list is read again.
        if (ds.hasPendingChanges()) {
            ds.edit();
            kit::EditState::placeFocus(this, data_);
            return;
        }
        busca();
        atualiza();
        return;
    }
    // A written save turns on Inserir, Alterar and Deletar, whatever the last search found.
    podeInserir_ = podeAlterar_ = true;
    busca();
    // The list on the entry just saved (when the search still lists it).
    lista_->locate(QStringLiteral("CDLANCAMENTO"), codigo);
    atualiza();
    kit::EditState::placeFocus(this, grade_);
}

void TFrmMovimentoBancario::Cancelar() {
    kit::DataSet& ds = *lista_;
    if (!ds.isEditing())
        return;
    // Ending the edit alone keeps any earlier post whose write failed among the pending changes,
    // hence the check below.
    ds.cancel();
    if (ds.hasPendingChanges()) {
        // A save that could not be written is dropped, and what is in the database shows.
        ds.cancelUpdates();
        busca();
    }
    podeInserir_ = podeAlterar_ = true;
    atualiza();
    kit::EditState::placeFocus(this, ds.isEmpty() ? static_cast<QWidget*>(inserir_) : grade_);
}

// Runs on Enter in the history box: it asks whether to save, calls Gravar, and offers another
// entry only when the row has left edit mode.
void TFrmMovimentoBancario::perguntaGravar() {
    const auto info = kit::MessageService::Kind::Information;
    if (!kit::messages().ask(info, QStringLiteral("GRAVAR ?")))
        return;
    Gravar();
    if (lista_->isEditing())  // not saved: the operator was told why
        return;
    if (kit::messages().ask(info, QStringLiteral("INSERIR OUTRO ?")))
        Inserir();
}

void TFrmMovimentoBancario::closeEvent(QCloseEvent* event) {
    // An entry being typed is thrown away only when the operator says so.
    if (lista_->isEditing()) {
        if (!kit::messages().ask(kit::MessageService::Kind::Information,
                                 kit::EditState::abandonQuestion(), true)) {
            event->ignore();
            kit::EditState::placeFocus(this, data_);
            return;
        }
        lista_->cancel();
    }
    // Pending changes here are posts that were never written; they are dropped with the window.
    if (lista_->hasPendingChanges())
        lista_->cancelUpdates();
    event->accept();
}

// Sees every event of the application, because the filter is installed on qApp. Events other than
// Enter in the history box go to kit::EditState::enterMovesFocus, with focusNextChild as the move.
bool TFrmMovimentoBancario::eventFilter(QObject* watched, QEvent* event) {
    // Enter in "HISTÓRICO" offers to save; elsewhere it moves on.
    if (watched == historico_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Enter, or the keypad one, counts; any other modifier leaves the key to the
        // history box. Returning true keeps the key from reaching the box.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            perguntaGravar();
            return true;
        }
    }
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}
