#include "reports/UAparencia.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>

#include "kit/report/fonts.h"

namespace aparencia {

void tela(QWidget* w, const QString& objectName, const QString& caption) {
    w->setObjectName(objectName);
    w->setWindowTitle(caption);
    w->setProperty("abreMaximizada", true);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kFundo);
    w->setPalette(p);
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
