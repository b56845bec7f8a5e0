#pragma once

// Opens a screen through its menu entry, as the operator does: the screen, or null
// when the entry is off or opens something else.

#include <QAction>

#include "app/UPrincipal.h"

template <class Screen>
Screen* abreTela(TFrmPrincipal& main, const char* entry) {
    QAction* a = main.findChild<QAction*>(QLatin1String(entry));
    if (!a || !a->isEnabled())
        return nullptr;
    a->trigger();
    return qobject_cast<Screen*>(main.screenInstance(QLatin1String(entry)));
}
