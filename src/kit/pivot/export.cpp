/*
 * Turns the table a TableModel shows into a plain Sheet of cells, then writes that sheet out in
 * one of three forms: an .xlsx workbook through libxlsxwriter, a self-contained HTML page, or a
 * Report of the report engine split across pages. sheetOf must run first; the three writers read
 * only the Sheet, never the model. In the sheet the header levels sit in a corner block at the top
 * left, the extra totals line and column come last, and each amount cell keeps its shown text
 * along with either the money sum or the percentage in hundredths, depending on the table's view.
 */
#include "kit/pivot/export.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QSaveFile>

namespace kit::pivot {

// Returns an empty sheet (zero rows and columns) when the table lacks lines or columns. Otherwise
// the sheet is the model's grid with header blocks added above and to the left.
Sheet sheetOf(const TableModel& model) {
    Sheet s;
    const Table& t = model.table();
    if (t.isEmpty())
        return s;
    const Cube& cube = *model.cube();
    // An axis with no dimensions still gets one header row or column, because headerLevels fills
    // that level with the measure caption.
    s.headerRows = std::max<int>(1, static_cast<int>(t.columnDimensions().size()));
    s.headerColumns = std::max<int>(1, static_cast<int>(t.rowDimensions().size()));
    // The +1 is the totals line and the totals column, which the model adds after the table's own
    // lines and columns.
    const int lines = t.rowCount() + 1, cols = t.columnCount() + 1;
    s.rows = s.headerRows + lines;
    s.columns = s.headerColumns + cols;
    s.cells.resize(static_cast<size_t>(s.rows) * static_cast<size_t>(s.columns));
    // The corner names the dimensions: the lines' above the line headers, the
    // columns' beside their levels.
    for (int r = 0; r < s.headerRows; ++r)
        for (int c = 0; c < s.headerColumns; ++c) s.at(r, c).kind = Sheet::Kind::Corner;
    // The line dimensions' names go on the bottom row of the corner, one per line-header column,
    // directly above the levels they name.
    for (int i = 0; i < t.rowDimensions().size(); ++i)
        s.at(s.headerRows - 1, i).text = cube.dimensions()[t.rowDimensions()[i]].displayName;
    // Column dimensions are named down the corner's last column, but the bottom row is skipped
    // when line dimensions exist because that cell already names the last line dimension. For
    // example, with 2 line and 3 column dimensions the corner is 3×2, and only the first two
    // column names are written.
    for (int i = 0; i < t.columnDimensions().size(); ++i)
        if (i < s.headerRows - 1 || t.rowDimensions().isEmpty())
            s.at(i, s.headerColumns - 1).text =
                cube.dimensions()[t.columnDimensions()[i]].displayName;
    // The totals column gets a single level from headerLevels, so only its first header row has
    // text. The rows below it keep the header kind but stay blank.
    for (int c = 0; c < cols; ++c) {
        const QStringList levels = model.headerLevels(Qt::Horizontal, c);
        for (int r = 0; r < s.headerRows; ++r) {
            Sheet::Cell& cell = s.at(r, s.headerColumns + c);
            cell.kind = Sheet::Kind::ColumnHeader;
            if (r < levels.size())
                cell.text = levels[r];
        }
    }
    // Each data line, the totals line included, writes its line-header cells first and then its
    // amounts.
    for (int l = 0; l < lines; ++l) {
        const QStringList levels = model.headerLevels(Qt::Vertical, l);
        for (int c = 0; c < s.headerColumns; ++c) {
            Sheet::Cell& cell = s.at(s.headerRows + l, c);
            cell.kind = Sheet::Kind::LineHeader;
            if (c < levels.size())
                cell.text = levels[c];
        }
        for (int c = 0; c < cols; ++c) {
            Sheet::Cell& cell = s.at(s.headerRows + l, s.headerColumns + c);
            // A cell on the totals line or in the totals column becomes Total; every other amount
            // cell stays Value.
            cell.kind = (l == t.rowCount() || c == t.columnCount()) ? Sheet::Kind::Total
                                                                    : Sheet::Kind::Value;
            const std::optional<Money> v = model.amount(l, c);
            // A missing cell keeps its kind but gets no text and no number, so every writer shows
            // it as empty.
            if (!v)
                continue;
            cell.text = model.text(l, c);
            // In a percentage view, percent returns nullopt when the base is zero, which leaves
            // hundredths unset. model.text is empty in that case too, so the cell stays blank.
            if (t.view() == View::Value)
                cell.money = v;
            else
                cell.hundredths = t.percent(*v, c == t.columnCount() ? -1 : c);
        }
    }
    return s;
}

// Writes one worksheet holding the title, then the notes, a blank row, and the sheet. The result
// is what workbook_close reports, so a failure to save the file shows up there.
bool writeXlsx(const Sheet& sheet, const QString& title, const QString& path) {
    // encodeName converts the path into the file system's 8-bit encoding, which the C library
    // expects.
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(name.constData());
    // workbook_new returns null when the workbook cannot be created, and nothing is written in
    // that case.
    if (!book)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(book, "Analise");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bg_color(header, 0xDDDDDD);
    format_set_border(header, LXW_BORDER_THIN);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format* moneyTotal = workbook_add_format(book);
    format_set_num_format(moneyTotal, "#,##0.00");
    format_set_bold(moneyTotal);
    lxw_format* percent = workbook_add_format(book);
    format_set_num_format(percent, "0.00%");
    lxw_format* percentTotal = workbook_add_format(book);
    format_set_num_format(percentTotal, "0.00%");
    format_set_bold(percentTotal);

    worksheet_write_string(ws, 0, 0, title.toUtf8().constData(), bold);
    for (int i = 0; i < sheet.notes.size(); ++i)
        worksheet_write_string(ws, static_cast<lxw_row_t>(1 + i), 0,
                               sheet.notes[i].toUtf8().constData(), nullptr);
    // The table starts two rows below the title plus one row per note. With two notes, the title
    // is on row 0, the notes on rows 1 and 2, and the table begins at row 4.
    const int top = 2 + static_cast<int>(sheet.notes.size());
    for (int r = 0; r < sheet.rows; ++r)
        for (int c = 0; c < sheet.columns; ++c) {
            const Sheet::Cell& cell = sheet.at(r, c);
            const auto row = static_cast<lxw_row_t>(top + r);
            const auto col = static_cast<lxw_col_t>(c);
            const bool total = cell.kind == Sheet::Kind::Total;
            if (cell.money) {
                // Cents become currency units, so 123456 cents is written as 1234.56 in the
                // "#,##0.00" format.
                worksheet_write_number(ws, row, col,
                                       static_cast<double>(cell.money->cents()) / 100.0,
                                       total ? moneyTotal : money);
            } else if (cell.hundredths) {
                // The "0.00%" format expects a fraction, so hundredths are divided by 10000. For
                // example, 1234 (12,34%) is written as 0.1234.
                worksheet_write_number(ws, row, col,
                                       static_cast<double>(*cell.hundredths) / 10000.0,
                                       total ? percentTotal : percent);
            } else if (!cell.text.isEmpty()) {
                // Text on any cell other than Value gets the grey bold header format, whether it
                // is the corner, a header, or a total.
                const bool isHeader = cell.kind != Sheet::Kind::Value;
                worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(),
                                       isHeader ? header : nullptr);
            }
        }
    // Header columns are 30 characters wide and amount columns 14.
    for (int c = 0; c < sheet.columns; ++c)
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             c < sheet.headerColumns ? 30 : 14, nullptr);
    // The headers stay in view while the sheet scrolls.
    worksheet_freeze_panes(ws, static_cast<lxw_row_t>(top + sheet.headerRows),
                           static_cast<lxw_col_t>(sheet.headerColumns));
    // workbook_close writes the file and frees the workbook together with its formats.
    return workbook_close(book) == LXW_NO_ERROR;
}

// Builds the entire page in memory, then writes it in a single step.
bool writeHtml(const Sheet& sheet, const QString& title, const QByteArray& jpeg,
               const QString& path) {
    QByteArray out;
    // All text from outside (title, notes, cell texts) goes through toHtmlEscaped before it enters
    // the markup.
    out += "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    out += title.toHtmlEscaped().toUtf8();
    out +=
        "</title>\n<style>\n"
        "body { font-family: Tahoma, Arial, sans-serif; font-size: 10pt; }\n"
        "table { border-collapse: collapse; }\n"
        "th, td { border: 1px solid #999; padding: 2px 6px; }\n"
        "th { background: #e4e4e4; }\n"
        "td.v { text-align: right; }\n"
        "td.t { text-align: right; font-weight: bold; background: #f0f0f0; }\n"
        "</style>\n</head>\n<body>\n<h1>";
    out += title.toHtmlEscaped().toUtf8();
    out += "</h1>\n";
    for (const QString& note : sheet.notes) out += "<p>" + note.toHtmlEscaped().toUtf8() + "</p>\n";
    out += "<table>\n";
    for (int r = 0; r < sheet.rows; ++r) {
        out += "<tr>";
        for (int c = 0; c < sheet.columns; ++c) {
            const Sheet::Cell& cell = sheet.at(r, c);
            const QByteArray text = cell.text.toHtmlEscaped().toUtf8();
            // Corner and column-header cells become plain th cells, and line headers become
            // row-scoped th cells. Amounts use class v and totals class t, and both are
            // right-aligned by the style block above.
            switch (cell.kind) {
                case Sheet::Kind::Corner:
                case Sheet::Kind::ColumnHeader:
                    out += "<th>" + text + "</th>";
                    break;
                case Sheet::Kind::LineHeader:
                    out += "<th scope=\"row\">" + text + "</th>";
                    break;
                case Sheet::Kind::Value:
                    out += "<td class=\"v\">" + text + "</td>";
                    break;
                case Sheet::Kind::Total:
                    out += "<td class=\"t\">" + text + "</td>";
                    break;
            }
        }
        out += "</tr>\n";
    }
    out += "</table>\n";
    // The picture is embedded as a base64 data URI so the page needs no other file. When jpeg is
    // empty, no image element is written.
    if (!jpeg.isEmpty()) {
        out += "<p><img alt=\"GR&Aacute;FICO\" src=\"data:image/jpeg;base64,";
        out += jpeg.toBase64();
        out += "\"></p>\n";
    }
    out += "</body>\n</html>\n";
    // QSaveFile writes to a temporary file and replaces the target only on commit. If open or
    // write fails, it returns before commit, so the existing file is left unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        return false;
    return file.commit();
}

// Builds a page header with the title, page number, date and notes. Below it, each page of the
// table is a child band of the detail band. The sheet is cut into slices of columns that fit
// across the paper and blocks of lines that fit down it, and every page repeats the header rows
// and line-header columns.
std::unique_ptr<kit::report::Report> printReport(const Sheet& sheet, const QString& title,
                                                 const kit::report::PageSetup& page) {
    using namespace kit::report;
    auto report = std::make_unique<Report>();
    report->page = page;
    report->documentName = title.trimmed();
    constexpr double kNote = 4.0;
    // The header is 10 units tall plus 4 per note, since each note is a separate label.
    const double kHeader = 10.0 + kNote * static_cast<double>(sheet.notes.size());
    constexpr double kLine = 4.5;         // a line of the table
    constexpr double kLineHeader = 40.0;  // a level of the line headers
    constexpr double kValue = 22.0;       // a column of amounts
    constexpr double kTotal = 26.0;       // the totals column
    Band& head = report->pageHeader(kHeader);
    // The title stops 45 units short of the right edge, which leaves room for the page number and
    // date aligned to the right.
    head.label(title, 0, 0)
        .font(QStringLiteral("Arial"), 10, true)
        .width(page.printableWidth() - 45);
    head.pageNumber(QStringLiteral("Página %1 de %2"), 0, 0)
        .rightEdgeAt(page.printableWidth(), 0)
        .font(QStringLiteral("Arial"), 8);
    head.sysDate(0, 5).rightEdgeAt(page.printableWidth(), 5).font(QStringLiteral("Arial"), 8);
    for (int i = 0; i < sheet.notes.size(); ++i)
        head.label(sheet.notes[i], 0, 5 + kNote * i)
            .font(QStringLiteral("Arial"), 8)
            .width(page.printableWidth() - 45)
            .shrinkToFit(6);
    // The rule sits 1 unit above the bottom of the header band.
    head.hline(0, kHeader - 1, page.printableWidth());
    Band& body = report->detail(0.01);
    // With an empty sheet the report has only its page header.
    if (sheet.rows == 0)
        return report;

    const double linesWidth = sheet.headerColumns * kLineHeader;
    const double height = page.printableHeight() - kHeader - 0.5;
    // The columns of amounts on each page, and the lines.
    QVector<QPair<int, int>> slices;  // first column, count
    {
        // Each slice starts from the width left after the line headers and takes columns until the
        // next one would not fit. For example, with a printable width of 190 and 2 line-header
        // levels the room is 110, which fits five 22-wide columns, and the sixth starts a new
        // slice.
        int c = sheet.headerColumns;
        while (c < sheet.columns) {
            double room = page.printableWidth() - linesWidth;
            int n = 0;
            while (c + n < sheet.columns) {
                const double w = c + n == sheet.columns - 1 ? kTotal : kValue;
                // The n > 0 test makes every slice hold at least one column, even one wider than
                // the room, so the loop cannot get stuck.
                if (room < w && n > 0)
                    break;
                room -= w;
                ++n;
            }
            slices.append({c, n});
            c += n;
        }
    }
    // The count of data lines includes the totals line, so that line is printed as part of the
    // last block.
    const int dataLines = sheet.rows - sheet.headerRows;
    // A header line is two lines tall: long names wrap.
    const double kHead = 2 * kLine;
    // For example, a printable height of 277 with one note gives a band height of 262.5. Two
    // header rows take 18 of that, leaving room for (262.5 − 18) / 4.5 = 54 lines. The value is at
    // least 1, so an oversized header still moves forward one line per page.
    const int perPage = std::max(1, static_cast<int>((height - sheet.headerRows * kHead) / kLine));
    const auto fontFor = [](Sheet::Kind k) {
        Font f{QStringLiteral("Arial"), 7.0, k != Sheet::Kind::Value};
        return f;
    };
    // Pages run down through every block of a slice before moving to the next slice's columns.
    for (const auto& [first, count] : slices)
        for (int start = 0; start < dataLines; start += perPage) {
            Band& p = body.addChild(height);
            const int n = std::min(perPage, dataLines - start);
            // The sheet's lines on this page: the header lines, then this block.
            QVector<int> rows;
            for (int r = 0; r < sheet.headerRows; ++r) rows << r;
            for (int i = 0; i < n; ++i) rows << sheet.headerRows + start + i;
            QVector<int> columns;
            for (int c = 0; c < sheet.headerColumns; ++c) columns << c;
            for (int i = 0; i < count; ++i) columns << first + i;
            double y = 0;
            for (int r : rows) {
                const double h = r < sheet.headerRows ? kHead : kLine;
                double x = 0;
                for (int c : columns) {
                    const Sheet::Cell& cell = sheet.at(r, c);
                    const double w = c < sheet.headerColumns  ? kLineHeader
                                     : c == sheet.columns - 1 ? kTotal
                                                              : kValue;
                    // Header and total cells are shaded grey, while amount cells and the corner
                    // are outlined only.
                    if (cell.kind != Sheet::Kind::Value && cell.kind != Sheet::Kind::Corner)
                        p.rect(x, y, w, h).fill(QColor(235, 235, 235)).pen(0.1);
                    else
                        p.rect(x, y, w, h).pen(0.1);
                    // Header rows use a memo so long names wrap within the double-height row.
                    // Other rows use a single-line label that shrinks down to 5 points to fit.
                    if (!cell.text.isEmpty() && r < sheet.headerRows) {
                        p.memo(cell.text, x + 0.8, y + 0.4, w - 1.6, h - 0.8)
                            .font(fontFor(cell.kind))
                            .align(cell.kind == Sheet::Kind::ColumnHeader ? Align::Center
                                                                          : Align::Left);
                    } else if (!cell.text.isEmpty()) {
                        const bool number =
                            cell.kind == Sheet::Kind::Value || cell.kind == Sheet::Kind::Total;
                        p.label(cell.text, x + 0.8, y + 0.6)
                            .size(w - 1.6, kLine - 1.0)
                            .font(fontFor(cell.kind))
                            .align(number                                   ? Align::Right
                                   : cell.kind == Sheet::Kind::ColumnHeader ? Align::Center
                                                                            : Align::Left)
                            .shrinkToFit(5.0)
                            .keepBaseline();
                    }
                    x += w;
                }
                y += h;
            }
        }
    return report;
}

}  // namespace kit::pivot
