/*
 * Lets the user edit a data set's rows in place. EditGridModel decides cell by cell whether a
 * value may be written, and writes a committed value into the data set's row after moving to that
 * row and entering edit mode. Each column kind has its own CellDelegate subclass, which builds the
 * in-cell editor, fills it from the cell and turns its text back into a value or a warning. The
 * delegate's event filter passes the editor's keys and its loss of focus to EditGrid. EditGrid
 * keeps the view's current row and the data set's current row in step, posts the row being left
 * before any move, and turns Enter, Tab, the arrows, Insert and Escape into commits, moves, new
 * rows or cancels. Two flags guard this: syncing_ keeps the grid from reacting to moves it makes
 * itself, and fillingDefaults_ keeps default values from marking a new row as touched.
 */
#include "kit/ui/widgets/editgrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionButton>

#include "kit/core/messages.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"

namespace kit {

namespace {

// The dynamic property that prepare() sets on every editor. eventFilter walks up the parents to
// find it, so the inner box of a composite editor is traced back to its editor.
const char* const kEditorMark = "kitCellEditor";

// The widget that takes the keys of an editor (the end of its focus proxies).
QWidget* keyTarget(QWidget* editor) {
    // For an editor with no focus proxy, the key target is the editor itself.
    QWidget* w = editor;
    while (w->focusProxy()) w = w->focusProxy();
    return w;
}

}  // namespace

// ---------------------------------------------------------------- model

EditGridModel::EditGridModel(DataSet* dataSet, QVector<GridColumn> columns, QObject* parent)
    : DataSetModel(dataSet, std::move(columns), parent) {}

// A cell is editable only when all of these hold: the column index is in range, the data set is
// open, the column is not read-only, the field exists, is of Data kind and is not read-only, and a
// Lookup column has a list. The optional cellEditable callback is asked last. With no callback,
// every cell that passes the fixed rules is editable.
bool EditGridModel::isEditable(int row, int column) const {
    const DataSet& ds = *dataSet();
    if (column < 0 || column >= columns().size() || !ds.isActive())
        return false;
    const GridColumn& c = columns()[column];
    if (c.readOnly || !ds.hasField(c.field))
        return false;
    const FieldDef& f = ds.field(c.field);
    if (f.kind != FieldDef::Kind::Data || f.readOnly)
        return false;
    if (c.kind == GridColumn::Kind::Lookup && !c.lookupList)
        return false;
    return !cellEditable || cellEditable(ds, row, column);
}

Qt::ItemFlags EditGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = DataSetModel::flags(index);
    if (!index.isValid() || !isEditable(index.row(), index.column()))
        return f;
    // Check-box cells get ItemIsUserCheckable instead of ItemIsEditable, so the view never opens
    // an editor for them. CheckBoxDelegate::editorEvent flips them instead.
    if (columns()[index.column()].cellKind(*dataSet()) == GridColumn::Kind::CheckBox)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool EditGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // While rows are being inserted or removed the indexes use the old numbering, so a write would
    // land on the wrong row.
    if (!index.isValid() || restructuring() || !isEditable(index.row(), index.column()))
        return false;
    DataSet* ds = dataSet();
    const GridColumn& c = columns()[index.column()];
    QVariant v = value;
    if (role == Qt::CheckStateRole) {
        if (c.cellKind(*ds) != GridColumn::Kind::CheckBox)
            return false;
        // Qt::Checked gives "S". Unchecked and PartiallyChecked both give "N".
        v = value.toInt() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N");
    } else if (role != Qt::EditRole) {
        return false;
    }
    try {
        // The order matters. Moving the data set to the row comes first and can post the previous
        // row and throw. Then edit mode is entered, then the value is set. Any of these failures
        // becomes a warning and false, which commitEditor reads as a refusal and so keeps the
        // typing open.
        if (ds->currentIndex() != index.row())
            ds->setCurrentIndex(index.row());  // posts the row being left
        if (!ds->isEditing())
            ds->edit();
        ds->setValue(c.field, v);
    } catch (const DataSetError& e) {
        messages().warning(e.message());
        return false;
    } catch (const fb::Error& e) {  // from a screen's rule run by the post
        messages().warning(e.message());
        return false;
    }
    // Emitted only after a successful write. The constructor relays it as the grid's own
    // cellEdited.
    emit cellEdited(index.row(), index.column());
    return true;
}

// ---------------------------------------------------------------- delegates

CellDelegate::CellDelegate(EditGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

const GridColumn& CellDelegate::column(const QModelIndex& index) const {
    return grid_->columns()[index.column()];
}

DataSet* CellDelegate::dataSet() const {
    return grid_->dataSet();
}

void CellDelegate::prepare(QWidget* editor, const QModelIndex& index, QWidget* focusWidget) const {
    const QString& title = column(index).title;
    // Without this mark, eventFilter finds no editor, and the grid's key and focus handling never
    // runs for this cell.
    editor->setProperty(kEditorMark, true);
    editor->setAccessibleName(title);
    // The editors are frameless, so they fill their background to hide the cell text painted
    // beneath them.
    editor->setAutoFillBackground(true);
    if (focusWidget && focusWidget != editor) {
        focusWidget->setAccessibleName(title);
        // The view filters the editor itself; its inner box needs the same.
        focusWidget->installEventFilter(const_cast<CellDelegate*>(this));
    }
}

// The default suits plain line edits: empty text becomes a null value, and any other text is
// passed as typed. For any other widget it returns false with no message, which stops commitEditor
// and leaves the cell's value unchanged in setModelData.
bool CellDelegate::editorValue(QWidget* editor, const QModelIndex&, QVariant& value,
                               QString&) const {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        value = e->text().isEmpty() ? QVariant() : QVariant(e->text());
        return true;
    }
    return false;
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    QVariant value;
    QString message;
    // A refusal here writes nothing. Because editorLeft closes the editor anyway, the rejected
    // text is dropped and only the warning remains.
    if (!editorValue(editor, index, value, message)) {
        if (!message.isEmpty())
            messages().warning(message);
        return;  // the cell keeps its value
    }
    model->setData(index, value, Qt::EditRole);
}

// Events from widgets outside any marked editor go to the base filter. Inside an editor, keys
// reach editorKey, Esc and Enter are kept from window shortcuts, and focus loss is turned into a
// single write through editorLeft.
bool CellDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    QWidget* editor = w;
    while (editor && !editor->property(kEditorMark).toBool()) editor = editor->parentWidget();
    if (!editor)
        return QStyledItemDelegate::eventFilter(watched, event);
    // Keys that the inner box ignores propagate to the editor, and this filter watches the editor
    // too. Handling only the key target's copy keeps a key from being acted on twice.
    const bool target = w == keyTarget(editor);
    switch (event->type()) {
        case QEvent::KeyPress:
            // editorKey returning true consumes the key, so the editor never sees Enter, Tab, Esc
            // or the arrows it acted on.
            if (target && grid_->editorKey(editor, static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::ShortcutOverride: {
            // Esc and Enter belong to the cell while it is being edited.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Accepting ShortcutOverride lets the key reach the editor as a KeyPress instead
                // of firing a window shortcut.
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // Focus moving between the editor's own parts, when it is not the key target losing
            // it, is ignored.
            if (!target)
                return false;
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A dialog of the editor (the lookup's list) or a message box: it comes back.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
            QWidget* now = QApplication::focusWidget();
            // Focus moving into a child of the editor, such as the combo's button, does not count
            // as leaving it.
            if (now && (now == editor || editor->isAncestorOf(now)))
                return false;
            // FocusOut always returns false and never reaches the base filter, so the base's own
            // commit on losing focus does not run. editorLeft does the only write.
            grid_->editorLeft(editor);
            return false;
        }
        default:
            break;
    }
    // Only the editor widget itself gets the base handling. The inner box's events would otherwise
    // be processed a second time.
    if (watched == editor)
        return QStyledItemDelegate::eventFilter(watched, event);
    return false;
}

namespace {

class TextDelegate : public CellDelegate {
public:
    using CellDelegate::CellDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const GridColumn& c = column(index);
        // The length comes from the column's maxLength, else from the field's length. It stays at
        // the column's value (0 or less) when the field is missing.
        int length = c.maxLength;
        if (length <= 0 && dataSet()->hasField(c.field))
            length = dataSet()->field(c.field).length;
        auto* e = new TextEdit(length, c.upperCase, parent);
        e->setFrame(false);
        prepare(e, index, e);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
};

class IntegerDelegate : public CellDelegate {
public:
    using CellDelegate::CellDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        // A maxLength of 0 or less means 9 digits.
        const int digits = column(index).maxLength > 0 ? column(index).maxLength : 9;
        auto* e = new IntegerEdit(digits, parent);
        e->setFrame(false);
        prepare(e, index, e);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<IntegerEdit*>(editor)->setValue(index.data(Qt::EditRole));
    }
    bool editorValue(QWidget* editor, const QModelIndex&, QVariant& value,
                     QString&) const override {
        const auto v = static_cast<IntegerEdit*>(editor)->value();
        // An empty box becomes a null value, not 0.
        value = v ? QVariant(qlonglong(*v)) : QVariant();
        return true;
    }
};

// The money box without its own reading on leaving: the grid reads the cell once.
class MoneyCellEdit : public MoneyEdit {
public:
    using MoneyEdit::MoneyEdit;

protected:
    // Only QLineEdit's handling runs here, so MoneyEdit's own focus-out behaviour is skipped for
    // cells.
    void focusOutEvent(QFocusEvent* e) override { QLineEdit::focusOutEvent(e); }
};

class MoneyDelegate : public CellDelegate {
public:
    using CellDelegate::CellDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* e = new MoneyCellEdit(parent);
        e->setFrame(false);
        prepare(e, index, e);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* e = static_cast<MoneyCellEdit*>(editor);
        const QVariant v = index.data(Qt::EditRole);
        // Only a QVariant that actually holds a Money fills the box. A null, invalid or
        // other-typed value opens an empty editor.
        const bool has = v.isValid() && !v.isNull() && v.metaType() == QMetaType::fromType<Money>();
        e->setValue(has ? std::optional<Money>(v.value<Money>()) : std::nullopt);
        // Edited as the plain amount: "1234,56".
        e->setText(has ? v.value<Money>().format(QStringLiteral("0.00")) : QString());
    }
    bool editorValue(QWidget* editor, const QModelIndex&, QVariant& value,
                     QString& message) const override {
        // Empty text, after trimming, clears the cell. Text that fails to parse keeps the editor
        // open with a message.
        const QString t = static_cast<QLineEdit*>(editor)->text().trimmed();
        if (t.isEmpty()) {
            value = QVariant();
            return true;
        }
        const auto parsed = Money::parse(t);
        if (!parsed) {
            QString digits = t;
            digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
            // The digits are counted after stripping everything else. For example,
            // "12345678901234,00" has 16 digits, more than 13, so it gets the out-of-range
            // message. "12x" has 2 digits and gets the "not a valid value" message.
            message = digits.size() > 13 ? moneyOutOfRangeMessage()
                                         : QStringLiteral("\"%1\" não é um valor válido!").arg(t);
            return false;
        }
        value = QVariant::fromValue(*parsed);
        return true;
    }
};

class DateDelegate : public CellDelegate {
public:
    using CellDelegate::CellDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* e = new DateEdit(parent);
        e->setFrame(false);
        prepare(e, index, e);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<DateEdit*>(editor)->setDate(index.data(Qt::EditRole).toDate());
    }
    bool editorValue(QWidget* editor, const QModelIndex&, QVariant& value,
                     QString& message) const override {
        auto* e = static_cast<DateEdit*>(editor);
        // An empty date box clears the cell. A filled but invalid date refuses the commit with a
        // message.
        if (e->isEmpty()) {
            value = QVariant();
            return true;
        }
        if (!e->date().isValid()) {
            message = QStringLiteral("A data \"%1\" não é uma data válida!").arg(e->text());
            return false;
        }
        value = e->date();
        return true;
    }
};

class LookupDelegate : public CellDelegate {
public:
    using CellDelegate::CellDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const GridColumn& c = column(index);
        // The list dialog shows one column: the display field, under the column's title, 40
        // characters wide.
        auto* combo = new LookupCombo(c.lookupList, c.lookupKey, c.lookupDisplay, parent);
        combo->setDialogTitle(c.title);
        combo->setDialogColumns({GridColumn(c.lookupDisplay, c.title, 40)});
        combo->lineEdit()->setFrame(false);
        // onLookupEditor can adjust the combo before prepare() marks it and filters its line edit.
        if (grid_->onLookupEditor)
            grid_->onLookupEditor(*combo, index.column());
        prepare(combo, index, combo->lineEdit());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<LookupCombo*>(editor)->setValue(index.data(Qt::EditRole));
    }
    // The key always agrees with the text: the row chosen from the list while it
    // still shows, else the row shown exactly so, else the first row beginning with
    // the text; nothing (an empty key) when no row matches.
    bool editorValue(QWidget* editor, const QModelIndex& index, QVariant& value,
                     QString&) const override {
        auto* combo = static_cast<LookupCombo*>(editor);
        const GridColumn& c = column(index);
        const QString typed = combo->text().trimmed();
        // Starts as null, so any path that finds no match clears the key.
        value = QVariant();
        if (typed.isEmpty() || !c.lookupList || !c.lookupList->isActive())
            return true;
        const QVariant chosen = combo->value();
        // A chosen key is kept only while its display text still matches the box. For example,
        // after choosing the row shown as "CASA" and then editing the text to "CA", the choice is
        // dropped and the list is searched instead.
        if (!chosen.isNull() && grid_->editModel()
                                        ->lookupText(index.column(), chosen)
                                        .trimmed()
                                        .compare(typed, Qt::CaseInsensitive) == 0) {
            value = chosen;
            return true;
        }
        int prefix = -1;
        // A single pass over the list. An exact, case-insensitive, trimmed match returns at once;
        // otherwise the first prefix match is remembered. With rows "CASA" and "CASAL", typing
        // "casal" picks the second row, and typing "cas" picks the first.
        for (int i = 0; i < c.lookupList->recordCount(); ++i) {
            const QString shown = c.lookupList->valueAt(i, c.lookupDisplay).toString().trimmed();
            if (shown.compare(typed, Qt::CaseInsensitive) == 0) {
                value = c.lookupList->valueAt(i, c.lookupKey);
                return true;
            }
            if (prefix < 0 && shown.startsWith(typed, Qt::CaseInsensitive))
                prefix = i;
        }
        if (prefix >= 0)
            value = c.lookupList->valueAt(prefix, c.lookupKey);
        return true;
    }
};

// "S" ticked, anything else not; no editor: a click or Space on the current cell
// turns it over.
class CheckBoxDelegate : public CellDelegate {
public:
    using CellDelegate::CellDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        // Check-box cells never open an editor. The model gives them no ItemIsEditable flag
        // either.
        return nullptr;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        // Removing the check indicator and the text makes drawControl paint only the background
        // and selection. The box is then drawn centred in the cell.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                           : QStyle::State_Off);
        const QSize size = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, w).size();
        box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        const Qt::ItemFlags f = model->flags(index);
        // Cells that isEditable rejects get no toggle at all.
        if (!(f & Qt::ItemIsUserCheckable) || !(f & Qt::ItemIsEnabled))
            return false;
        switch (event->type()) {
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(event);
                if (me->button() != Qt::LeftButton ||
                    !option.rect.contains(me->position().toPoint()))
                    return false;
                // Only once the click made the row current (a refused post keeps
                // the other row).
                if (grid_->currentIndex().row() != index.row())
                    return false;
                break;
            }
            case QEvent::MouseButtonDblClick:
                // The double-click event itself is consumed, which also keeps it from triggering
                // DoubleClicked editing.
                return true;  // two clicks, each turning it over
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key != Qt::Key_Space && key != Qt::Key_Select)
                    return false;
                break;
            }
            default:
                return false;
        }
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Goes through setData with CheckStateRole, so the model stores "S" or "N" and can still
        // refuse.
        model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }
};

}  // namespace

// ---------------------------------------------------------------- grid

EditGrid::EditGrid(DataSet* dataSet, QVector<GridColumn> columns, QWidget* parent)
    : QTableView(parent), model_(new EditGridModel(dataSet, std::move(columns), this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing a character on a selected cell opens its editor with that
    // character.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    // Uses DataGrid's title and body colours, so editable grids look like the read-only ones.
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: white; "
                       "font-weight: bold; border: 1px solid #6a9fcf; padding: 2px; }")
            .arg(DataGrid::titleColour().name()));
    QPalette p = palette();
    p.setColor(QPalette::Base, DataGrid::bodyColour());
    setPalette(p);
    for (int i = 0; i < model_->columns().size(); ++i)
        setColumnWidth(i, DataGrid::widthFor(*this, model_->columns()[i]));

    // One delegate per kind of cell; Auto columns are resolved when the rows are
    // read (the data set may open after the grid is built).
    using Kind = GridColumn::Kind;
    // The delegates are children of the grid. The lambda captures this hash by value, so it stays
    // usable after the constructor returns.
    QHash<int, CellDelegate*> delegates;
    delegates.insert(int(Kind::Text), new TextDelegate(this));
    delegates.insert(int(Kind::Integer), new IntegerDelegate(this));
    delegates.insert(int(Kind::Money), new MoneyDelegate(this));
    delegates.insert(int(Kind::Date), new DateDelegate(this));
    delegates.insert(int(Kind::Lookup), new LookupDelegate(this));
    delegates.insert(int(Kind::CheckBox), new CheckBoxDelegate(this));
    const auto assign = [this, delegates] {
        for (int i = 0; i < model_->columns().size(); ++i)
            setItemDelegateForColumn(
                i, delegates.value(int(model_->columns()[i].cellKind(*this->dataSet()))));
    };
    assign();
    connect(model_, &QAbstractItemModel::modelReset, this, assign);

    // A user move of the current row goes through currentRowMoved, which posts before moving the
    // data set.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &EditGrid::currentRowMoved);
    // Moves made by code on the data set are mirrored in the view.
    connect(dataSet, &DataSet::currentChanged, this, &EditGrid::followDataSet);
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { columnBeforeReset_ = currentIndex().column(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        followDataSet();
        columnBeforeReset_ = -1;
    });
    connect(model_, &EditGridModel::cellEdited, this, &EditGrid::cellEdited);
    // Any field change outside startRow's default filling marks the new row as touched.
    // lastRowIsUntouchedNew relies on this.
    connect(dataSet, &DataSet::fieldChanged, this, [this] {
        if (!fillingDefaults_)
            newRowTouched_ = true;
    });
    connect(dataSet, &DataSet::rowInserted, this, [this] {
        if (!fillingDefaults_)
            newRowTouched_ = true;  // a row the screen started counts as meant
    });
    // Places the cursor on the data set's current row if the set is already open.
    followDataSet();
}

void EditGrid::setCaption(const QString& caption) {
    setAccessibleName(caption);
}

QWidget* EditGrid::currentEditor() const {
    // Outside EditingState, an index widget would not be a cell editor.
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    return indexWidget(currentIndex());
}

int EditGrid::nextEditableColumn(int row, int from) const {
    // Skips hidden and non-editable columns. Returns -1 when no column at or after from qualifies,
    // which callers clamp to 0.
    for (int c = std::max(0, from); c < model_->columnCount(); ++c)
        if (!isColumnHidden(c) && model_->isEditable(row, c))
            return c;
    return -1;
}

int EditGrid::firstEditableColumn(int row) const {
    return nextEditableColumn(row, 0);
}

void EditGrid::followDataSet() {
    DataSet* ds = dataSet();
    const int row = ds->isActive() ? ds->currentIndex() : -1;
    // Code moved the data set: typing left open on another row has no row to go to.
    if (QWidget* editor = currentEditor(); editor && currentIndex().row() != row)
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    // The flag is saved and restored, not just cleared, because currentRowMoved calls this while
    // syncing_ is already set.
    const bool wasSyncing = syncing_;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        if (currentIndex().row() != row) {
            // The column is chosen in this order: the current column, then the column remembered
            // before a reset, then the first editable column. It is then clamped to the last
            // column.
            int column = currentIndex().isValid()  ? currentIndex().column()
                         : columnBeforeReset_ >= 0 ? columnBeforeReset_
                                                   : std::max(0, firstEditableColumn(row));
            column = std::min(column, model_->columnCount() - 1);
            selectionModel()->setCurrentIndex(model_->index(row, column),
                                              QItemSelectionModel::ClearAndSelect);
        }
        scrollTo(currentIndex());
    } else {
        // A closed data set or an out-of-range row leaves the grid with no current cell.
        selectionModel()->clear();
    }
    syncing_ = wasSyncing;
}

void EditGrid::currentRowMoved(const QModelIndex& current, const QModelIndex&) {
    // Moves made by the grid itself, moves during row restructuring and cleared selections are not
    // the user's moves.
    if (syncing_ || model_->restructuring() || !current.isValid())
        return;
    DataSet* ds = dataSet();
    if (!ds->isActive() || ds->currentIndex() == current.row())
        return;
    // The row being left is posted first; what its post does to the rows (a rule
    // that deletes an empty row) moves the target with them.
    const QPersistentModelIndex target(current);
    const int wanted = current.row();
    syncing_ = true;
    bool ok = postRow();
    if (ok) {
        // Rows read again by the post (a screen applying and refreshing): the same
        // place in the list.
        const int row = target.isValid() ? target.row() : std::min(wanted, ds->recordCount() - 1);
        try {
            if (row >= 0)
                ds->setCurrentIndex(row);
        } catch (const DataSetError& e) {
            messages().warning(e.message());
            ok = false;
        }
    }
    syncing_ = false;
    // This pulls the view back onto the data set's row. That matters when the post was refused and
    // the view had already moved.
    followDataSet();
    // After a refusal, focus returns to the grid so the user stays on the row that failed.
    if (!ok)
        setFocus();
}

bool EditGrid::postRow() {
    DataSet* ds = dataSet();
    if (!ds->isActive())
        return true;
    // An open editor is committed first. If its value is refused, nothing is posted.
    if (!commitEditor())
        return false;
    if (!ds->isEditing())
        return true;
    try {
        // Errors from post, including those raised by a screen's rule, become warnings and return
        // false, so callers stay on the row.
        ds->post();
        return true;
    } catch (const DataSetError& e) {
        messages().warning(e.message());
    } catch (const fb::Error& e) {
        messages().warning(e.message());
    }
    setFocus();
    return false;
}

void EditGrid::cancelRow() {
    // The cell's editor is reverted before the whole row's changes are cancelled.
    if (QWidget* editor = currentEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    dataSet()->cancel();
    setFocus();
}

bool EditGrid::commitEditor() {
    QWidget* editor = currentEditor();
    if (!editor)
        return true;
    const QModelIndex index = currentIndex();
    // The cast is null for a column with no CellDelegate. In that case the editor is closed
    // without a write.
    auto* delegate = qobject_cast<CellDelegate*>(itemDelegateForColumn(index.column()));
    QVariant value;
    QString message;
    // A value that cannot be read keeps the editor open and focused, with the warning shown.
    if (delegate && !delegate->editorValue(editor, index, value, message)) {
        if (!message.isEmpty())
            messages().warning(message);
        editor->setFocus();
        return false;
    }
    // A refused write counts as a failure only for a cell that is still editable. If cellEditable
    // turned against the cell meanwhile, the editor just closes.
    if (delegate && !model_->setData(index, value, Qt::EditRole) &&
        model_->isEditable(index.row(), index.column())) {
        editor->setFocus();  // refused by the data set: the typing stays
        return false;
    }
    // NoHint closes the editor without moving the cursor. The grid then takes focus back.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    setFocus();
    return true;
}

void EditGrid::editorLeft(QWidget* editor) {
    // Ignores an editor that has already closed, or one that is not the current cell's editor.
    if (editor != currentEditor())
        return;
    const QModelIndex index = currentIndex();
    if (auto* delegate = qobject_cast<CellDelegate*>(itemDelegateForColumn(index.column())))
        delegate->setModelData(editor, model_, index);  // what is not a value is reported
    // Unlike commitEditor, leaving always closes the editor, even when its value was refused.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool EditGrid::setCurrentCell(int row, int column) {
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= model_->columnCount())
        return false;
    if (!commitEditor())
        return false;
    // This triggers currentRowMoved, which posts the row being left and can refuse the move.
    setCurrentIndex(model_->index(row, column));
    setFocus();
    // Succeeds only if both the view and the data set end up on the requested row.
    return currentIndex().row() == row && dataSet()->currentIndex() == row;
}

bool EditGrid::lastRowIsUntouchedNew() const {
    const DataSet* ds = dataSet();
    // True only while the data set is inserting on its last row and nothing has changed since
    // startRow filled its defaults.
    return ds->state() == DataSet::State::Insert && ds->currentIndex() == ds->recordCount() - 1 &&
           !newRowTouched_;
}

bool EditGrid::startRow(bool atEnd) {
    DataSet* ds = dataSet();
    if (!ds->isActive() || !commitEditor())
        return false;
    // Appending again onto an untouched new last row is refused, so empty rows do not pile up.
    // Insert is not checked.
    if (atEnd && lastRowIsUntouchedNew()) {
        setFocus();
        return false;
    }
    if (canAppend && !canAppend()) {
        setFocus();
        return false;
    }
    // The current row is posted before the new one is started.
    if (!postRow())
        return false;
    // The flag covers the append or insert and onAppend, so their field changes and row insertion
    // do not mark the row as touched. It is cleared on both exits.
    fillingDefaults_ = true;
    try {
        if (atEnd)
            ds->append();
        else
            ds->insert();
        if (onAppend)
            onAppend(*ds);
    } catch (const DataSetError& e) {
        fillingDefaults_ = false;
        messages().warning(e.message());
        setFocus();
        return false;
    }
    fillingDefaults_ = false;
    newRowTouched_ = false;
    const int row = ds->currentIndex();
    // syncing_ keeps currentRowMoved from posting the brand-new row as the cursor lands on it.
    syncing_ = true;
    selectionModel()->setCurrentIndex(model_->index(row, std::max(0, firstEditableColumn(row))),
                                      QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
    scrollTo(currentIndex());
    setFocus();
    return true;
}

bool EditGrid::appendRow() {
    return startRow(true);
}

bool EditGrid::insertRow() {
    return startRow(false);
}

bool EditGrid::moveRow(int delta) {
    const int row = currentIndex().row();
    // A forward move from the last row appends a row. For example, with 3 rows, delta +1 on row 2
    // appends, and delta -1 on row 0 returns false.
    if (delta > 0 && row == model_->rowCount() - 1)
        return appendRow();
    if (row + delta < 0 || row + delta >= model_->rowCount())
        return false;
    return setCurrentCell(row + delta, std::max(0, currentIndex().column()));
}

void EditGrid::advance() {
    if (!dataSet()->isActive())
        return;
    // With no current cell, Enter appends to an empty grid, or else goes to row 0's first editable
    // column.
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) {
        if (model_->rowCount() == 0)
            appendRow();
        else
            setCurrentCell(0, std::max(0, firstEditableColumn(0)));
        return;
    }
    // Moves to the next editable column on the same row, else the first editable column of the
    // next row, else appends. For example, with columns 1 and 3 editable, Enter on column 3 of the
    // last row appends.
    const int next = nextEditableColumn(cur.row(), cur.column() + 1);
    if (next >= 0)
        setCurrentCell(cur.row(), next);
    else if (cur.row() + 1 < model_->rowCount())
        setCurrentCell(cur.row() + 1, std::max(0, firstEditableColumn(cur.row() + 1)));
    else
        appendRow();
}

bool EditGrid::editorKey(QWidget* editor, QKeyEvent* event) {
    const QModelIndex cur = currentIndex();
    // onKey sees every editor key first and can consume it.
    if (onKey && onKey(*event, cur.row(), cur.column()))
        return true;
    // The keypad modifier is ignored, so keypad Enter counts as plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            if (!plain)
                return false;
            // Advances only after the value was accepted. A refusal keeps the editor focused.
            if (commitEditor())
                advance();
            return true;
        case Qt::Key_Escape:
            // Escape reverts only the cell. The row's other changes stay until Escape is pressed
            // with no editor open.
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            setFocus();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (!plain)
                return false;
            if (commitEditor())
                moveRow(event->key() == Qt::Key_Up ? -1 : 1);
            return true;
        default:
            return false;
    }
}

void EditGrid::keyPressEvent(QKeyEvent* event) {
    // A key the open editor left alone comes up here: editorKey() has seen it already.
    QWidget* editor = currentEditor();
    QWidget* focus = QApplication::focusWidget();
    // While the editor has focus, the grid's own key handling is skipped.
    if (editor && focus && (focus == editor || editor->isAncestorOf(focus))) {
        QTableView::keyPressEvent(event);
        return;
    }
    const QModelIndex cur = currentIndex();
    // onKey also sees keys when no editor is open.
    if (onKey && onKey(*event, cur.row(), cur.column())) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Shift+F10 opens the context menu at the current cell, as the Menu key does.
    if (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        const QRect cell = visualRect(cur);
        // With no visible current cell, the menu opens near the top-left corner.
        const QPoint at = cell.isValid() ? cell.center() : QPoint(4, 4);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        contextMenuEvent(&menu);
        return;
    }
    const bool plain = mods == Qt::NoModifier;
    if (plain) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                advance();
                event->accept();
                return;
            case Qt::Key_Down:
                // Down on the last row, or in an empty grid, appends a row instead of doing
                // nothing.
                if (dataSet()->isActive() &&
                    (model_->rowCount() == 0 || cur.row() == model_->rowCount() - 1)) {
                    appendRow();
                    event->accept();
                    return;
                }
                break;
            case Qt::Key_Insert:
                if (dataSet()->isActive()) {
                    insertRow();
                    event->accept();
                    return;
                }
                break;
            case Qt::Key_Escape:
                // Escape with no editor open cancels the whole row's changes, but only while the
                // data set is editing.
                if (dataSet()->isEditing()) {
                    cancelRow();
                    event->accept();
                    return;
                }
                break;
            default:
                break;
        }
    }
    QTableView::keyPressEvent(event);
}

void EditGrid::mousePressEvent(QMouseEvent* event) {
    // A click on another row posts the row being left first; when that is refused
    // the click does nothing at all (no cell of the other row selected or ticked).
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click on the data set's current row, or while nothing is being edited, goes straight to
    // the view.
    if (index.isValid() && index.row() != dataSet()->currentIndex() && dataSet()->isEditing() &&
        !postRow()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void EditGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (!onContextMenu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    // The menu's owner handles this event, so the view's default menu never shows.
    event->accept();
    if (!commitEditor())
        return;
    int row = currentIndex().row();
    // A keyboard request uses the current row. A mouse click moves there first, and a click below
    // the rows passes -1.
    if (event->reason() == QContextMenuEvent::Mouse) {
        row = rowAt(event->pos().y());
        const int column = columnAt(event->pos().x());
        if (row >= 0 && row != dataSet()->currentIndex() &&
            !setCurrentCell(row, column >= 0 ? column : std::max(0, currentIndex().column())))
            return;  // the row being left could not be posted
    }
    QMenu menu(this);
    onContextMenu(menu, row);
    // A menu that onContextMenu left empty is not shown.
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
    setFocus();
}

}  // namespace kit
