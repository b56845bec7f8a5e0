#pragma once

// Opens a screen through its menu entry, as the operator does: the screen, or null
// when the entry is off or opens something else.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include "app/UPrincipal.h"
#include "app/telas.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/editors.h"

template <class Screen>
Screen* abreTela(TFrmPrincipal& main, const char* entry) {
    QAction* a = main.findChild<QAction*>(QLatin1String(entry));
    if (!a || !a->isEnabled())
        return nullptr;
    a->trigger();
    return qobject_cast<Screen*>(main.screenInstance(QLatin1String(entry)));
}

// The main window of a GUI test over the database, as the operator has it: the
// screens registered, user 1 logged in, shown. The caller waits for it to be exposed.
inline TFrmPrincipal* abrePrincipal(kit::Database& db) {
    auto* main = new TFrmPrincipal(db);
    main->contexto().usuario.codigo = 1;
    RegistraTelas(*main);
    main->resize(1300, 850);
    main->show();
    return main;
}

// Closes its screens and the window, and forgets any modal handler a test left.
inline void fechaPrincipal(TFrmPrincipal*& main) {
    kit::setModalHandler({});
    for (QMdiSubWindow* s : main->mdiArea()->subWindowList()) s->close();
    delete main;
    main = nullptr;
}

// Types a period into two date boxes as the operator does ("01/03/2026": the digits).
inline void digitaPeriodo(kit::DateEdit* inicial, kit::DateEdit* final_, const QString& de,
                          const QString& ate) {
    for (auto [box, text] : {std::pair{inicial, de}, std::pair{final_, ate}}) {
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, QString(text).remove(QLatin1Char('/')));
    }
}
