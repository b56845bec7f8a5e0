#pragma once

// The look the consultation screens share (the report screens, the balances, the
// bank reconciliation): the light-blue background, the title panel, the group
// captions, and the lists read whole when a screen opens.

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"

class QGroupBox;
class QLabel;
class QWidget;

namespace aparencia {

// The background (16770252).
inline const QColor kFundo(204, 228, 255);

// A consultation screen: its name, caption, background, opened maximised.
void tela(QWidget* tela, const QString& objectName, const QString& caption);
// The title panel PN_TITULO: Garamond bold 16, centred on a raised panel.
QLabel* titulo(QWidget* tela, const QString& texto);
// Group captions in navy bold Tahoma.
void grupo(QGroupBox* g);
// Runs f each time the screen's frame becomes the main window's active child again
// (from another child of the program; not when a dialog of its own closes, nor when the
// program comes back from another one).
void aoAtivar(QWidget* tela, std::function<void()> f);

// A list read whole now; when the database cannot give it the operator is told and
// it stays closed.
std::unique_ptr<kit::DataSet> lista(Contexto& contexto, const QString& objectName,
                                    const QString& sql);

}  // namespace aparencia
