/*
 * Runs two screens. The first keeps dated notices on the TFrmManutencao pattern: aviso() describes
 * its table, grid and edit fields, and the constructor adds a grid context menu whose entries are
 * enabled only while the data set has rows. apagaAvisos removes the notices that match by date and
 * writes all of the removals in one call to AplicaAtualizacoes. The second is a dialog that lists
 * contracts due on or before today plus the configured warning days. It reads that list once, in
 * its constructor. mostraSeHouver builds it on the stack and shows it modally only when the query
 * returned rows.
 */
#include "screens/commitments/UCadAviso.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/edit/editstate.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "reports/UAparencia.h"

namespace {

using Kind = TFrmManutencao::FieldKind;

// Builds the description handed to the base constructor. Each grid entry gives the column, heading
// and width. Each field gives the caption, the column and the editor kind.
TFrmManutencao::Definition aviso() {
    TFrmManutencao::Definition d;
    d.objectName = QStringLiteral("FrmCadAviso");
    d.caption = QStringLiteral("Manutenção de Avisos");
    d.sql = QStringLiteral("SELECT * FROM AVISO ORDER BY DATA");
    d.codeColumn = QStringLiteral("CDAVISO");
    d.maxSql = QStringLiteral("select max(CDAVISO) as MAXID from AVISO");
    d.grid = {{"DATA", "DATA", 12}, {"DESCRICAO", "DESCRIÇÃO", 70}, {"VALOR", "VALOR", 16}};
    // Index 2 is the VALOR column, so reordering d.grid means moving this index as well.
    d.grid[2].format = QStringLiteral("R$ #,##0.00");
    d.fields = {{"DATA", "DATA", Kind::Date},
                {"DESCRIÇÃO", "DESCRICAO", Kind::Text},
                {"VALOR", "VALOR", Kind::Money}};
    d.focusColumn = QStringLiteral("DATA");
    // This is the text podeGravar passes to AvisoCamposObrigatorios when DATA or DESCRICAO is
    // missing.
    d.requiredList = QStringLiteral("Data, Descrição");
    return d;
}

}  // namespace

TFrmCadAviso::TFrmCadAviso(Contexto& contexto, QWidget* parent)
    : TFrmManutencao(contexto, aviso(), nullptr, parent) {
    setProperty("topicoAjuda", 700);
    setProperty("abreMaximizada", true);
    dataSet().setObjectName(QStringLiteral("Tb_Aviso"));
    // The notice's text whole in its box.
    if (QWidget* texto = editor(QStringLiteral("DESCRICAO")))
        texto->setMinimumWidth(texto->fontMetrics().averageCharWidth() * 72);
    kit::DataGrid* g = grade();
    g->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each menu entry is described by an object name, a visible caption and the action it runs.
    // Each lambda captures this, and the connection below ties it to the form's lifetime.
    const struct {
        const char* nome;
        const char* texto;
        std::function<void()> acao;
    } itens[] = {
        {"ApagarEsteAviso", "Apagar este aviso           ", [this] { Deletar(); }},
        {"ApagarAvisosHoje", "Apagar avisos de hoje", [this] { apagaAvisos(Quais::Hoje); }},
        {"ApagarAvisosAntecedentes", "Apagar avisos de datas antecedentes  ",
         [this] { apagaAvisos(Quais::Antecedentes); }},
        {"ApagarTodosAvisos", "Apagar todo os avisos", [this] { apagaAvisos(Quais::Todos); }},
    };
    for (const auto& item : itens) {
        // menu_ is empty only before the first entry is appended. A separator therefore goes
        // between entries and not before the first one, so four entries get three separators.
        if (!menu_.isEmpty()) {
            auto* divisor = new QAction(g);
            divisor->setSeparator(true);
            g->addAction(divisor);
        }
        auto* a = new QAction(QString::fromUtf8(item.texto), g);
        a->setObjectName(QString::fromLatin1(item.nome));
        connect(a, &QAction::triggered, this, item.acao);
        g->addAction(a);
        // menu_ holds only the real actions, not the separators, so atualizaMenu enables or
        // disables just these.
        menu_ << a;
    }
    // Both a reopen (rowsReset) and a move (currentChanged) can turn the data set empty or
    // non-empty. The menu state is recomputed on each.
    for (auto sinal : {&kit::DataSet::rowsReset, &kit::DataSet::currentChanged})
        connect(&dataSet(), sinal, this, &TFrmCadAviso::atualizaMenu);
    // Sets the starting state, because no signal has fired yet at this point.
    atualizaMenu();
    // A new notice starts at its date; a notice changed, at its text.
    estado().setEditFocus([this]() -> QWidget* {
        // This is evaluated each time editing begins, so the choice follows the data set's state
        // at that moment rather than at construction.
        return editor(dataSet().state() == kit::DataSet::State::Insert
                          ? QStringLiteral("DATA")
                          : QStringLiteral("DESCRICAO"));
    });
    // F5 shows the edit page first, then edits the notice.
    estado().setKeyAction(Qt::Key_F5, [this] {
        mostraCadastro();
        // Alterar runs only if switching pages actually made the edit page visible.
        if (cadastroVisivel())
            Alterar();  // with no notice, says so
    });
    mostraConsulta();
}

bool TFrmCadAviso::temAvisos() {
    // Counts the records the data set currently holds, so a closed or empty set gives false.
    return dataSet().recordCount() > 0;
}

void TFrmCadAviso::atualizaMenu() {
    // All four entries, including the single-row delete, are disabled while the set is closed or
    // empty.
    const bool algum = dataSet().isActive() && !dataSet().isEmpty();
    for (QAction* a : std::as_const(menu_)) a->setEnabled(algum);
}

void TFrmCadAviso::valoresIniciais() {
    // Because a new notice starts with today's date, the DATA check in podeGravar fails only if
    // the user clears it.
    dataSet().setValue(QStringLiteral("DATA"), QDate::currentDate());
}

bool TFrmCadAviso::podeGravar() {
    kit::DataSet& d = dataSet();
    // A description made only of spaces counts as missing. Focus goes to DATA even when only the
    // description is missing.
    if (d.isNull(QStringLiteral("DATA")) ||
        d.text(QStringLiteral("DESCRICAO")).trimmed().isEmpty()) {
        contexto().AvisoCamposObrigatorios(definition().requiredList);
        kit::EditState::placeFocus(this, editor(QStringLiteral("DATA")));
        return false;
    }
    return true;
}

void TFrmCadAviso::apagaAvisos(Quais quais) {
    kit::DataSet& d = dataSet();
    // Returns silently on a closed or empty list, or while a row is being edited, so pending edits
    // are never mixed into the bulk delete.
    if (!d.isActive() || d.isEmpty() || EmEdicao(d))
        return;
    const QString pergunta =
        quais == Quais::Hoje ? QStringLiteral("Deseja realmente deletar os avisos de Hoje ???")
        : quais == Quais::Antecedentes
            ? QStringLiteral("Deseja realmente deletar os Avisoso Antecedentes ???")
            : QStringLiteral("Deseja realmente deletar TODOS OS AVISOS ???");
    if (!kit::messages().confirm(pergunta))
        return;
    const QDate hoje = QDate::currentDate();
    const auto apaga = [&](const QVariant& quando) {
        if (quais == Quais::Todos)
            return true;
        const QDate dia = quando.toDate();
        return quais == Quais::Hoje ? dia == hoje : (dia.isValid() && dia < hoje);
    };
    // Every matching notice goes in one transaction: all of them or none.
    d.first();
    // After remove the loop does not call next, so the row now at the current index is the next
    // one tested. The bounds checks end the loop once every row is gone or the index leaves the
    // list.
    while (d.recordCount() > 0 && d.currentIndex() >= 0 && d.currentIndex() < d.recordCount()) {
        if (apaga(d.value(QStringLiteral("DATA")))) {
            d.remove();
            continue;
        }
        // At the last row next would not advance, so without this break the loop would keep
        // re-testing the same kept row.
        if (d.eof())
            break;
        d.next();
    }
    // Nothing matched, so nothing is written and focus stays where it was.
    if (!d.hasPendingChanges())
        return;
    // Refused, nothing is deleted and the list is as it was read.
    if (!AplicaAtualizacoes(d) && d.hasPendingChanges())
        d.cancelUpdates();
    // Focus returns to the grid whether the write succeeded or was undone.
    kit::EditState::placeFocus(this, grade());
}

// ---------------------------------------------------------------------------------

TFrmAvisoAtraso::TFrmAvisoAtraso(Contexto& contexto, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmAvisoAtraso"));
    setWindowTitle(QStringLiteral("Aviso de Contratos a Vencer"));
    setWindowFlag(Qt::Tool);
    setProperty("topicoAjuda", 700);
    auto* root = new QVBoxLayout(this);
    root->addWidget(aparencia::titulo(this, QStringLiteral("Aviso de Contratos a Vencer")));
    // The warning days come from the current row of tb_geral's DIAS_AVISAVENC. A closed or empty
    // table, or a null value, gives 0 days, so the limit is today.
    const QVariant dias = contexto.tb_geral().isActive() && !contexto.tb_geral().isEmpty()
                              ? contexto.tb_geral().value(QStringLiteral("DIAS_AVISAVENC"))
                              : QVariant();
    // With 15 days and today as the 1st, the limit is the 16th. A contract due on the 16th is
    // listed. Overdue contracts are also listed, because the query has no lower bound.
    limite_ = QDate::currentDate().addDays(dias.isNull() ? 0 : dias.toInt());
    lista_ = std::make_unique<kit::DataSet>(&contexto.DB_ZEL());
    lista_->setObjectName(QStringLiteral("qry_relgeral1"));
    lista_->setSql(QStringLiteral(
        "select F.NOME AS FORNECEDOR, C.NUMLICITACAO, C.NUMCONTRATO, C.TIPOLICITACAO, "
        "C.DTCONTRATO, C.VENCIMENTO, C.HISTORICO, M.DESCRICAO AS MODALIDADE from CONTRATO C "
        "LEFT JOIN FORNECEDOR F ON (C.cdfornecedor = F.cdfornecedor) LEFT JOIN  MODALIDADE M ON "
        " (C.cdModalidade = M.cdModalidade) where C.VENCIMENTO <= :PDATA order by C.VENCIMENTO, "
        "C.NUMCONTRATO"));
    lista_->setParam(QStringLiteral("PDATA"), limite_);
    // A database error is reported, and the dialog is still built around a closed list.
    // mostraSeHouver then returns false without showing it.
    try {
        lista_->open();
    } catch (const fb::Error& e) {
        contexto.MostraErroBanco(e);
    }
    // The grid gets a raw pointer to the data set that lista_ owns, which is why the destructor
    // orders their deletion.
    grade_ = new kit::DataGrid(lista_.get(),
                               {{"VENCIMENTO", "VENCIMENTO", 10},
                                {"NUMCONTRATO", "Nº CONTRATO", 12},
                                {"FORNECEDOR", "FORNECEDOR", 35},
                                {"DTCONTRATO", "DATA CONT.", 10},
                                {"NUMLICITACAO", "Nº LICITACAO", 12},
                                {"MODALIDADE", "MODALIDADE", 25},
                                {"TIPOLICITACAO", "TIPO ", 20},
                                {"HISTORICO", "HISTORICO", 50}},
                               this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setAccessibleName(QStringLiteral("Contratos a vencer"));
    grade_->setReportLook();
    root->addWidget(grade_, 1);
    auto* sair = kit::commandButton(this, "Sair", QStringLiteral("&Sair"));
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(sair);
    root->addLayout(linha);
    setFixedSize(1000, 420);
    // Filters every application event while this dialog exists, so Enter can move focus. The
    // destructor removes the filter.
    qApp->installEventFilter(this);
    grade_->setFocus();
}

TFrmAvisoAtraso::~TFrmAvisoAtraso() {
    // Removes the application-wide filter first, so no event reaches a dialog that is being
    // destroyed.
    qApp->removeEventFilter(this);
    // lista_ is destroyed as a member before the QDialog base deletes its children. Without this
    // line the grid would outlive the data set it points to.
    delete grade_;  // before the list it shows
    grade_ = nullptr;
}

bool TFrmAvisoAtraso::mostraSeHouver(Contexto& contexto, QWidget* parent) {
    // The dialog lives on this stack frame. It is shown, closed and destroyed within this call.
    TFrmAvisoAtraso janela(contexto, parent);
    if (!janela.lista_->isActive() || janela.lista_->isEmpty())
        return false;
    // Over a window not shown yet (the login's main window), centred on the screen.
    if (!parent || !parent->isVisible())
        if (const QScreen* tela = QGuiApplication::primaryScreen()) {
            janela.adjustSize();
            // Moves the dialog so its centre sits on the centre of the screen's available area.
            janela.move(tela->availableGeometry().center() - janela.rect().center());
        }
    kit::showModal(janela);
    return true;
}

bool TFrmAvisoAtraso::eventFilter(QObject* watched, QEvent* event) {
    // The helper's result decides whether the event is consumed. focusNextChild is the action it
    // runs for Enter.
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}
