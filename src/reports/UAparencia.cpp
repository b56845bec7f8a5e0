/*
 * Sets up consultation screens and their helpers. tela names the screen, marks it to open
 * maximised and fills its background; titulo and grupo style a title label and group boxes. lista
 * opens a data set at once and shows a database error to the operator instead of throwing it.
 * aoAtivar attaches an Ativacao filter, owned by the screen, that waits for the first show inside
 * an MDI frame and then runs the callback whenever the area reports that frame as newly active.
 */
#include "reports/UAparencia.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "kit/report/fonts.h"

namespace aparencia {

void tela(QWidget* w, const QString& objectName, const QString& caption) {
    w->setObjectName(objectName);
    w->setWindowTitle(caption);
    w->setProperty("abreMaximizada", true);
    // Without auto fill, a child widget's palette Window colour is not painted, so kFundo would
    // not show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kFundo);
    w->setPalette(p);
}

namespace {

// Waits for the screen to be shown in its frame, then follows the frame's area.
class Ativacao : public QObject {
public:
    Ativacao(QWidget* tela, std::function<void()> f)
        : QObject(tela), tela_(tela), f_(std::move(f)) {
        tela->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != tela_ || event->type() != QEvent::Show)
            return false;
        auto* quadro = qobject_cast<QMdiSubWindow*>(tela_->parentWidget());
        // A show before the screen sits in a subwindow of an area is passed on and the filter
        // stays installed, so a later show tries again.
        if (!quadro || !quadro->mdiArea())
            return false;
        tela_->removeEventFilter(this);
        // Seeds the last reported window; as a QPointer it becomes null if that window is
        // destroyed.
        anterior_ = quadro->mdiArea()->activeSubWindow();
        connect(quadro->mdiArea(), &QMdiArea::subWindowActivated, this,
                [this, quadro](QMdiSubWindow* ativa) {
                    // Runs f only when the previous report was some other window, so a repeated
                    // report of this same frame does nothing.
                    if (ativa == quadro && ativa != anterior_)
                        f_();
                    anterior_ = ativa;
                });
        return false;
    }

private:
    QWidget* tela_;
    std::function<void()> f_;
    QPointer<QMdiSubWindow> anterior_;
};

}  // namespace

void aoAtivar(QWidget* tela, std::function<void()> f) {
    new Ativacao(tela, std::move(f));
}

QLabel* titulo(QWidget* w, const QString& texto) {
    auto* t = new QLabel(texto, w);
    t->setObjectName(QStringLiteral("PN_TITULO"));
    t->setFont(kit::report::toQFont({QStringLiteral("Garamond"), 16, true}));
    t->setAlignment(Qt::AlignCenter);
    t->setFrameStyle(QFrame::Panel | QFrame::Raised);
    t->setMinimumHeight(36);
    return t;
}

void grupo(QGroupBox* g) {
    g->setStyleSheet(
        QStringLiteral("QGroupBox { font-family: Tahoma; font-weight: bold; color: navy; }"));
}

std::unique_ptr<kit::DataSet> lista(Contexto& contexto, const QString& objectName,
                                    const QString& sql) {
    auto l = std::make_unique<kit::DataSet>(&contexto.DB_ZEL());
    l->setObjectName(objectName);
    l->setSql(sql);
    try {
        l->open();
    } catch (const fb::Error& e) {
        contexto.MostraErroBanco(e);
    }
    return l;
}

}  // namespace aparencia
