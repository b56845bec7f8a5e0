#pragma once

// The families the layouts and screens name, mapped explicitly to the installed
// metric-compatible ones (tools/tesouraria.sh installs them), so that a page lays
// out the same on every workstation.

#include <QFont>
#include <QString>
#include <vector>

#include "kit/report/report.h"

namespace kit::report {

struct FontMapping {
    QString name;       // as the layouts name it
    QString family;     // what is used
    QStringList files;  // font files registered with the application when present
    QString package;    // the Debian package that ships it
    // Where the family's own bold face lacks letters (Debian's EB Garamond 12 Bold has
    // no accented ones): the family made bold by the font engine instead.
    QString boldFamily = {};
    // The size the family is drawn at for a size the layout names, where its letters are
    // wider than the original's: MS Gothic's Latin letters are half an em wide,
    // Liberation Mono's 0.6 em, so its 8 pt takes Liberation Mono's 6.67 pt.
    double scale = 1.0;
};

// The table: Arial → Liberation Sans, Tahoma → Tahoma (Wine's metric-compatible
// file), Garamond → EB Garamond 12 (bold: EB Garamond 08 made bold), Courier New and
// MS Gothic → Liberation Mono (MS Gothic at five sixths of its size), Times New Roman →
// Liberation Serif.
const std::vector<FontMapping>& fontMappings();

// Registers the font files of the table and the substitutions (so that the screens'
// "Garamond" and "Arial" resolve as well); safe to call more than once. Needs a
// QGuiApplication.
void installFonts();

// The family a layout's name maps to (the name itself when it is not in the table).
QString mappedFamily(const QString& name);

// The QFont a page uses for a layout font: mapped family (for bold, the table's bold
// family where it has one), point size, no hinting (widths independent of the device).
// The screens use it as well for the families the table maps.
QFont toQFont(const Font& font);

}  // namespace kit::report
