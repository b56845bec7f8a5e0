#pragma once

// The table taken out of the program as the operator arranged it: as a spreadsheet,
// as an HTML page with the chart's picture, and as pages of the report engine.

#include <memory>
#include <optional>
#include <vector>

#include "kit/pivot/grid.h"
#include "kit/report/report.h"

namespace kit::pivot {

// The table as a plain sheet: the column headers' levels on top, the line headers'
// levels at the left, the corner naming the dimensions, the totals last.
struct Sheet {
    enum class Kind { Corner, ColumnHeader, LineHeader, Value, Total };
    struct Cell {
        QString text;
        Kind kind = Kind::Value;
        std::optional<Money> money;              // the sum (Value view)
        std::optional<std::int64_t> hundredths;  // the percentage, in hundredths of a per cent
    };
    int rows = 0, columns = 0;
    int headerRows = 0, headerColumns = 0;
    // What the table covers (the period, a choice, the item filters), under the title.
    QStringList notes;
    std::vector<Cell> cells;
    const Cell& at(int r, int c) const {
        return cells[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                     static_cast<size_t>(c)];
    }
    Cell& at(int r, int c) {
        return cells[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                     static_cast<size_t>(c)];
    }
};
Sheet sheetOf(const TableModel& model);

// A real .xlsx: amounts as numbers in the money format, percentages as percentages,
// headers and totals bold. False when the file could not be written.
bool writeXlsx(const Sheet& sheet, const QString& title, const QString& path);

// A page that carries everything in itself: the title, the table and the picture
// (JPEG) inline. False when the file could not be written.
bool writeHtml(const Sheet& sheet, const QString& title, const QByteArray& jpeg,
               const QString& path);

// Pages of the report engine: a sheet too wide for the paper goes on across pages,
// each with the line headers again; too long, down pages with the column headers again.
std::unique_ptr<kit::report::Report> printReport(const Sheet& sheet, const QString& title,
                                                 const kit::report::PageSetup& page);

}  // namespace kit::pivot
