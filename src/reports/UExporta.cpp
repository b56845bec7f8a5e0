/*
 * Writes a data set, as the grid columns show it, either to an .xlsx workbook through
 * libxlsxwriter or to a semicolon-separated CSV. exportaLista drives this: it checks there are
 * rows, asks for a path in the documents folder, adds the extension when none was typed, then
 * calls planilha or csv. Both writers show falhaGravacao to the operator and return false on
 * failure. For the workbook, tipoDe decides per column whether a cell is written as a number, a
 * date or the grid's display text.
 */
#include "reports/UExporta.h"

#include <xlsxwriter.h>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>
#include <QTextStream>

#include "kit/core/messages.h"
#include "kit/core/money.h"
#include "kit/db/dataset.h"

using kit::Money;

namespace exporta {

namespace {

enum class Tipo { Texto, Data, Dinheiro, Inteiro };

// Lookup columns, check boxes and columns whose field is not in the data set always go out as
// display text. A Money, Date or Integer field keeps its type. Any other field type counts as
// money only when the grid column itself is of Money kind.
Tipo tipoDe(const kit::DataSet& dados, const kit::GridColumn& c) {
    if (c.kind == kit::GridColumn::Kind::Lookup || c.checkBox || !dados.hasField(c.field))
        return Tipo::Texto;
    switch (dados.field(c.field).type) {
        case fb::FieldType::Money:
            return Tipo::Dinheiro;
        case fb::FieldType::Date:
            return Tipo::Data;
        case fb::FieldType::Integer:
            return Tipo::Inteiro;
        default:
            return c.kind == kit::GridColumn::Kind::Money ? Tipo::Dinheiro : Tipo::Texto;
    }
}

// The exact amount as the spreadsheet's number (a double holds every amount of 15 digits
// with its cents as the same decimal text).
double numero(const Money& m) {
    // The value comes from whole cents, for example 123456 cents → 1234.56.
    return static_cast<double>(m.cents()) / 100.0;
}

// Turns a zero-based column index into spreadsheet letters using base 26 with no zero digit. For
// example, 0 → 1 → "A"; 25 → 26 → "Z"; 26 → 27 gives (26 % 26) = 'A', then c = 26 / 26 = 1 → 'A',
// so "AA".
QByteArray coluna(int c) {
    QByteArray s;
    for (++c; c > 0; c = (c - 1) / 26) s.prepend(static_cast<char>('A' + (c - 1) % 26));
    return s;
}

}  // namespace

QString falhaGravacao(const QString& caminho) {
    return QStringLiteral(
               "Não foi possível gravar o arquivo \"%1\".\nVerifique a pasta e se o "
               "arquivo não está aberto em outro programa.")
        .arg(caminho);
}

bool planilha(const kit::DataSet& dados, const QVector<kit::GridColumn>& colunas,
              const QString& titulo, const QString& caminho) {
    const QByteArray nome = QFile::encodeName(caminho);
    lxw_workbook* livro = workbook_new(nome.constData());
    // A null workbook is reported before anything is written.
    if (!livro) {
        kit::messages().error(falhaGravacao(caminho));
        return false;
    }
    lxw_worksheet* folha = workbook_add_worksheet(livro, "Consulta");
    // Formats belong to the workbook and are released when it is closed. The quoted "R$" is
    // literal text inside the number format.
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    lxw_format* cabecalho = workbook_add_format(livro);
    format_set_bold(cabecalho);
    format_set_font_color(cabecalho, LXW_COLOR_WHITE);
    format_set_bg_color(cabecalho, 0x0080C0);
    lxw_format* data = workbook_add_format(livro);
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format* dinheiro = workbook_add_format(livro);
    format_set_num_format(dinheiro, "\"R$\" #,##0.00");
    lxw_format* totalDinheiro = workbook_add_format(livro);
    format_set_num_format(totalDinheiro, "\"R$\" #,##0.00");
    format_set_bold(totalDinheiro);

    // Layout: row 0 holds the title, row 1 stays empty, row 2 holds the headers, and data starts
    // at row 3 (primeira).
    worksheet_write_string(folha, 0, 0, titulo.toUtf8().constData(), negrito);
    // The model takes a non-const pointer. Here it is only read, for displayText.
    kit::DataSetModel modelo(const_cast<kit::DataSet*>(&dados), colunas);
    QVector<Tipo> tipos;
    for (int c = 0; c < colunas.size(); ++c) {
        tipos << tipoDe(dados, colunas[c]);
        worksheet_write_string(folha, 2, static_cast<lxw_col_t>(c),
                               colunas[c].title.toUtf8().constData(), cabecalho);
        // Width is at least 8 plus 2. For example, a grid width of 5 gives 10 and a width of 20
        // gives 22.
        worksheet_set_column(folha, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             std::max(colunas[c].width, 8) + 2.0, nullptr);
    }
    const int primeira = 3;
    QVector<Money> somas(colunas.size());
    for (int r = 0; r < dados.recordCount(); ++r) {
        const auto linha = static_cast<lxw_row_t>(primeira + r);
        for (int c = 0; c < colunas.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            const QVariant v = dados.valueAt(r, colunas[c].field);
            // Null cells stay blank and add nothing to the totals.
            if (!v.isValid() || v.isNull())
                continue;
            switch (tipos[c]) {
                case Tipo::Dinheiro: {
                    const Money m = v.value<Money>();
                    // Summed as exact Money so the cached total matches the cents, not a sum of
                    // doubles.
                    somas[c] += m;
                    worksheet_write_number(folha, linha, col, numero(m), dinheiro);
                    break;
                }
                case Tipo::Data: {
                    const QDate d = v.toDate();
                    // Zero-initialised, so the time parts are midnight and the cell holds just the
                    // date.
                    lxw_datetime dt{};
                    dt.year = d.year();
                    dt.month = d.month();
                    dt.day = d.day();
                    worksheet_write_datetime(folha, linha, col, &dt, data);
                    break;
                }
                case Tipo::Inteiro:
                    worksheet_write_number(folha, linha, col, v.toDouble(), nullptr);
                    break;
                case Tipo::Texto:
                    // Text comes from the model's display text, so lookups and check boxes show
                    // what the grid shows rather than the raw value.
                    worksheet_write_string(folha, linha, col,
                                           modelo.displayText(r, c).toUtf8().constData(), nullptr);
                    break;
            }
        }
    }
    // The totals row.
    const auto linhaTotal = static_cast<lxw_row_t>(primeira + dados.recordCount());
    worksheet_write_string(folha, linhaTotal, 0, "TOTAL", negrito);
    for (int c = 0; c < colunas.size(); ++c) {
        if (tipos[c] != Tipo::Dinheiro)
            continue;
        const QByteArray letra = coluna(c);
        // For a money column at index 3 with 10 rows: data sits in sheet rows 4 to 13 (zero-based
        // 3 to 12), giving "=SUM(D4:D13)".
        const QByteArray formula = "=SUM(" + letra + QByteArray::number(primeira + 1) + ":" +
                                   letra + QByteArray::number(primeira + dados.recordCount()) + ")";
        // The precomputed sum is stored with the formula, so readers that do not recalculate still
        // show the total.
        worksheet_write_formula_num(folha, linhaTotal, static_cast<lxw_col_t>(c),
                                    formula.constData(), totalDinheiro, numero(somas[c]));
    }
    // The file is only written here, so write errors appear at this point rather than during the
    // cell calls.
    if (workbook_close(livro) != LXW_NO_ERROR) {
        kit::messages().error(falhaGravacao(caminho));
        return false;
    }
    return true;
}

bool csv(const kit::DataSet& dados, const QVector<kit::GridColumn>& colunas,
         const QString& caminho) {
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed export
    // therefore leaves any existing file as it was.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        kit::messages().error(falhaGravacao(caminho));
        return false;
    }
    QTextStream out(&arquivo);
    out.setEncoding(QStringConverter::Utf8);
    // The byte order mark lets spreadsheet programs detect UTF-8 instead of guessing a local code
    // page.
    out.setGenerateByteOrderMark(true);
    // A field containing ';', a quote, CR or LF is wrapped in quotes, with each inner quote
    // doubled. For example, a"b becomes "a""b".
    const auto campo = [](QString s) {
        if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) ||
            s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'))) {
            s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            s = QLatin1Char('"') + s + QLatin1Char('"');
        }
        return s;
    };
    QStringList linha;
    for (const kit::GridColumn& c : colunas) linha << campo(c.title);
    out << linha.join(QLatin1Char(';')) << "\r\n";
    kit::DataSetModel modelo(const_cast<kit::DataSet*>(&dados), colunas);
    for (int r = 0; r < dados.recordCount(); ++r) {
        linha.clear();
        for (int c = 0; c < colunas.size(); ++c) {
            const QVariant v = dados.valueAt(r, colunas[c].field);
            // Money uses its own "0.00" pattern, with no thousands separator, instead of the
            // display text, and is not passed through campo.
            if (v.isValid() && !v.isNull() && v.metaType() == QMetaType::fromType<Money>())
                linha << v.value<Money>().format(QStringLiteral("0.00"));
            else
                linha << campo(modelo.displayText(r, c));
        }
        out << linha.join(QLatin1Char(';')) << "\r\n";
    }
    out.flush();
    // commit() is skipped when the stream already failed, and it also returns false on any pending
    // write error.
    if (out.status() != QTextStream::Ok || !arquivo.commit()) {
        kit::messages().error(falhaGravacao(caminho));
        return false;
    }
    return true;
}

void exportaLista(const kit::DataSet& dados, const QVector<kit::GridColumn>& colunas,
                  const QString& titulo, const QString& nome, Formato formato) {
    // An unopened or empty list gets a notice and no dialog.
    if (!dados.isActive() || dados.isEmpty()) {
        kit::messages().information(QStringLiteral("Não há itens para exportar!"));
        return;
    }
    const bool planilhaXlsx = formato == Formato::Planilha;
    const QString extensao = planilhaXlsx ? QStringLiteral("xlsx") : QStringLiteral("csv");
    const std::optional<QString> caminho = kit::messages().saveFileName(
        planilhaXlsx ? QStringLiteral("Exportar para planilha")
                     : QStringLiteral("Exportar para CSV"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') +
            nome + QLatin1Char('.') + extensao,
        planilhaXlsx ? QStringLiteral("Planilha (*.xlsx)") : QStringLiteral("CSV (*.csv)"));
    // A cancelled dialog ends silently.
    if (!caminho)
        return;
    QString arquivo = *caminho;
    // The extension is only added when the typed name has no suffix at all. A name ending in
    // another suffix is kept as typed.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QLatin1Char('.') + extensao;
    const bool ok =
        planilhaXlsx ? planilha(dados, colunas, titulo, arquivo) : csv(dados, colunas, arquivo);
    if (ok)
        kit::messages().information(QStringLiteral("Consulta gravada em \"%1\".").arg(arquivo));
}

}  // namespace exporta
