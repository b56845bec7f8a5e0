#include "kit/ui/modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace kit {

namespace {

ModalHandler& handler() {
    static ModalHandler h;
    return h;
}

// Ends a local event loop when the window is hidden (closed) or destroyed.
class Vigia : public QObject {
public:
    Vigia(QWidget& w, QEventLoop& loop) : loop_(loop) { w.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide)
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

}  // namespace

namespace {

int mostra(QWidget& window) {
    if (handler()) {
        // The handler may install another one for a window it opens in turn.
        ModalHandler h = handler();
        window.show();
        h(window);
        auto* dialog = qobject_cast<QDialog*>(&window);
        return dialog ? dialog->result() : 0;
    }
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        return dialog->exec();
    const Qt::WindowModality before = window.windowModality();
    window.setWindowModality(Qt::ApplicationModal);
    QPointer<QWidget> guard(&window);
    QEventLoop loop;
    Vigia vigia(window, loop);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.show();
    loop.exec(QEventLoop::DialogExec);
    if (guard)
        guard->setWindowModality(before);
    return 0;
}

}  // namespace

int showModal(QWidget& window) {
    // The window that was active gets the keyboard back when this one closes, also
    // where the window manager would not give it back on its own.
    QPointer<QWidget> antes = QApplication::activeWindow();
    const int result = mostra(window);
    if (antes && antes != &window && antes->isVisible() && !QApplication::activeModalWidget())
        antes->activateWindow();
    return result;
}

ModalHandler setModalHandler(ModalHandler h) {
    ModalHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

}  // namespace kit
