/*
 * Lets the operator pick a row of a DataSet: a dialog with a search box over a DataGrid, and a
 * compact combo that holds a row's key while showing another field of it. Typing in either
 * searches by case-insensitive prefix, moving the list's current row in the dialog and choosing a
 * key in the combo. The combo opens the dialog on the same DataSet after moving it to the current
 * key, and on acceptance reads the key from the list's current row, so both share that position.
 */
#include "kit/ui/widgets/lookup.h"

#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/core/messages.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/editors.h"

namespace kit {

LookupDialog::LookupDialog(DataSet* list, const QString& searchField, QVector<GridColumn> columns,
                           const QString& title, QWidget* parent)
    : QDialog(parent), list_(list), searchField_(searchField) {
    setObjectName(QStringLiteral("LookupDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    // 60 characters, upper-cased as typed; matching ignores case anyway.
    search_ = new TextEdit(60, true, this);
    search_->setObjectName(QStringLiteral("edit_busca"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Localizar:"), this));
    top->addWidget(search_);
    layout->addLayout(top);
    grid_ = new DataGrid(list, std::move(columns), this);
    grid_->setObjectName(QStringLiteral("grid_lookup"));
    layout->addWidget(grid_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A row double-clicked, or Enter on the list: that row, whatever the box holds.
    connect(grid_, &DataGrid::rowActivated, this, [this] { QDialog::accept(); });
    // Each change to the search text moves the grid to the first matching row.
    connect(search_, &QLineEdit::textChanged, this, &LookupDialog::locate);
    layout->addWidget(buttons);
    int width = 40;
    for (const GridColumn& c : grid_->dataModel()->columns())
        width += c.width * fontMetrics().horizontalAdvance(QLatin1Char('N')) + 10;
    resize(std::min(width, 900), 420);
    search_->setFocus();
}

bool locatePrefix(DataSet& list, const QString& field, const QString& text) {
    if (text.isEmpty() || !list.isActive())
        return false;
    // Rows are scanned from the first, so the earliest match wins.
    for (int i = 0; i < list.recordCount(); ++i)
        if (list.valueAt(i, field).toString().startsWith(text, Qt::CaseInsensitive)) {
            list.setCurrentIndex(i);
            return true;
        }
    return false;
}

bool LookupDialog::locate(const QString& text) {
    return locatePrefix(*list_, searchField_, text);
}

void LookupDialog::accept() {
    const QString text = search_->text().trimmed();
    // OK goes through when the box is empty, the list is inactive, the current row already begins
    // with the text (so a row picked in the grid is kept rather than moved to the first match), or
    // locate finds one.
    if (!text.isEmpty() && list_->isActive() &&
        !(list_->currentIndex() >= 0 &&
          list_->value(searchField_).toString().startsWith(text, Qt::CaseInsensitive)) &&
        !locate(text)) {
        messages().information(QStringLiteral("Nenhum registro começa com \"%1\".").arg(text));
        // Focus and selection go back to the search text so it can be retyped.
        search_->setFocus();
        search_->selectAll();
        return;
    }
    QDialog::accept();
}

LookupCombo::LookupCombo(DataSet* list, const QString& keyField, const QString& displayField,
                         QWidget* parent)
    : QWidget(parent), list_(list), keyField_(keyField), displayField_(displayField) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The box's limit follows the display field's length; 0 when the list is inactive or lacks the
    // field, which leaves TextEdit's default limit.
    const int length =
        list_->isActive() && list_->hasField(displayField) ? list_->field(displayField).length : 0;
    edit_ = new TextEdit(length, true, this);
    edit_->setObjectName(objectName() + QStringLiteral("_texto"));
    button_ = new QToolButton(this);
    button_->setArrowType(Qt::DownArrow);
    // The button never takes focus, so clicking it leaves the focus in the edit box.
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    // Focusing the combo focuses its edit box.
    setFocusProxy(edit_);
    // Default dialog columns: the display field alone, 40 wide.
    columns_ = {GridColumn(displayField, displayField, 40)};
    connect(button_, &QToolButton::clicked, this, [this] { showDialog(); });
    // textEdited fires only for the operator's typing, not for setText, so keys set by code do not
    // start a search.
    connect(edit_, &QLineEdit::textEdited, this, &LookupCombo::findTyped);
    connect(edit_, &QLineEdit::editingFinished, this, &LookupCombo::finishTyping);
    // The filter adds opening on entry and the F2, Alt+Down and Delete keys.
    edit_->installEventFilter(this);
}

QString LookupCombo::text() const {
    return edit_->text();
}

void LookupCombo::setValue(const QVariant& key) {
    // Sets the key without emitting valueChanged and drops any pending typed choice.
    key_ = key;
    typed_ = false;
    updating_ = true;
    QString shown;
    if (!key.isNull() && list_->isActive())
        for (int i = 0; i < list_->recordCount(); ++i)
            if (list_->valueAt(i, keyField_).toString() == key.toString()) {
                shown = list_->valueAt(i, displayField_).toString();
                break;
            }
    edit_->setText(shown);
    updating_ = false;
}

void LookupCombo::choose(const QVariant& key) {
    // A change counts when either the string form or nullness differs, so a null key and an
    // empty-string key are still told apart.
    const bool changed = key.toString() != key_.toString() || key.isNull() != key_.isNull();
    setValue(key);
    if (changed)
        emit valueChanged(key_);
}

void LookupCombo::findTyped(const QString& text) {
    if (updating_)
        return;
    // The key always follows the text: the first row that begins with it, or none.
    QVariant key;
    // Empty text, or no matching row, leaves the key null.
    if (!text.isEmpty() && list_->isActive())
        for (int i = 0; i < list_->recordCount(); ++i)
            if (list_->valueAt(i, displayField_).toString().startsWith(text, Qt::CaseInsensitive)) {
                key = list_->valueAt(i, keyField_);
                break;
            }
    // typed_ marks the text as partial so finishTyping can replace it with the full name.
    typed_ = true;
    const bool changed = key.toString() != key_.toString() || key.isNull() != key_.isNull();
    key_ = key;
    if (changed)
        emit valueChanged(key_);
}

void LookupCombo::finishTyping() {
    // Editing that ends without typing, such as focus passing through, does nothing.
    if (!typed_)
        return;
    typed_ = false;
    // The box shows the whole name of the row the text found.
    if (!key_.isNull())
        setValue(key_);
    // Emitted even when no row matched; the box then keeps the text as typed.
    emit typedChoice();
}

bool LookupCombo::showDialog() {
    if (!list_->isActive())
        return false;
    if (!key_.isNull())
        list_->locate(keyField_, key_);
    LookupDialog dialog(list_, displayField_, columns_, title_, this);
    bool accepted = false;
    if (dialogHook) {
        // The hook is moved out and cleared before it runs, so it answers one dialog only, even if
        // it opens another.
        auto hook = std::move(dialogHook);
        dialogHook = nullptr;
        accepted = hook(dialog);
    } else {
        accepted = kit::showModal(dialog) == QDialog::Accepted;
    }
    if (accepted && !list_->isEmpty())
        choose(list_->value(keyField_));
    // setFocus gives OtherFocusReason, not Tab or mouse, so the event filter does not reopen the
    // dialog.
    edit_->setFocus();
    emit dialogClosed(accepted);
    return accepted;
}

bool LookupCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::FocusIn && opensOnEntry_) {
        // Entered by the operator (Tab, Shift+Tab, a click): the dialog, once the
        // focus has settled; not when the focus comes back from the dialog itself.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (edit_->hasFocus() && isEnabled())
                    showDialog();
            });
    }
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2 ||
            (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            showDialog();
            // The keys are consumed so the edit box does not also act on them.
            return true;
        }
        // When clearing is not allowed, Delete falls through and edits the text as usual.
        if (key->key() == Qt::Key_Delete && clearable_) {
            choose(QVariant());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kit
