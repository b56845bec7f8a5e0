/*
 * Drives a screen's browse and edit cycle over one DataSet. Commands reach run() from bound
 * buttons (addButton, addNavigator) or from F4 to F8 through handleKey; run() calls the registered
 * action and then update(). update() re-derives every button's enabled state from enabled(),
 * switches the data panel and the browse widgets, and moves the focus. enabled() reads the data
 * set's editing flag together with available_ and opening_, so update() must follow anything that
 * changes them. wasEditing_ is compared across update() calls to detect entering or leaving an
 * edit; that transition both ends the opening state and decides where the focus goes.
 */
#include "kit/edit/editstate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include "kit/core/messages.h"
#include "kit/db/dataset.h"

namespace kit {

namespace {

// Commands are keyed by their enum value in the int-keyed hashes actions_ and buttons_.
int id(EditState::Command c) {
    return static_cast<int>(c);
}

// These are the four record-movement commands: the opening state disables them, and addNavigator
// leaves them out on request.
bool isMovement(EditState::Command c) {
    using C = EditState::Command;
    return c == C::First || c == C::Prior || c == C::Next || c == C::Last;
}

}  // namespace

EditState::EditState(DataSet* dataSet, QWidget* screen)
    : QObject(screen), ds_(dataSet), screen_(screen) {}

bool EditState::editing() const {
    return ds_->isEditing();
}

void EditState::setAction(Command command, std::function<void()> action) {
    // insert replaces any earlier action for the same command, so only the last one set runs.
    actions_.insert(id(command), std::move(action));
}

void EditState::addButton(Command command, QAbstractButton* button) {
    // A command may have several buttons, and they are held by QPointer so update() skips any that
    // were destroyed.
    buttons_[id(command)].append(button);
    // The click goes through run(), so a disabled command does nothing, and update() always
    // follows the action.
    connect(button, &QAbstractButton::clicked, this, [this, command] { run(command); });
}

QHash<QString, QPushButton*> EditState::addNavigator(QWidget* bar, QBoxLayout* layout,
                                                     bool movement, bool close) {
    struct NavButton {
        const char* name;
        const char* caption;
        const char* hint;
        QStyle::StandardPixmap icon;
        Command command;
    };
    // The order of this table is the order the buttons are added to the layout.
    static const NavButton buttons[] = {
        {"Inserir", "Inserir", "Pemite inserir um novo registro", QStyle::SP_FileDialogNewFolder,
         Command::Insert},
        {"Alterar", "Alterar", "Pemite alterar o registro selecionado no momento",
         QStyle::SP_FileDialogDetailedView, Command::Edit},
        {"Deletar", "Deletar", "Apaga o registro atual", QStyle::SP_TrashIcon, Command::Delete},
        {"Gravar", "Gravar", "Grava as alterações feitas neste banco de dados",
         QStyle::SP_DialogSaveButton, Command::Save},
        {"Cancelar", "Cancelar", "Cancela as alterações feitas neste registro",
         QStyle::SP_DialogCancelButton, Command::Cancel},
        {"Primeiro", "Primeiro", "Vai para o primeiro registro do banco de dados",
         QStyle::SP_MediaSkipBackward, Command::First},
        {"Anterior", "Anterior", "Vai para registro anterior do banco de dados",
         QStyle::SP_MediaSeekBackward, Command::Prior},
        {"Proximo", "Próximo", "Vai para o próximo registro do banco de dados",
         QStyle::SP_MediaSeekForward, Command::Next},
        {"Ultimo", "Último", "Vai para o último registro do banco de dados",
         QStyle::SP_MediaSkipForward, Command::Last},
        {"Sair", "Sair", "Fecha esta janela de cadastro", QStyle::SP_DialogCloseButton,
         Command::Close},
    };
    QHash<QString, QPushButton*> made;
    for (const NavButton& b : buttons) {
        // With movement false, First to Last are skipped; with close false, Sair is skipped. So
        // (false, false) yields just the five edit buttons.
        if ((!movement && isMovement(b.command)) || (!close && b.command == Command::Close))
            continue;
        auto* button =
            new QPushButton(bar->style()->standardIcon(b.icon), QString::fromUtf8(b.caption), bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromUtf8(b.hint));
        // NoFocus keeps the buttons out of the tab chain, so placeFocus never lands on them and a
        // click leaves the focus in the list or panel.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        addButton(b.command, button);
        // Keyed by object name (for example "Proximo", without the accent), so the caller can find
        // a button to hide or change.
        made.insert(button->objectName(), button);
    }
    return made;
}

void EditState::setKeyAction(int key, std::function<void()> action) {
    // Consulted only by handleKey; clicking the button still runs the command's own action.
    keyActions_.insert(key, std::move(action));
}

void EditState::setAvailable(bool on) {
    available_ = on;
    // Without this the buttons would keep their old state until the next command.
    update();
}

// The checks run in order. Close is always on. Nothing else is on while unavailable. While
// editing, only Save and Cancel are on. While browsing, everything but Save and Cancel is on,
// minus the movements during the opening state. For example, browsing with opening_ set gives
// Insert true, Next false and Save false.
bool EditState::enabled(Command command) const {
    if (command == Command::Close)
        return true;
    if (!available_)
        return false;
    if (editing())
        return command == Command::Save || command == Command::Cancel;
    if (command == Command::Save || command == Command::Cancel)
        return false;
    return !(opening_ && isMovement(command));
}

void EditState::update() {
    const bool nowEditing = editing();
    if (wasEditing_ && !nowEditing)
        opening_ = false;  // the first save or cancel brings the full browse state
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        for (const auto& b : it.value())
            if (b)
                b->setEnabled(enabled(static_cast<Command>(it.key())));
    // The panel is optional and held by QPointer, so it may be null.
    if (dataPanel_)
        dataPanel_->setEnabled(nowEditing);
    for (const auto& w : browseWidgets_)
        if (w)
            w->setEnabled(!nowEditing);

    // The focus: into the panel when an edit starts, back to the list when it ends,
    // and never on a control that was just disabled or hidden.
    QWidget* focus = QApplication::focusWidget();
    // Only focus inside this screen is corrected below, except that leaving an edit always places
    // it.
    const bool focusHere = focus && (focus == screen_ || screen_->isAncestorOf(focus));
    const bool entering = nowEditing && !wasEditing_;
    const bool leaving = !nowEditing && wasEditing_;
    // This is recorded before the early return, so a hidden screen still notes the transition and
    // the next update() does not treat it as entering again.
    wasEditing_ = nowEditing;
    if (!screen_->isVisible()) {
        // A window not shown yet (a screen opened in a dialog with its edit started):
        // the box to type in first takes the focus when it is shown.
        if (entering && editFocus_)
            if (QWidget* w = editFocus_(); w && w->isEnabledTo(screen_))
                w->setFocus();
        return;
    }
    if (nowEditing) {
        const bool inPanel = focus && dataPanel_ && dataPanel_->isAncestorOf(focus);
        // Refocus when the edit has just started, when the focus has wandered out of the panel, or
        // when its control can no longer take it.
        if (entering || !inPanel || !canTakeFocus(focus))
            placeFocus(screen_, editFocus_ ? editFocus_() : nullptr);
        return;
    }
    // In browse, move the focus when an edit has just ended, when it sits on a control of this
    // screen that cannot take it, or when the active screen has no focus at all.
    if (leaving || (focusHere && !canTakeFocus(focus)) || (!focus && screen_->isActiveWindow())) {
        QWidget* target = nullptr;
        if (browseFocus_)
            for (QWidget* w : browseFocus_())
                if (canTakeFocus(w)) {
                    target = w;
                    break;
                }
        // target stays null when no candidate qualifies; placeFocus then falls back to the first
        // tab stop.
        placeFocus(screen_, target);
    }
}

bool EditState::run(Command command) {
    if (!enabled(command))
        return false;
    // value() yields an empty function for a command without an action, so update() still runs.
    const auto action = actions_.value(id(command));
    if (action)
        action();
    update();
    return true;
}

bool EditState::handleKey(QKeyEvent* event) {
    // Each case either assigns command or returns, so it is set before use.
    Command command;
    switch (event->key()) {
        case Qt::Key_F4:
            command = Command::Insert;
            break;
        case Qt::Key_F5:
            command = Command::Edit;
            break;
        case Qt::Key_F6:
            command = Command::Delete;
            break;
        case Qt::Key_F7:
            command = Command::Save;
            break;
        case Qt::Key_F8:
            command = Command::Cancel;
            break;
        default:
            return false;
    }
    // A held-down key is consumed without repeating, so one press runs the command once.
    if (event->isAutoRepeat())
        return true;
    // A disabled command's key still returns true, so the key is consumed instead of passed on.
    if (!enabled(command))
        return true;
    // A key action replaces the command's action, but only while the command itself is enabled.
    if (const auto special = keyActions_.value(event->key())) {
        special();
        update();
    } else {
        run(command);
    }
    return true;
}

QString EditState::abandonQuestion() {
    return QStringLiteral(
        "Os dados estão sendo alterados no momento !\nDeseja realmente cancelar as alterações "
        "feitas ?");
}

bool EditState::confirmAbandon() const {
    // There is nothing to lose when the data set is neither editing nor holding pending changes,
    // so no question is asked.
    if (!editing() && !ds_->hasPendingChanges())
        return true;
    // What was typed is lost on Yes: Enter answers No.
    return messages().ask(MessageService::Kind::Information, abandonQuestion(), true);
}

bool EditState::canTakeFocus(const QWidget* w) {
    if (!w || !w->isEnabled() || !w->isVisible())
        return false;
    // A compound box (a lookup) takes the focus through its proxy, its text box.
    const QWidget* target = w;
    while (target->focusProxy()) target = target->focusProxy();
    return target->isEnabled() && target->focusPolicy() != Qt::NoFocus;
}

void EditState::placeFocus(QWidget* screen, QWidget* preferred) {
    if (canTakeFocus(preferred)) {
        preferred->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Walks the focus chain once around, from the widget after the screen back to it, taking only
    // tab-stop descendants of the screen; if none qualifies, the focus stays where it was.
    for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain())
        if (screen->isAncestorOf(w) && canTakeFocus(w) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

bool EditState::enterMovesFocus(QWidget* screen, QObject* watched, QEvent* event,
                                const std::function<void()>& moveOn) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !screen->isAncestorOf(w) || !w->isVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Only a bare Return or Enter, with or without the keypad flag, is handled; with Shift, Ctrl
    // or Alt held the key is passed on.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    // A focused push button is clicked rather than skipped past.
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->click();
        return true;
    }
    moveOn();
    return true;
}

}  // namespace kit
