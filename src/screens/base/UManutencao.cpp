/*
 * The maintenance screen of one table: a consultation page with a grid and an edit page with one
 * bound box per field, driven by a kit::EditState whose commands call insere, altera, deleta,
 * grava and cancela. The constructor opens the lookup lists, then adopts an external data set or
 * builds its own with lookup fields on those lists, then creates the binder and the edit state,
 * which buildLayout needs to bind boxes and register buttons. The commands check EmEdicao and call
 * virtual hooks that a derived screen overrides. Tab changes, tab-bar clicks and keys, and closing
 * all ask before unsaved edits are lost. An application-wide event filter turns Enter into the
 * next box and passes other keys to the edit state.
 */
#include "screens/base/UManutencao.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/ui/widgets/captionlabel.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"

namespace {

using Command = kit::EditState::Command;

}  // namespace

// The order of steps matters here: the lookup lists must exist before the main data set so that
// addLookupField can point at them. The binder and edit state must exist before buildLayout, which
// binds every editor and adds buttons to the state.
TFrmManutencao::TFrmManutencao(Contexto& contexto, Definition definition, kit::DataSet* external,
                               QWidget* parent)
    : QWidget(parent), ctx_(contexto), def_(std::move(definition)) {
    setObjectName(def_.objectName);
    setWindowTitle(def_.caption);
    for (const Field& f : def_.fields) {
        // Only Lookup fields get a list. Each list is its own data set on the same database and is
        // opened at once. lookupLists_ owns it, while lookups_ holds a plain pointer keyed by the
        // upper-cased column, so "cdAtividade" is found as "CDATIVIDADE".
        if (f.kind != FieldKind::Lookup)
            continue;
        auto list = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
        list->setObjectName(QStringLiteral("tb_") + f.column);
        list->setSql(f.lookup.sql);
        list->open();
        lookups_.insert(f.column.toUpper(), list.get());
        lookupLists_.push_back(std::move(list));
    }
    // A data set that is passed in is not owned. It is only opened if inactive, and closeEvent
    // leaves it open.
    if (external) {
        ds_ = external;
        if (!ds_->isActive())
            ds_->open();
    } else {
        own_ = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
        own_->setObjectName(QStringLiteral("Tb_Principal"));
        own_->setSql(def_.sql);
        // Each LookupField is matched to its Lookup field by a case-insensitive column compare. A
        // LookupField whose listColumn matches no Lookup field adds nothing.
        for (const LookupField& l : def_.lookupFields)
            for (const Field& f : def_.fields)
                if (f.kind == FieldKind::Lookup &&
                    f.column.compare(l.listColumn, Qt::CaseInsensitive) == 0)
                    own_->addLookupField(l.name, l.keyField, lookups_.value(f.column.toUpper()),
                                         f.lookup.keyField, l.displayField);
        // The data set is opened only after its lookup fields are added.
        own_->open();
        ds_ = own_.get();
    }
    binder_ = new kit::FieldBinder(ds_, this);
    state_ = new kit::EditState(ds_, this);
    buildLayout();
    // Moving to another row, reloading the rows or changing the edit state all refresh what a
    // derived screen shows beyond the boxes.
    connect(ds_, &kit::DataSet::currentChanged, this, [this] { mostraValoresExtras(); });
    connect(ds_, &kit::DataSet::rowsReset, this, [this] { mostraValoresExtras(); });
    connect(ds_, &kit::DataSet::stateChanged, this, [this] { mostraValoresExtras(); });

    state_->setDataPanel(dataPanel_);
    // The list does not move under a row being edited.
    if (grid_)
        state_->addBrowseWidget(grid_);
    // The first box focused on editing is focusColumn or, when that is empty, requiredColumn. A
    // name with no editor gives null.
    state_->setEditFocus([this] {
        return editors_.value(
            (def_.focusColumn.isEmpty() ? def_.requiredColumn : def_.focusColumn).toUpper());
    });
    state_->setBrowseFocus([this]() -> QVector<QWidget*> { return {grid_, pages_->tabBar()}; });
    state_->setAction(Command::Insert, [this] { insere(); });
    state_->setAction(Command::Edit, [this] { altera(); });
    state_->setAction(Command::Delete, [this] { deleta(); });
    state_->setAction(Command::Save, [this] { grava(); });
    state_->setAction(Command::Cancel, [this] { cancela(); });
    state_->setAction(Command::First, [this] { ds_->first(); });
    state_->setAction(Command::Prior, [this] { ds_->prior(); });
    state_->setAction(Command::Next, [this] { ds_->next(); });
    state_->setAction(Command::Last, [this] { ds_->last(); });
    state_->setAction(Command::Close, [this] { close(); });
    // Opening state: save, cancel and movement off until the first save or cancel.
    state_->setOpening(true);
    state_->update();
    // The first row is loaded into the boxes only after the state has been set up.
    mostraRegistro();
    // The filter is installed on the whole application, so key presses in any child box reach
    // eventFilter. It has to be removed in the destructor.
    qApp->installEventFilter(this);
}

TFrmManutencao::~TFrmManutencao() {
    qApp->removeEventFilter(this);
}

// Builds one editor per field kind, parented to the data panel and bound to its column through the
// binder. The Picture label is not bound; it is only a framed area of at least 160 by 120.
QWidget* TFrmManutencao::makeEditor(const Field& f) {
    switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::TextKeepCase: {
            // The length comes from the data set's field, or 0 when the column is absent. The
            // second flag is true only for Text, which is all that separates it from TextKeepCase.
            const int len = ds_->hasField(f.column) ? ds_->field(f.column).length : 0;
            auto* box = new kit::TextEdit(len, f.kind == FieldKind::Text, dataPanel_);
            binder_->bindText(box, f.column);
            return box;
        }
        case FieldKind::Integer: {
            // Integer boxes take nine digits.
            auto* box = new kit::IntegerEdit(9, dataPanel_);
            binder_->bindInteger(box, f.column);
            return box;
        }
        case FieldKind::Date: {
            auto* box = new kit::DateEdit(dataPanel_);
            binder_->bindDate(box, f.column);
            return box;
        }
        case FieldKind::Money: {
            auto* box = new kit::MoneyEdit(dataPanel_);
            binder_->bindMoney(box, f.column);
            return box;
        }
        case FieldKind::Mask: {
            auto* box = new kit::MaskEdit(f.mask, dataPanel_);
            binder_->bindMask(box, f.column);
            return box;
        }
        case FieldKind::Choice: {
            auto* box = new QComboBox(dataPanel_);
            binder_->bindChoice(box, f.column, f.choices);
            return box;
        }
        case FieldKind::Lookup: {
            auto* box = new kit::LookupCombo(lookups_.value(f.column.toUpper()), f.lookup.keyField,
                                             f.lookup.displayField, dataPanel_);
            box->setDialogTitle(f.lookup.title);
            if (!f.lookup.columns.isEmpty())
                box->setDialogColumns(f.lookup.columns);
            // An explicit clearable of 1 or 0 wins. With the default of -1, the box is clearable
            // unless its column is the required one, compared without regard to case.
            box->setClearable(
                f.clearable >= 0 ? f.clearable == 1
                                 : f.column.compare(def_.requiredColumn, Qt::CaseInsensitive) != 0);
            binder_->bindLookup(box, f.column);
            return box;
        }
        case FieldKind::Memo: {
            const int len = ds_->hasField(f.column) ? ds_->field(f.column).length : 0;
            auto* box = new kit::MemoEdit(len, true, dataPanel_);
            binder_->bindMemo(box, f.column);
            return box;
        }
        case FieldKind::Check: {
            auto* box = new QCheckBox(dataPanel_);
            binder_->bindCheck(box, f.column);
            return box;
        }
        case FieldKind::Picture: {
            auto* picture = new QLabel(dataPanel_);
            picture->setMinimumSize(160, 120);
            picture->setFrameStyle(QFrame::Sunken | QFrame::Panel);
            picture->setAlignment(Qt::AlignCenter);
            return picture;
        }
    }
    return nullptr;
}

// Lays out the caption labels, the optional consultation page and the edit page with grouped or
// lined-up boxes and the navigator. It also wires the guard that runs after a tab change.
void TFrmManutencao::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    auto* labels = new QHBoxLayout;
    if (def_.consultation) {
        auto* c = new kit::CaptionLabel(
            QStringLiteral("Consulta"), [this] { mostraConsulta(); }, this);
        c->setObjectName(QStringLiteral("txtConsulta"));
        labels->addWidget(c);
    }
    // This is only set when the consultation label was added; that label is then the first item of
    // the row.
    txtConsulta_ = labels->count() > 0 ? labels->itemAt(0)->widget() : nullptr;
    auto* k = new kit::CaptionLabel(
        def_.cadastroCaption, [this] { mostraCadastro(); }, this);
    k->setObjectName(QStringLiteral("txtCadastro"));
    labels->addWidget(k);
    labels->addStretch();
    root->addLayout(labels);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(pages_);

    if (def_.consultation) {
        consultaTab_ = new QWidget(pages_);
        consultaTab_->setObjectName(QStringLiteral("TabSheet_Consulta"));
        auto* cl = new QVBoxLayout(consultaTab_);
        consultaLayout_ = cl;
        consultaTop_ = new QFrame(consultaTab_);
        consultaTop_->setObjectName(QStringLiteral("Painel_Consulta1"));
        auto* tl = new QHBoxLayout(consultaTop_);
        tl->setContentsMargins(2, 2, 2, 2);
        // These buttons are registered with the edit state, so their commands run through it like
        // the navigator's.
        if (def_.consultaPadrao) {
            auto* adicionar = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                              QStringLiteral("&Inserir"), consultaTop_);
            adicionar->setObjectName(QStringLiteral("Adicionar"));
            adicionar->setToolTip(QStringLiteral("Pemite inserir um novo registro"));
            state_->addButton(Command::Insert, adicionar);
            auto* abandonar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                              QStringLiteral("&Sair"), consultaTop_);
            abandonar->setObjectName(QStringLiteral("Abandonar"));
            abandonar->setToolTip(QStringLiteral("Fecha esta janela de cadastro"));
            state_->addButton(Command::Close, abandonar);
            tl->addWidget(adicionar);
            tl->addWidget(abandonar);
            tl->addStretch();
        }
        cl->addWidget(consultaTop_);
        if (!def_.grid.isEmpty()) {
            // A grid is built only when grid columns are defined; otherwise grid_ stays null.
            grid_ = new kit::DataGrid(ds_, def_.grid, consultaTab_);
            grid_->setObjectName(QStringLiteral("wwDBGrid1"));
            grid_->setAccessibleName(def_.caption);
            // A double click is ignored while a row is being edited. Otherwise it opens the edit
            // page and starts editing the current row.
            connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
                if (EmEdicao(*ds_))
                    return;
                mostraCadastro();
                state_->run(Command::Edit);
            });
            cl->addWidget(grid_, 1);
        }
        pages_->addTab(consultaTab_, QStringLiteral("Consulta   "));
    }

    cadastroTab_ = new QWidget(pages_);
    cadastroTab_->setObjectName(QStringLiteral("TabSheet_Manutencao"));
    auto* ml = new QVBoxLayout(cadastroTab_);
    dataPanel_ = new QFrame(cadastroTab_);
    dataPanel_->setObjectName(QStringLiteral("Painel_Dados"));
    dataPanel_->setAutoFillBackground(true);
    QPalette pp = dataPanel_->palette();
    pp.setColor(QPalette::Window, kit::DataGrid::bodyColour());  // light blue
    dataPanel_->setPalette(pp);
    dataPanel_->setFrameStyle(QFrame::StyledPanel);
    auto* form = new QVBoxLayout(dataPanel_);
    QHash<QString, QFormLayout*> groups;
    QHBoxLayout* line = nullptr;
    for (const Field& f : def_.fields) {
        QWidget* editor = makeEditor(f);
        editor->setObjectName(QStringLiteral("edit_") + f.column);
        // Boxes as wide as what they hold.
        const int charWidth = editor->fontMetrics().horizontalAdvance(QLatin1Char('N'));
        if (auto* money = qobject_cast<kit::MoneyEdit*>(editor)) {
            // Money boxes get a fixed width: the sample amount plus 24 pixels of padding.
            money->setFixedWidth(
                money->fontMetrics().horizontalAdvance(QStringLiteral("R$ 9.999.999.999.999,99")) +
                24);
        } else if (auto* le = qobject_cast<QLineEdit*>(editor)) {
            // Widths are counted in characters: 10 for Integer, 20 for Mask, 11 for Date, and
            // otherwise maxLength clamped to 3..60. A maxLength of 100 gives 60 and 2 gives 3. The
            // minimum stops at 12 characters, so a 40-character box ranges from 12*w+16 to
            // 40*w+16.
            const int chars = f.kind == FieldKind::Integer ? 10
                              : f.kind == FieldKind::Mask  ? 20
                              : f.kind == FieldKind::Date  ? 11
                                                           : std::clamp(le->maxLength(), 3, 60);
            le->setMaximumWidth(chars * charWidth + 16);
            le->setMinimumWidth(std::min(chars, 12) * charWidth + 16);
        } else if (f.kind == FieldKind::Lookup) {
            editor->setMinimumWidth(40 * charWidth);
        }
        // The code column is always disabled, because insere fills it.
        if (f.column.compare(def_.codeColumn, Qt::CaseInsensitive) == 0) {
            if (auto* le = qobject_cast<QLineEdit*>(editor))
                le->setReadOnly(true);
            editor->setEnabled(false);
        }
        // Read-only boxes stay enabled and readable but get no focus.
        if (f.readOnly) {
            if (auto* le = qobject_cast<QLineEdit*>(editor))
                le->setReadOnly(true);
            editor->setFocusPolicy(Qt::NoFocus);
        }
        editors_.insert(f.column.toUpper(), editor);
        // The box in a cell of its own, where a screen may put a button beside it.
        auto* cellWidget = new QWidget(dataPanel_);
        auto* cellLine = new QHBoxLayout(cellWidget);
        cellLine->setContentsMargins(0, 0, 0, 0);
        cellLine->addWidget(editor);
        // Boxes start at their labels; what is put beside a box comes right after it.
        if (f.kind != FieldKind::Memo)
            cellLine->addStretch(1);
        cells_.insert(f.column.toUpper(), cellLine);
        auto* label = new QLabel(f.label, dataPanel_);
        label->setObjectName(QStringLiteral("lbl_") + f.column);
        kit::FieldBinder::label(label, editor);
        // Grouped fields go into a QGroupBox form, created the first time its title appears. Such
        // fields ignore sameLine, and line keeps pointing at the last ungrouped row.
        if (!f.group.isEmpty()) {
            QFormLayout* g = groups.value(f.group);
            if (!g) {
                auto* box = new QGroupBox(f.group, dataPanel_);
                g = new QFormLayout(box);
                groups.insert(f.group, g);
                groupBoxes_.insert(f.group, box);
                form->addWidget(box);
            }
            g->addRow(label, cellWidget);
            continue;
        }
        // A new row starts when the field is not sameLine or no row exists yet. The first
        // ungrouped field therefore always opens one, even if it has sameLine set.
        if (!f.sameLine || !line) {
            line = new QHBoxLayout;
            form->addLayout(line);
        }
        auto* cell = new QVBoxLayout;
        cell->addWidget(label);
        cell->addWidget(cellWidget);
        line->addLayout(cell);
    }
    // A trailing stretch on each row packs its boxes to the left. Group boxes are widgets rather
    // than layouts, so they are skipped.
    for (int i = 0; i < form->count(); ++i)
        if (auto* l = qobject_cast<QHBoxLayout*>(form->itemAt(i)->layout()))
            l->addStretch();
    form->addStretch();
    ml->addWidget(dataPanel_);

    auto* navigator = new QFrame(cadastroTab_);
    navigator->setObjectName(QStringLiteral("wwDBNavigator1"));
    auto* nl = new QHBoxLayout(navigator);
    nl->setContentsMargins(2, 2, 2, 2);
    buttons_ = state_->addNavigator(navigator, nl, def_.consultation, true);
    nl->addStretch();
    ml->addWidget(navigator);
    pages_->addTab(cadastroTab_, def_.cadastroCaption + QStringLiteral("   "));

    // The tab-change guard.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        // This flag stops the handler from running again when it switches back to the edit page
        // itself.
        if (changingTab_)
            return;
        // currentChanged fires after the switch has happened. This catches switches that did not
        // come through the event filter or deixaCadastro, and either cancels the edit or moves
        // back to the edit page.
        if (pages_->widget(index) != cadastroTab_ && EmEdicao(*ds_)) {
            if (state_->confirmAbandon()) {
                cancela();
                state_->update();
            } else {
                changingTab_ = true;
                pages_->setCurrentWidget(cadastroTab_);
                changingTab_ = false;
            }
        }
    });
    // The first page is the consultation page when it exists, otherwise the edit page.
    pages_->setCurrentIndex(0);
}

// The public commands go through the edit state, as the buttons and keys do, instead of calling
// insere and the others directly.
void TFrmManutencao::Inserir() {
    state_->run(Command::Insert);
}
void TFrmManutencao::Alterar() {
    state_->run(Command::Edit);
}
void TFrmManutencao::Deletar() {
    state_->run(Command::Delete);
}
void TFrmManutencao::Gravar() {
    state_->run(Command::Save);
}
void TFrmManutencao::Cancelar() {
    state_->run(Command::Cancel);
}

void TFrmManutencao::mostraConsulta() {
    // This does nothing without a consultation page or when it is already shown. It switches only
    // if leaving the edit page is allowed.
    if (consultaTab_ && pages_->currentWidget() != consultaTab_ && deixaCadastro())
        pages_->setCurrentWidget(consultaTab_);
}

void TFrmManutencao::mostraCadastro() {
    pages_->setCurrentWidget(cadastroTab_);
}

bool TFrmManutencao::cadastroVisivel() const {
    return pages_->currentWidget() == cadastroTab_;
}

// The widget goes before a trailing stretch, so it sits right after the box. Memo cells have no
// stretch, so the widget is appended. An unknown column is ignored.
void TFrmManutencao::poeAoLado(const QString& column, QWidget* widget) {
    if (QHBoxLayout* cell = cells_.value(column.toUpper())) {
        const bool stretch = cell->count() > 0 && cell->itemAt(cell->count() - 1)->spacerItem();
        cell->insertWidget(stretch ? cell->count() - 1 : cell->count(), widget);
    }
}

// Grids are kept through QPointer, so one that is deleted becomes null in the list instead of
// dangling.
void TFrmManutencao::adicionaGradeConsulta(kit::DataGrid* grid) {
    gradesConsulta_.append(grid);
    state_->addBrowseWidget(grid);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (EmEdicao(*ds_))
            return;
        mostraCadastro();
        state_->run(Command::Edit);
    });
}

void TFrmManutencao::modoDialogo() {
    dialogo_ = true;
    setWindowFlag(Qt::Dialog, true);
    if (consultaTab_)
        pages_->setTabVisible(pages_->indexOf(consultaTab_), false);
    if (txtConsulta_)
        txtConsulta_->hide();
    mostraCadastro();
}

// Insert runs first. If no edit started, for example because the code could not be read, the
// window stays in dialog mode with nothing filled. Disabling the supplier's cell widget also
// disables any button put beside it with poeAoLado.
void TFrmManutencao::abreComoDialogo(const QString& numeroColumn, const QString& numero,
                                     const QVariant& fornecedor) {
    modoDialogo();
    aceito_ = false;
    codigoAceito_ = QVariant();
    Inserir();
    if (!EmEdicao(*ds_))
        return;
    ds_->setValue(numeroColumn, numero);
    ds_->setValue(QStringLiteral("CDFORNECEDOR"), fornecedor);
    if (auto* n = qobject_cast<QLineEdit*>(editor(numeroColumn)))
        n->setReadOnly(true);
    // The supplier, with the buttons beside it.
    if (QHBoxLayout* cell = cells_.value(QStringLiteral("CDFORNECEDOR")))
        cell->parentWidget()->setEnabled(false);
}

// By default the posted row is written with AplicaAtualizacoes on the main data set.
bool TFrmManutencao::aplicaGravacao() {
    return AplicaAtualizacoes(*ds_);
}

void TFrmManutencao::mostraRegistro() {
    binder_->load();
    mostraValoresExtras();
}

// The code comes from the procedure's CODIGO result, or from the highest code plus one. A null
// maximum, as on an empty table, gives 1, and a maximum of 41 gives 42. Only after the code is
// read does the screen switch pages and append the row.
void TFrmManutencao::insere() {
    if (EmEdicao(*ds_))
        return;
    // The code is read first: when the database cannot give it, the screen stays as
    // it was.
    QVariant codigo;
    try {
        if (!def_.codeProcedure.isEmpty()) {
            codigo =
                ctx_.DB_ZEL().callProcedure(def_.codeProcedure).value(QStringLiteral("CODIGO"));
        } else {
            const QVariant max = ctx_.DB_ZEL().value(def_.maxSql);  // Qry_MAX, read now
            codigo = (max.isNull() ? 0 : max.toLongLong()) + 1;
        }
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        return;
    }
    mostraCadastro();
    ds_->append();
    ds_->setValue(def_.codeColumn, codigo);
    valoresIniciais();
}

void TFrmManutencao::altera() {
    if (EmEdicao(*ds_))
        return;
    if (ds_->isEmpty()) {
        kit::messages().error(QStringLiteral("Banco de dados vazio!"));
        return;
    }
    ds_->edit();
    aposAlterar();
}

// The order is podeConfirmarDelecao, the question, podeDeletar, antesDeDeletar, the delete and
// then the write. Refusing the question also discards any pending cached updates.
void TFrmManutencao::deleta() {
    if (EmEdicao(*ds_))
        return;
    if (ds_->isEmpty()) {
        kit::messages().error(QStringLiteral("O Banco de Dados está vazio !!!"));
        return;
    }
    if (!podeConfirmarDelecao())
        return;
    if (kit::messages().confirm(def_.deleteQuestion)) {
        if (!podeDeletar())
            return;
        antesDeDeletar();
        ds_->remove();
        // A delete that could not be written leaves the row where it was.
        if (!AplicaAtualizacoes(*ds_) && ds_->hasPendingChanges())
            ds_->cancelUpdates();
    } else {
        ds_->cancelUpdates();
    }
}

// No required column means it is never empty. A line edit counts as empty when it holds only
// spaces, so "   " counts; other editors are judged by the data set's null.
bool TFrmManutencao::requiredEmpty() const {
    if (def_.requiredColumn.isEmpty())
        return false;
    QWidget* required = editors_.value(def_.requiredColumn.toUpper());
    if (auto* le = qobject_cast<QLineEdit*>(required))
        return le->text().trimmed().isEmpty();
    return ds_->isNull(def_.requiredColumn);
}

// The steps are: commit the boxes to the data set, check the required field, run podeGravar, write
// the extra values, post, then apply. A failure at any step before applying leaves the row in
// editing.
void TFrmManutencao::grava() {
    if (!EmEdicao(*ds_))
        return;
    if (!binder_->commit())
        return;
    if (requiredEmpty()) {
        ctx_.AvisoCamposObrigatorios(def_.requiredList);
        if (QWidget* w = editors_.value(def_.requiredColumn.toUpper()))
            w->setFocus();
        return;
    }
    if (!podeGravar())
        return;
    try {
        gravaValoresExtras();
        ds_->post();
    } catch (const kit::DataSetError& e) {
        kit::messages().warning(e.message());
        return;
    }
    // Once written, a dialog records that it was accepted and the row's code, then closes itself.
    if (aplicaGravacao()) {
        depoisDeGravar();
        if (dialogo_) {
            aceito_ = true;
            codigoAceito_ = ds_->value(def_.codeColumn);
            close();
        }
        return;
    }
    // A failed write with nothing pending means the update was dropped rather than kept for
    // another try.
    if (!ds_->hasPendingChanges()) {
        // Dropped: a dialog has nothing more to offer.
        if (dialogo_) {
            aceito_ = false;
            close();
        }
        return;
    }
    // Not written, and what was typed is still there: back to editing it, so that it
    // can be saved again or cancelled.
    ds_->edit();
}

// Cancels the current edit. If cached updates remain from a save that was not written, they are
// discarded and the rows are read again. A refresh error is only noted, never thrown.
void TFrmManutencao::cancelPending() {
    ds_->cancel();
    if (ds_->hasPendingChanges()) {
        // A save that could not be written is dropped; the rows are read again, so
        // that what another workstation changed meanwhile shows (when the database
        // is still away, what was read before stays).
        ds_->cancelUpdates();
        try {
            ds_->refresh();
        } catch (const fb::Error& e) {
            ctx_.DB_ZEL().noteError(e);
        }
    }
}

// In dialog mode, cancelling also closes the window as not accepted.
void TFrmManutencao::cancela() {
    if (!EmEdicao(*ds_))
        return;
    cancelPending();
    depoisDeCancelar();
    if (dialogo_) {
        aceito_ = false;
        close();
    }
}

// Closing asks even when no row is being edited if updates are still pending. Refusing ignores the
// event and keeps the window open. Only the screen's own data set is closed.
void TFrmManutencao::closeEvent(QCloseEvent* event) {
    if (EmEdicao(*ds_) || ds_->hasPendingChanges()) {
        if (!state_->confirmAbandon()) {
            event->ignore();
            return;
        }
        cancelPending();
    }
    aoFechar();
    if (own_)
        own_->close();
    event->accept();
}

// Returns true at once when nothing is being edited. Otherwise the operator is asked; Yes cancels
// the edit, which in dialog mode also closes the window.
bool TFrmManutencao::deixaCadastro() {
    if (!EmEdicao(*ds_))
        return true;
    if (!state_->confirmAbandon())
        return false;
    cancela();
    state_->update();
    return true;
}

// Returning true swallows the event. The first block runs only for the tab bar while editing: a
// click on another tab, or any navigation key, asks before the tab moves.
bool TFrmManutencao::eventFilter(QObject* watched, QEvent* event) {
    // The page tabs ask before the edit page is left, not after.
    if (watched == pages_->tabBar() && EmEdicao(*ds_)) {
        if (event->type() == QEvent::MouseButtonPress) {
            const int tab =
                pages_->tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (tab >= 0 && pages_->widget(tab) != cadastroTab_ && !deixaCadastro())
                return true;
        } else if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
                case Qt::Key_Left:
                case Qt::Key_Right:
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_Home:
                case Qt::Key_End:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                    if (!deixaCadastro())
                        return true;
                    break;
                default:
                    break;
            }
        }
    }
    // Because the filter is application-wide, only visible widgets inside this screen are handled;
    // key presses in other windows pass through.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)) || !w->isVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With a combo's popup open, Enter is left to the combo to pick the item.
            if (qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->view()->isVisible())
                return false;
            // With gridEdits, Enter on the main grid or an extra grid edits the current row. It is
            // consumed even when editing is already under way.
            if (def_.gridEdits && ((grid_ && w == grid_) ||
                                   gradesConsulta_.contains(qobject_cast<kit::DataGrid*>(w)))) {
                if (!EmEdicao(*ds_)) {
                    mostraCadastro();
                    state_->run(Command::Edit);
                }
                return true;
            }
            // Anywhere else, Enter moves focus to the next box, as Tab does.
            focusNextChild();
            return true;
        default:
            // Other keys go to the edit state, whose result decides whether the key is consumed.
            return state_->handleKey(key);
    }
}
