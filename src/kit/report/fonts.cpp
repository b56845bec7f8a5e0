/*
 * Maps the font families that layouts name to families installed on the machine, with a bold
 * family and a size scale where the table gives them. installFonts registers the table's font
 * files that exist, plus a substitution for each renamed family, once per process. toQFont
 * resolves a layout font through the same table, matching names case-insensitively, and returns an
 * unhinted QFont so widths do not depend on the device.
 */
#include "kit/report/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <mutex>

namespace kit::report {

const std::vector<FontMapping>& fontMappings() {
    static const std::vector<FontMapping> table = {
        {QStringLiteral("Arial"),
         QStringLiteral("Liberation Sans"),
         {},
         QStringLiteral("fonts-liberation2")},
        {QStringLiteral("Tahoma"),
         QStringLiteral("Tahoma"),
         {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
          QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")},
         QStringLiteral("fonts-wine")},
        {QStringLiteral("Garamond"),
         QStringLiteral("EB Garamond 12"),
         {},
         QStringLiteral("fonts-ebgaramond"),
         QStringLiteral("EB Garamond 08")},
        {QStringLiteral("Courier New"),
         QStringLiteral("Liberation Mono"),
         {},
         QStringLiteral("fonts-liberation2")},
        {QStringLiteral("MS Gothic"),
         QStringLiteral("Liberation Mono"),
         {},
         QStringLiteral("fonts-liberation2"),
         {},
         0.5 / 0.6},
        {QStringLiteral("Times New Roman"),
         QStringLiteral("Liberation Serif"),
         {},
         QStringLiteral("fonts-liberation2")},
    };
    return table;
}

void installFonts() {
    static std::once_flag once;
    // call_once runs the registration a single time even when several threads ask for a font at
    // once.
    std::call_once(once, [] {
        for (const FontMapping& m : fontMappings()) {
            // Files not on disk are skipped, and the family then resolves as the system has it.
            for (const QString& file : m.files)
                if (QFile::exists(file))
                    QFontDatabase::addApplicationFont(file);
            if (m.family != m.name)
                QFont::insertSubstitution(m.name, m.family);
        }
    });
}

QString mappedFamily(const QString& name) {
    for (const FontMapping& m : fontMappings())
        if (m.name.compare(name, Qt::CaseInsensitive) == 0)
            return m.family;
    return name;
}

QFont toQFont(const Font& font) {
    // Registration comes first, so the table's files are known before the QFont is resolved.
    installFonts();
    QString family = font.family;
    double size = font.pointSize;
    // Unlisted families pass through at their own size. A listed one takes its bold family when
    // bold and one is given, and it takes its scale: 0.5 / 0.6 turns 12 pt into 10 pt.
    for (const FontMapping& m : fontMappings())
        if (m.name.compare(font.family, Qt::CaseInsensitive) == 0) {
            family = font.bold && !m.boldFamily.isEmpty() ? m.boldFamily : m.family;
            size *= m.scale;
            break;
        }
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

}  // namespace kit::report
