#pragma once

// Every modal window the screens open (a dialog, a screen shown in its dialog mode)
// goes through showModal(), so that a test can drive each one in place of the
// operator, as it reads messages through the message service.

#include <functional>

class QWidget;

namespace kit {

// Shows the window modally and returns when it is closed: a QDialog's result, or
// for any other window 0. With a handler installed, the handler gets the window
// instead (shown but not waited for); a QDialog's result is then what it left.
int showModal(QWidget& window);

// What a test puts in the operator's place; returns the one it replaces.
using ModalHandler = std::function<void(QWidget& window)>;
ModalHandler setModalHandler(ModalHandler handler);

}  // namespace kit
