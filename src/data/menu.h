#pragma once

// The main menu as data: every entry's component name, caption and place, the one
// list the main window builds its menu from and the access rights are kept against.

#include <QString>
#include <QVector>
#include <span>

struct MenuEntry {
    const char* name;     // component name, the action's objectName
    const char* caption;  // exactly as shown
    const char* parent;   // submenu it belongs to; null for the menu bar
    const char* shortcut;
    bool submenu;
};

// The whole main menu, in order. "-" entries are separators.
std::span<const MenuEntry> EntradasDoMenu();

// The entries of the main menu down to three levels, separators left out, in the
// order the rights screens walk them: each top entry, right after it its sub-entries,
// right after each of those its own (level 0, 1, 2).
struct EntradaMenu {
    QString nome;  // the component name (the action's objectName)
    int nivel;
};
QVector<EntradaMenu> PercursoDoMenu();
