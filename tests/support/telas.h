#pragma once

// Opens a screen through its menu entry, as the operator does: the screen, or null
// when the entry is off or opens something else.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/UPrincipal.h"
#include "app/telas.h"
#include "kit/ui/modal.h"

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
