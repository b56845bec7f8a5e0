// The comparative analyses: the pivot cube against a plain recomputation, the six
// screens of the family read against a real embedded database through the menu, the
// operator's rearrangements, the chart picture and the exports (spreadsheet read back,
// HTML page, printed pages).

#include <QDesktopServices>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "analyses/UPanoramico.h"
#include "app/UPrincipal.h"
#include "impressao.h"
#include "kit/core/messages.h"
#include "kit/pivot/export.h"
#include "kit/report/document.h"
#include "kit/report/printservice.h"
#include "kit/ui/jpeg.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UExporta.h"
#include "telas.h"
#include "testdb.h"

using namespace kit::pivot;
using kit::Money;

namespace {

// Dereferences the parsed result without checking it, so the text must be a valid amount in the
// "1.234,56" style. In this file only fixed literals such as "100,00" and "-10,00" are passed.
Money reais(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// The table as the operator reads it: line headers, column headers, the grand total.
struct Lido {
    // Header texts in model order, without the last row's and last column's headers, which belong
    // to the totals.
    QStringList linhas, colunas;
    // Display text of the bottom-right cell, where the row of column totals meets the column of
    // line totals.
    QString total;
};
// Skips the last row and the last column, because the model ends each side with its totals. A
// model of 4 rows and 4 columns yields three line headers, three column headers and the text of
// cell (3,3). An empty model returns empty lists and an empty total, so callers can compare
// against an emptied screen.
Lido le(const TableModel& m) {
    Lido l;
    if (m.rowCount() == 0)
        return l;
    for (int r = 0; r + 1 < m.rowCount(); ++r)
        l.linhas << m.headerData(r, Qt::Vertical, Qt::DisplayRole).toString();
    for (int c = 0; c + 1 < m.columnCount(); ++c)
        l.colunas << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    l.total = m.text(m.rowCount() - 1, m.columnCount() - 1);
    return l;
}

}  // namespace

// QtTest runs the private slots in declaration order, calling init before and cleanup after each
// one. The cube cases use only in-memory facts. The screen cases share one embedded database, the
// main window and the recorders held in the fields below.
class TstAnalises : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every case. Installs the process-wide hooks that later cases inspect: the
    // print recorder and the screen's file opener.
    void initTestCase();
    void cleanupTestCase();

    // The cube alone.
    void cubeAgainstPlainSums_data();
    void cubeAgainstPlainSums();
    void percentagesAndEmptyLines();
    void printedPagesSplit();

    // The screens.
    void init();
    void cleanup();
    void family_data();
    void family();
    void requiredInputs_data();
    void requiredInputs();
    void generalMode();
    void rearrangeFilterFold();
    void keyboardOnly();
    void exports();
    void searchCancelled();
    void desktopProgram();

private:
    // Forwards the two date texts to digitaPeriodo along with the screen's start and end editors.
    void period(TFrmPanoramico* s, const QString& de, const QString& ate);
    // Looks the button up by object name and clicks it with the mouse. A missing or disabled
    // button fails with its name as the message.
    void click(QWidget* screen, const char* name) {
        auto* b = screen->findChild<QPushButton*>(QLatin1String(name));
        QVERIFY2(b && b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The same entry strings name the main window's actions, as generalMode checks. Opening an
    // entry that is already open can hand back the same window.
    TFrmPanoramico* open(const char* entry) { return abreTela<TFrmPanoramico>(*main_, entry); }

    // Owns the embedded database for one screen case; replaced in init and released in cleanup.
    std::unique_ptr<TestDatabase> t_;
    // Connection taken from t_ after the fixture rows are added; the screens and the extra inserts
    // in init go through it.
    std::unique_ptr<kit::Database> db_;
    TFrmPrincipal* main_ = nullptr;
    // Message recorder set by init for each database case. Tests read its texts and prompts and
    // queue file names in its files list to answer save dialogs.
    kit::RecordingMessageService* messages_ = nullptr;
    // Collects print previews for the whole run; init clears it before each database case.
    kit::report::RecordingPrintService* printer_ = nullptr;
    // Scratch folder for the exported spreadsheet and HTML files; it must be valid for exports to
    // run.
    QTemporaryDir dir_;
    QStringList abertos_;  // what was handed to the desktop to open
    // Value the replaced opener returns. True means a program took the file; exports sets it false
    // to see the message for a missing program.
    bool haPrograma_ = true;
};

void TstAnalises::initTestCase() {
    // Qt's test mode points the standard locations at test folders, so suggested save folders
    // never touch the operator's own.
    QStandardPaths::setTestModeEnabled(true);
    printer_ = recordPrinting();
    QVERIFY(dir_.isValid());
    // Every file the screen would open on the desktop lands in abertos_ instead. The return value
    // stands for whether a program took it, so no program is ever launched during the run.
    TFrmPanoramico::abridor = [this](const QString& path) {
        abertos_ << path;
        return haPrograma_;
    };
}

void TstAnalises::cleanupTestCase() {
    // Pairs with recordPrinting in initTestCase.
    stopRecordingPrinting();
}

// ---------------------------------------------------------------- the cube

void TstAnalises::cubeAgainstPlainSums_data() {
    // Dimension indexes for the lines; 0, 1 and 2 are a, b and c in the order the FactTable lists
    // them.
    QTest::addColumn<QVector<int>>("linhas");
    QTest::addColumn<QVector<int>>("colunas");
    QTest::addColumn<int>("oculta");  // a dimension with its first member filtered out, or -1
    // Same data in every row. Only the arrangement and the hidden member vary, so any difference
    // comes from how the cube reads the map.
    QTest::newRow("a / b") << QVector<int>{0} << QVector<int>{1} << -1;
    QTest::newRow("b / a, rows and columns swapped") << QVector<int>{1} << QVector<int>{0} << -1;
    QTest::newRow("a+c / b") << QVector<int>{0, 2} << QVector<int>{1} << -1;
    // The filtered dimension is one of the two on the columns, so whole column headers drop out.
    QTest::newRow("c / a+b, a filtered") << QVector<int>{2} << QVector<int>{0, 1} << 0;
    // With no dimension on a side, the plain key becomes "VALOR", the single header the model is
    // expected to show there.
    QTest::newRow("nothing on the lines") << QVector<int>{} << QVector<int>{1} << -1;
    // c is on neither side. Hiding its first member still removes those facts from every cell and
    // total.
    QTest::newRow("a / b, filtered by c outside") << QVector<int>{0} << QVector<int>{1} << 2;
}

// Builds 600 random facts, arranges them in a cube through a Map, and checks every header, cell
// and total against maps summed directly from the same facts. Comparison is by header text, which
// ties the cube's member naming to the plain rule in nome.
void TstAnalises::cubeAgainstPlainSums() {
    QFETCH(QVector<int>, linhas);
    QFETCH(QVector<int>, colunas);
    QFETCH(int, oculta);
    // Facts with zero and negative amounts and empty members, summed the plain way.
    FactTable facts({{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("SEM A"), true},
                     {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("SEM B"), false},
                     {QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("SEM C"), true}});
    // A fixed seed keeps the 600 facts the same on every run, so a failure can be replayed.
    QRandomGenerator rng(20071101);
    // The fact as the plain sum sees it: raw member texts, where empty means no member, and the
    // amount in cents.
    struct Fato {
        QString a, b, c;
        qint64 cents;
    };
    std::vector<Fato> fatos;
    for (int i = 0; i < 600; ++i) {
        // About one fact in six has no a and one in nine no c; b is always filled. Cents are
        // bounded(200001) minus 50000, so they run from -50000 to 150000, that is -500,00 to
        // 1500,00, zero included.
        Fato f{rng.bounded(6) == 0 ? QString() : QStringLiteral("A%1").arg(rng.bounded(5)),
               QStringLiteral("B%1").arg(rng.bounded(4)),
               rng.bounded(9) == 0 ? QString() : QStringLiteral("C%1").arg(rng.bounded(3)),
               rng.bounded(200001) - 50000};
        // One member index per dimension, in dimension order, as append expects. member returns an
        // index for each text, so repeated texts share one member.
        const int m[] = {facts.member(0, f.a), facts.member(1, f.b), facts.member(2, f.c)};
        facts.append(m, Money::fromCents(f.cents));
        fatos.push_back(f);
    }
    const Cube cube(facts);
    Map map;
    map.rows = linhas;
    map.columns = colunas;
    // Called with the number of dimensions after rows and columns are set, before the table is
    // built.
    map.normalise(3);
    QString fora;
    if (oculta >= 0) {
        // The first member in the cube's own order. Its name is kept so the plain side can drop
        // the same facts by text, having no member indexes of its own.
        const int primeiro = cube.memberOrder(oculta).first();
        map.hidden[oculta].insert(primeiro);
        fora = cube.memberName(oculta, primeiro);
    }
    const Table t(cube, map);
    TableModel model;
    // No captions, so the model's headers are the member names themselves.
    model.setTable(&cube, t, Captions{});

    // The plain way: every fact, its header texts, summed in maps.
    const auto nome = [&](const Fato& f, int d) {
        const QString& s = d == 0 ? f.a : d == 1 ? f.b : f.c;
        return s.isEmpty() ? QStringLiteral("SEM %1").arg(QChar(u'A' + d)) : s;
    };
    // A header joins the member names of the given dimensions with " / " in the order listed, for
    // example "A3 / C1" for lines {0, 2}.
    const auto chave = [&](const Fato& f, const QVector<int>& dims) {
        QStringList k;
        for (int d : dims) k << nome(f, d);
        return k.isEmpty() ? QStringLiteral("VALOR") : k.join(QStringLiteral(" / "));
    };
    // Keyed by (line header, column header). A key exists once any fact lands there, even when its
    // amounts cancel to zero.
    QMap<QPair<QString, QString>, qint64> celulas;
    QMap<QString, qint64> porLinha, porColuna;
    qint64 total = 0;
    for (const Fato& f : fatos) {
        // Facts under the hidden member count nowhere: not in cells, line totals, column totals or
        // the grand total.
        if (oculta >= 0 && nome(f, oculta) == fora)
            continue;
        celulas[{chave(f, linhas), chave(f, colunas)}] += f.cents;
        porLinha[chave(f, linhas)] += f.cents;
        porColuna[chave(f, colunas)] += f.cents;
        total += f.cents;
    }
    // The headers are compared as sets first, since the cube orders them by its own rules; the
    // order checks come at the end.
    const Lido l = le(model);
    QCOMPARE(QSet<QString>(l.linhas.begin(), l.linhas.end()),
             QSet<QString>(porLinha.keyBegin(), porLinha.keyEnd()));
    QCOMPARE(QSet<QString>(l.colunas.begin(), l.colunas.end()),
             QSet<QString>(porColuna.keyBegin(), porColuna.keyEnd()));
    // The table's indexes follow the model's headers, so l.linhas[r] and l.colunas[c] name cell
    // (r, c).
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c) {
            const auto k = qMakePair(l.linhas[r], l.colunas[c]);
            // A cell exists exactly when some fact fell into it. Amounts summing to zero still
            // make a cell.
            QCOMPARE(t.hasCell(r, c), celulas.contains(k));
            // Where no fact fell, value() gives 0, so an absent cell must also read zero cents.
            QCOMPARE(t.cell(r, c).cents(), celulas.value(k));
        }
    for (int r = 0; r < t.rowCount(); ++r) QCOMPARE(t.rowTotal(r).cents(), porLinha[l.linhas[r]]);
    for (int c = 0; c < t.columnCount(); ++c)
        QCOMPARE(t.columnTotal(c).cents(), porColuna[l.colunas[c]]);
    QCOMPARE(t.grandTotal().cents(), total);
    // The grand total as shown, in the same "#,##0.00" format the model is expected to use.
    QCOMPARE(l.total, Money::fromCents(total).format(QStringLiteral("#,##0.00")));
    // Sorted dimensions list their members by name ("SEM A" after "A4"); b keeps
    // the order its members first came in.
    if (linhas == QVector<int>{0}) {
        QStringList ordenadas = l.linhas;
        std::sort(ordenadas.begin(), ordenadas.end());
        QCOMPARE(l.linhas, ordenadas);
    }
    // b is declared unsorted, so its headers must follow the order in which memberNames lists
    // them.
    if (colunas == QVector<int>{1})
        QCOMPARE(l.colunas, facts.memberNames(1));
}

// Four facts over two dimensions fix exact texts for the three views and for hidden members with
// empty lines shown or hidden. x is sorted, so P, Q and R come in name order; m is not, so JAN,
// FEV and MAR keep their insertion order.
void TstAnalises::percentagesAndEmptyLines() {
    FactTable facts({{QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("-"), true},
                     {QStringLiteral("m"), QStringLiteral("M"), QStringLiteral("-"), false}});
    const struct {
        const char* x;
        const char* m;
        const char* valor;
    } rows[] = {
        {"P", "JAN", "1,00"}, {"Q", "JAN", "2,00"}, {"P", "FEV", "3,00"}, {"R", "MAR", "0,00"}};
    // Members are created by first use: P, Q, R on x and JAN, FEV, MAR on m.
    for (const auto& r : rows) {
        const int m[] = {facts.member(0, QString::fromLatin1(r.x)),
                         facts.member(1, QString::fromLatin1(r.m))};
        facts.append(m, reais(r.valor));
    }
    const Cube cube(facts);
    Map map;
    map.rows = {0};
    map.columns = {1};
    map.normalise(2);
    TableModel model;
    // Rebuilds the table for the given view and renders every model cell, totals included, one
    // string per row with cells joined by '|'. An empty cell shows as nothing between two bars.
    const auto mostra = [&](View v) {
        map.view = v;
        model.setTable(&cube, Table(cube, map), Captions{});
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList linha;
            for (int c = 0; c < model.columnCount(); ++c) linha << model.text(r, c);
            out << linha.join(QLatin1Char('|'));
        }
        return out;
    };
    // A zero amount is a cell; R's line and MAR's column are there.
    QCOMPARE(mostra(View::Value),
             (QStringList{"1,00|3,00||4,00", "2,00|||2,00", "||0,00|0,00", "3,00|3,00|0,00|6,00"}));
    // Of the month's total ("Percentual Por Mês"); a column totalling zero has none.
    QCOMPARE(mostra(View::PercentOfColumn),
             (QStringList{"33,33%|100,00%||66,67%", "66,67%|||33,33%", "|||0,00%",
                          "100,00%|100,00%||100,00%"}));
    // Against the grand total of 6,00: P in JAN 1,00 gives 16,67 %, P in FEV 3,00 gives 50,00 %,
    // and P's line total 4,00 gives 66,67 %.
    QCOMPARE(mostra(View::PercentOfTotal),
             (QStringList{"16,67%|50,00%||66,67%", "33,33%|||33,33%", "||0,00%|0,00%",
                          "50,00%|50,00%|0,00%|100,00%"}));
    // Filtering Q out, empty lines shown: Q stays as an empty line; hidden: it goes.
    map.view = View::Value;
    // Q is a member of the line dimension itself, so hiding it takes Q's line away even with
    // hideEmptyRows off.
    map.hidden[0].insert(facts.member(0, QStringLiteral("Q")));
    map.hideEmptyRows = false;
    // The map is rebuilt into a fresh Table before each check; the model holds no link to the map.
    model.setTable(&cube, Table(cube, map), Captions{});
    QCOMPARE(le(model).linhas, (QStringList{"P", "R"}));
    map.hidden[0].clear();
    // With FEV hidden, every line still has a cell in another month, and empty lines are shown, so
    // P, Q and R all remain.
    map.hidden[1].insert(facts.member(1, QStringLiteral("FEV")));
    model.setTable(&cube, Table(cube, map), Captions{});
    QCOMPARE(le(model).linhas, (QStringList{"P", "Q", "R"}));
    map.hideEmptyRows = true;
    // With MAR also hidden, R has no cell left and hideEmptyRows drops it. What remains is JAN
    // only: P 1,00 + Q 2,00 = 3,00.
    map.hidden[1].insert(facts.member(1, QStringLiteral("MAR")));
    model.setTable(&cube, Table(cube, map), Captions{});
    QCOMPARE(le(model).linhas, (QStringList{"P", "Q"}));
    QCOMPARE(le(model).total, QStringLiteral("3,00"));
}

// Prints a 120 × 30 table through printReport and checks the split pages. Each page must carry the
// title and the corner caption, keep its texts inside the margins, and show the first column slice
// on only some pages; every line header and both total captions must appear on some page.
void TstAnalises::printedPagesSplit() {
    // 30 columns and 120 lines: too wide and too long for one landscape page.
    FactTable facts({{QStringLiteral("l"), QStringLiteral("LINHA"), QStringLiteral("-"), true},
                     {QStringLiteral("c"), QStringLiteral("COLUNA"), QStringLiteral("-"), false}});
    for (int l = 0; l < 120; ++l)
        for (int c = 0; c < 30; ++c) {
            const int m[] = {
                facts.member(0, QStringLiteral("L%1").arg(l, 3, 10, QLatin1Char('0'))),
                facts.member(1, QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0')))};
            // Every cell amount is distinct: 100 × (line + 1) + column cents. L000/C00 is 1,00 and
            // L119/C29 is 120,29.
            facts.append(m, Money::fromCents(100 * (l + 1) + c));
        }
    const Cube cube(facts);
    Map map;
    map.rows = {0};
    map.columns = {1};
    map.normalise(2);
    TableModel model;
    model.setTable(&cube, Table(cube, map), Captions{});
    kit::report::PageSetup page = kit::report::PageSetup::a4Landscape();
    // The checks below expect a left margin of 20 mm and a right margin of 5 mm on the 297 mm wide
    // landscape sheet.
    page.margins(5, 5, 20, 5);
    const auto report = printReport(sheetOf(model), QStringLiteral("TITULO"), page);
    kit::report::Document doc(*report);
    std::vector<kit::report::Page> pages;
    // Each page is copied out, so the checks run after the document is done.
    QVERIFY(doc.forEachPage([&](const kit::report::Page& p) { pages.push_back(p); }));
    // A lower bound only. The table needs at least two column slices and several blocks of lines,
    // so the exact count is left to the page layout.
    QVERIFY(pages.size() >= 6);
    // Every value of the sheet is on some page; every page repeats the line headers of
    // its block and the column headers of its slice.
    QSet<QString> vistos;
    int comC00 = 0;
    for (const auto& p : pages) {
        QVERIFY(p.text(QStringLiteral("TITULO")));
        QVERIFY(p.text(QStringLiteral("LINHA")));
        bool linhaNaPagina = false;
        for (const auto& item : p.items) {
            if (item.kind != kit::report::PageItem::Kind::Text)
                continue;
            vistos.insert(item.text);
            linhaNaPagina = linhaNaPagina || item.text.startsWith(QLatin1Char('L'));
            // Inside the margins: left 20 mm, right 5 mm.
            QVERIFY2(item.rect.left() >= 20.0 - 0.01, qPrintable(item.text));
            // Only clipped items have a right edge checked; an empty clip passes.
            QVERIFY2(item.clip.isEmpty() || item.clip.right() <= 297.0 - 5.0 + 0.01,
                     qPrintable(item.text));
        }
        QVERIFY(linhaNaPagina);
        if (p.text(QStringLiteral("C00")))
            ++comC00;
    }
    // C00 sits in the first column slice. That slice repeats on each block of lines, so it appears
    // at least twice, yet not on the pages that hold later slices.
    QVERIFY(comC00 >= 2 && comC00 < static_cast<int>(pages.size()));
    for (int l = 0; l < 120; ++l)
        QVERIFY(vistos.contains(QStringLiteral("L%1").arg(l, 3, 10, QLatin1Char('0'))));
    QVERIFY(vistos.contains(QStringLiteral("Total por Linhas")));
    QVERIFY(vistos.contains(QStringLiteral("Total por colunas")));
    // The grand total's text as the model shows it must be printed somewhere.
    QVERIFY(vistos.contains(model.text(model.rowCount() - 1, model.columnCount() - 1)));
}

// ---------------------------------------------------------------- the screens

void TstAnalises::init() {
    // The cases of the cube alone and of the desktop need no database.
    static const QByteArrayList semBanco{"cubeAgainstPlainSums", "percentagesAndEmptyLines",
                                         "printedPagesSplit", "desktopProgram"};
    // These cases use in-memory data only and skip the database and the main window.
    if (semBanco.contains(QTest::currentTestFunction()))
        return;
    // The recorders and the opener flag are reset, so each case starts with no previews, no opened
    // files, and a program present.
    printer_->clear();
    abertos_.clear();
    haPrograma_ = true;
    messages_ = recordMessages();
    // A fresh embedded database for each case, so rows a case adds, as searchCancelled does, never
    // reach the next one.
    QVERIFY_DB(t_ = TestDatabase::embedded());
    t_->addFixtureRows();
    db_ = t_->database();
    // Code 2 in both tables gives the screens a second activity and a second supplier beside those
    // from the fixture rows.
    for (const char* sql :
         {"INSERT INTO ATIVIDADE (CDATIVIDADE, NOME) VALUES (2, 'ASSISTENCIA SOCIAL')",
          "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME) VALUES (2, 'A CONSTRUTORA LTDA')"})
        QVERIFY_DB(db_->execute(QString::fromLatin1(sql)));
    // November 2007 to February 2008, out of date order; a zero and a negative
    // expense; revenues; empty activity, resource and supplier; one entry after.
    const struct {
        // Primary key of the entry. searchCancelled adds its rows from 1000 up, above these.
        int cd;
        QDate data;
        const char* tipo;
        const char* valor;
        // A null QVariant leaves the column empty, which the screens show as a "SEM ..." member.
        QVariant recurso, atividade, fornecedor;
    } rows[] = {
        {1, QDate(2007, 11, 10), "D", "100,00", 1, 1, 1},
        {2, QDate(2007, 12, 5), "D", "50,00", 2, 2, 2},
        {3, QDate(2008, 1, 15), "D", "30,00", 1, QVariant(), 1},
        {4, QDate(2008, 2, 20), "D", "20,00", QVariant(), 1, QVariant()},
        {5, QDate(2008, 1, 3), "D", "0,00", 1, 1, 1},
        {6, QDate(2008, 1, 4), "D", "-10,00", 1, 1, 1},
        {7, QDate(2007, 11, 20), "C", "500,00", 1, 1, QVariant()},
        {8, QDate(2008, 2, 1), "C", "300,00", QVariant(), QVariant(), QVariant()},
        {9, QDate(2007, 12, 24), "D", "5,00", 2, 1, 2},
        {10, QDate(2008, 3, 1), "D", "999,00", 1, 1, 1},
        {11, QDate(2007, 11, 25), "D", "7,00", 2, 1, 2},
    };
    // Amounts go in as Money values parsed from the same literals the expected totals are written
    // from.
    for (const auto& r : rows)
        QVERIFY_DB(insertRow(*db_, QStringLiteral("LANCAMENTO"),
                             {{"CDLANCAMENTO", r.cd},
                              {"DATA", r.data},
                              {"TIPO", QString::fromLatin1(r.tipo)},
                              {"VALOR", QVariant::fromValue(reais(r.valor))},
                              {"CDRECURSO", r.recurso},
                              {"CDATIVIDADE", r.atividade},
                              {"CDFORNECEDOR", r.fornecedor}}));
    // The main window goes up on the seeded database; the screens open through its menu entries.
    main_ = abrePrincipal(*db_);
    // Waiting for exposure makes the later focus and visibility checks meaningful.
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

// Closes the main window if one was opened, then drops the connection before the TestDatabase that
// produced it.
void TstAnalises::cleanup() {
    if (main_)
        fechaPrincipal(main_);
    db_.reset();
    t_.reset();
}

void TstAnalises::period(TFrmPanoramico* s, const QString& de, const QString& ate) {
    digitaPeriodo(s->edit_inicial(), s->edit_final(), de, ate);
}

// entrada is the menu entry; codigo is the chooser value, or null to leave it alone; classe and
// caption are the expected object name and title. The last three are the header texts and grand
// total read by le.
void TstAnalises::family_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QVariant>("codigo");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<QString>("total");
    // Calendar order, although init inserts the entries out of date order.
    const QStringList meses{"Novembro 2007", "Dezembro 2007", "Janeiro 2008", "Fevereiro 2008"};
    const QStringList atividades{"ASSISTENCIA SOCIAL", "MATERIAL DE EXPEDIENTE", "SEM ATIVIDADE"};
    // The expected 212,00 is the sum of the period's positive expenses: 100 + 50 + 30 + 20 + 5 +
    // 7. The zero and the negative entries are not part of it. The March entry falls after the
    // period.
    QTest::newRow("analytic: expenses, months in calendar order")
        << "Garfico_Comparativo_Analitico" << QVariant() << "Tfrm_relPanoramico"
        << "Gráfico Comparativo ANALÍTICO" << atividades << meses << "212,00";
    // Both revenues: 500 in November under a resource and 300 in February without one.
    QTest::newRow("revenues only, SEM RECURSO")
        << "Garfico_Comparativo_de_Receitas" << QVariant() << "Tfrm_relPanoramico_Receitas"
        << "Gráfico Comparativo de RECEITAS" << QStringList{"MOVIMENTO", "SEM RECURSO"}
        << QStringList{"Novembro 2007", "Fevereiro 2008"} << "800,00";
    QTest::newRow("per resource without a resource: all of them")
        << "Garfico_Comparativo_de_Despesas_por_Recurso" << QVariant()
        << "Tfrm_relPanoramicoRecurso"
        << "Gráfico Comparativo de DESPESAS por RECURSO" << atividades << meses << "212,00";
    // Resource 1's positive expenses: 100 in November and 30 in January, 130,00 in all.
    QTest::newRow("per resource with one")
        << "Garfico_Comparativo_de_Despesas_por_Recurso" << QVariant(1)
        << "Tfrm_relPanoramicoRecurso"
        << "Gráfico Comparativo de DESPESAS por RECURSO"
        << QStringList{"MATERIAL DE EXPEDIENTE", "SEM ATIVIDADE"}
        << QStringList{"Novembro 2007", "Janeiro 2008"} << "130,00";
    QTest::newRow("revenues per resource")
        << "Garfico_Comparativo_de_Receitas_por_Recurso" << QVariant(1)
        << "Tfrm_relPanoramicoRecurso_C"
        << "Gráfico Comparativo de RECEITAS por RECURSO" << QStringList{"MATERIAL DE EXPEDIENTE"}
        << QStringList{"Novembro 2007"} << "500,00";
    // Activity 1's positive expenses: 100 + 7 in November, 5 in December, 20 in February, 132,00.
    QTest::newRow("per activity: months on the lines")
        << "Garfico_Comparativo_de_Despesas_por_Atividade" << QVariant(1)
        << "TFrm_RelPanoramicoAtividade"
        << "Gráfico Comparativo de DESPESAS por ATIVIDADE"
        << QStringList{"Novembro 2007", "Dezembro 2007", "Fevereiro 2008"}
        << QStringList{"MATERIAL DE EXPEDIENTE"} << "132,00";
    // Supplier 2: 7 in November and 5 in December under one activity, 50 in December under the
    // other, 62,00.
    QTest::newRow("per supplier: activities in the order they come")
        << "Garfico_Comparativo_de_Despesas_por_Fornecedor" << QVariant(2)
        << "TFrm_relPanoramicoFornecedor"
        << "Gráfico Comparativo de DESPESAS por FORNECEDOR"
        << QStringList{"MATERIAL DE EXPEDIENTE", "ASSISTENCIA SOCIAL"}
        << QStringList{"Novembro 2007", "Dezembro 2007"} << "62,00";
}

// Opens the entry, checks its identity and layout, and runs a search over the seeded period to
// compare the table's headers and total. It then searches an empty period and exports an empty
// table, and closes the window.
void TstAnalises::family() {
    QFETCH(QString, entrada);
    QFETCH(QVariant, codigo);
    QFETCH(QString, classe);
    QFETCH(QString, caption);
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, colunas);
    QFETCH(QString, total);
    // The entry is passed as Latin-1 bytes because open takes a C string.
    auto* s = open(entrada.toLatin1().constData());
    QVERIFY(s);
    QCOMPARE(s->objectName(), classe);
    QCOMPARE(s->windowTitle(), caption);
    // The screen is shown inside a parent that is maximized.
    QVERIFY(s->parentWidget() && s->parentWidget()->isMaximized());
    QCOMPARE(s->PivotChart1()->isVisible(), false);
    // Only the screens with a chooser get a code; a null codigo leaves the chooser untouched.
    if (!codigo.isNull())
        s->escolha()->setValue(codigo);
    period(s, QStringLiteral("01/11/2007"), QStringLiteral("29/02/2008"));
    click(s, "bt_buscar");
    // A valid search must raise no message at all; any that came is shown in the failure.
    QVERIFY2(messages_->texts().isEmpty(), qPrintable(messages_->texts().join('\n')));
    const Lido l = le(*s->PivotCube1()->model());
    QCOMPARE(l.linhas, linhas);
    QCOMPARE(l.colunas, colunas);
    QCOMPARE(l.total, total);
    QVERIFY(!s->PivotChart1()->isVisible());
    // After a search the grid has the keyboard, so the operator can browse the result at once.
    QVERIFY(s->PivotCube1()->grid()->hasFocus());
    // The next search with another period replaces the table; an empty one empties it.
    period(s, QStringLiteral("01/01/2009"), QStringLiteral("31/01/2009"));
    click(s, "bt_buscar");
    // The old table is cleared, not left in place, and fatos drops to zero.
    QCOMPARE(s->PivotCube1()->model()->rowCount(), 0);
    QCOMPARE(s->fatos(), 0);
    QCOMPARE(messages_->texts(), QStringList{"Nenhum lançamento encontrado no período."});
    // After the empty result the focus returns to the start date for a new period.
    QCOMPARE(QApplication::focusWidget(), s->edit_inicial());
    messages_->clear();
    // An empty table: the HTML export does nothing at all.
    click(s, "bt_html");
    QVERIFY(messages_->prompts.isEmpty());
    QVERIFY(messages_->texts().isEmpty());
    QVERIFY(abertos_.isEmpty());
    s->close();
    // Closing may take effect later, so QTRY polls until the main window no longer holds the
    // instance.
    QTRY_VERIFY(!main_->screenInstance(entrada));
}

// datas true types a valid period and leaves the chooser empty. False leaves the dates empty and
// fills the chooser where the screen has one. mensagem is the single expected warning.
void TstAnalises::requiredInputs_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("datas");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("analytic") << "Garfico_Comparativo_Analitico" << false << "Digite a Data!!!";
    QTest::newRow("revenues") << "Garfico_Comparativo_de_Receitas" << false << "Digite a Data!!!";
    QTest::newRow("per resource, no date") << "Garfico_Comparativo_de_Despesas_por_Recurso" << false
                                           << "Digite o Recurso e o intervalo de Datas!!!";
    QTest::newRow("revenues per resource, no resource")
        << "Garfico_Comparativo_de_Receitas_por_Recurso" << true
        << "Digite o Recurso e o intervalo de Datas!!!";
    QTest::newRow("per activity, no activity")
        << "Garfico_Comparativo_de_Despesas_por_Atividade" << true
        << "Digite a Atividade e o intervalo de Datas!!!";
    QTest::newRow("per supplier, no date")
        << "Garfico_Comparativo_de_Despesas_por_Fornecedor" << false
        << "Digite o Fornecedor e o intervalo de Datas!!!";
}

void TstAnalises::requiredInputs() {
    QFETCH(QString, entrada);
    QFETCH(bool, datas);
    QFETCH(QString, mensagem);
    auto* s = open(entrada.toLatin1().constData());
    QVERIFY(s);
    // Only one of the two inputs is given each time, so the search must stop at the one that is
    // missing.
    if (datas)
        period(s, QStringLiteral("01/11/2007"), QStringLiteral("29/02/2008"));
    else if (s->escolha())
        s->escolha()->setValue(1);
    click(s, "bt_buscar");
    QCOMPARE(messages_->texts(), QStringList{mensagem});
    QCOMPARE(messages_->messages.back().kind, kit::MessageService::Kind::Information);
    // The refused search leaves the cube off.
    QVERIFY(!s->PivotCube1()->isOn());
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco && foco->isEnabled() && s->isAncestorOf(foco));
    // Focus goes to the missing input: the chooser's line edit or a widget inside the chooser when
    // the dates were typed, otherwise the start date.
    QVERIFY(foco == (datas ? static_cast<QWidget*>(s->escolha()->lineEdit()) : s->edit_inicial()) ||
            (datas && s->escolha()->isAncestorOf(foco)));
    // A date that is not a date, and a period backwards.
    messages_->clear();
    // The chooser is filled where there is one, so only the date rules can refuse the next two
    // searches.
    if (s->escolha())
        s->escolha()->setValue(1);
    // 31/02/2008 does not exist; the warning quotes the text as typed.
    period(s, QStringLiteral("31/02/2008"), QStringLiteral("01/03/2008"));
    click(s, "bt_buscar");
    QCOMPARE(messages_->texts(), QStringList{"A data \"31/02/2008\" não é uma data válida!"});
    messages_->clear();
    // The end date is a month before the start. The warning names the end date and the focus goes
    // to it.
    period(s, QStringLiteral("01/03/2008"), QStringLiteral("01/02/2008"));
    click(s, "bt_buscar");
    QCOMPARE(messages_->texts(), QStringList{"A Data Final não pode ser anterior à Data Inicio!"});
    QCOMPARE(QApplication::focusWidget(), s->edit_final());
}

// The general and per-resource entries share one window. General hides the resource panel and
// reads every resource (212,00). Reopening per resource restores the panel, empties the table and
// the chooser, and searching resource 2 gives 50 + 5 + 7 = 62,00.
void TstAnalises::generalMode() {
    // The two entries share one window: general hides the chooser and reads every
    // resource, per resource brings the chooser back.
    auto* s = open("Garfico_Comparativo_de_Despesas_por_Recurso");
    QVERIFY(s);
    s->escolha()->setValue(1);
    // Opening the general entry returns the window already open for the per-resource entry.
    auto* g = open("Garfico_Comparativo_de_Despesas_geral");
    QCOMPARE(g, s);
    // The title is compared exactly, trailing space included.
    QCOMPARE(s->windowTitle(), QStringLiteral("Gráfico Comparativo de Despesas Geral "));
    QVERIFY(!s->PN_RECURSO()->isVisible());
    period(s, QStringLiteral("01/11/2007"), QStringLiteral("29/02/2008"));
    click(s, "bt_buscar");
    QCOMPARE(le(*s->PivotCube1()->model()).total, QStringLiteral("212,00"));
    QCOMPARE(open("Garfico_Comparativo_de_Despesas_por_Recurso"), s);
    QCOMPARE(s->windowTitle(), QStringLiteral("Gráfico Comparativo de DESPESAS por RECURSO"));
    // The general table is not left under the per-resource caption.
    QCOMPARE(s->PivotCube1()->model()->rowCount(), 0);
    QVERIFY(s->PN_RECURSO()->isVisible());
    // The chooser is cleared, so the resource 1 chosen earlier does not carry over.
    QVERIFY(s->escolha()->value().isNull());
    s->escolha()->setValue(2);
    click(s, "bt_buscar");
    QCOMPARE(le(*s->PivotCube1()->model()).total, QStringLiteral("62,00"));
    // Every entry of the menu is on.
    for (const char* e :
         {"Garfico_Comparativo_de_Despesas_geral", "Garfico_Comparativo_de_Despesas_por_Atividade",
          "Garfico_Comparativo_de_Despesas_por_Fornecedor",
          "Garfico_Comparativo_de_Despesas_por_Recurso",
          "Garfico_Comparativo_de_Receitas_por_Recurso", "Garfico_Comparativo_de_Receitas",
          "Garfico_Comparativo_Analitico"}) {
        // Each entry's action is found on the main window by object name and must be enabled.
        QAction* a = main_->findChild<QAction*>(QLatin1String(e));
        QVERIFY2(a && a->isEnabled(), e);
    }
}

// Rearranges the analytic table the way the operator would: by drag and drop, by a button's menu,
// by folding a level in the line header, by the item filter dialog and by the measure menu. Totals
// are checked after each step. A new search must keep the arrangement and clear the filters.
void TstAnalises::rearrangeFilterFold() {
    auto* s = open("Garfico_Comparativo_Analitico");
    QVERIFY(s);
    period(s, QStringLiteral("01/11/2007"), QStringLiteral("29/02/2008"));
    click(s, "bt_buscar");
    PivotWidget* p = s->PivotCube1();
    const Cube& cube = p->cube();
    // Dimensions are looked up by caption, exactly as spelled, "fornecedor" in lower case
    // included.
    const int atividade = cube.dimensionIndex(QStringLiteral("Atividade"));
    const int recurso = cube.dimensionIndex(QStringLiteral("Recurso"));
    const int fornecedor = cube.dimensionIndex(QStringLiteral("fornecedor"));
    const int mes = cube.dimensionIndex(QStringLiteral("Mes"));
    QCOMPARE(p->map().filters, (QVector<int>{recurso, fornecedor}));

    // Dragged: the supplier onto the lines, before the activity (a drop at the bar's
    // top), then the activity off the table.
    const auto solta = [&](int dim, Map::Area area, QPoint onde) {
        QMimeData mime;
        mime.setData(QString::fromLatin1(DimensionButton::mimeType()), QByteArray::number(dim));
        QDragEnterEvent entra(onde, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p->bar(area), &entra);
        QVERIFY(entra.isAccepted());
        QDropEvent drop(QPointF(onde), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p->bar(area), &drop);
        QVERIFY(drop.isAccepted());
    };
    // A drop at the bar's top edge puts the supplier before the activity already on the lines.
    solta(fornecedor, Map::Area::Rows, QPoint(5, 1));
    QCOMPARE(p->map().rows, (QVector<int>{fornecedor, atividade}));
    // Dropped on the filter bar, the activity leaves the lines; the suppliers alone make the lines
    // and the total stays 212,00.
    solta(atividade, Map::Area::Filters, QPoint(5, 5));
    QCOMPARE(le(*p->model()).linhas,
             (QStringList{"A CONSTRUTORA LTDA", "PAPELARIA CENTRAL", "SEM FORNECEDOR"}));
    QCOMPARE(le(*p->model()).total, QStringLiteral("212,00"));

    // From the keyboard: the resource's button menu puts it on the lines after the
    // supplier; its lines open under each supplier.
    DimensionButton* b = p->button(recurso);
    QVERIFY(b);
    b->setFocus();
    QMenu* menu = b->menu();
    // The test relies on aboutToShow to fill the menu's actions; no popup is opened.
    emit menu->aboutToShow();
    // Finds an action by its exact text, or returns null when none matches.
    const auto acao = [](QMenu* m, const QString& texto) -> QAction* {
        for (QAction* a : m->actions())
            if (a->text() == texto)
                return a;
        return nullptr;
    };
    QAction* paraLinhas = acao(menu, QStringLiteral("Mover para Linhas"));
    QVERIFY(paraLinhas && paraLinhas->isEnabled());
    paraLinhas->trigger();
    QCOMPARE(p->map().rows, (QVector<int>{fornecedor, recurso}));
    // The focus stays on the moved button, so keyboard work can go on from there.
    QVERIFY(p->button(recurso)->hasFocus());
    QCOMPARE(le(*p->model()).linhas,
             (QStringList{"A CONSTRUTORA LTDA / FUNDEB", "PAPELARIA CENTRAL / MOVIMENTO",
                          "SEM FORNECEDOR / SEM RECURSO"}));
    // Folded by a click on the sign of the supplier's level, then unfolded again.
    LevelHeader* h = p->grid()->lineHeader();
    // 5 px into section 1, the second line's header, at x = 6 near the left edge where the outer
    // level's sign is drawn. The click folds PAPELARIA CENTRAL's resources into one line; the
    // other suppliers keep their second level.
    const int y = h->sectionViewportPosition(1) + 5;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(6, y));
    QCOMPARE(le(*p->model()).linhas,
             (QStringList{"A CONSTRUTORA LTDA / FUNDEB", "PAPELARIA CENTRAL",
                          "SEM FORNECEDOR / SEM RECURSO"}));
    QCOMPARE(le(*p->model()).total, QStringLiteral("212,00"));
    // The same spot clicked again unfolds it, back to three lines.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(6, y));
    QCOMPARE(le(*p->model()).linhas.size(), 3);

    // The month's item filter: November unticked in the check list.
    kit::setModalHandler([](QWidget& w) {
        auto* d = qobject_cast<FilterDialog*>(&w);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Filtrar - MÊS"));
        const auto itens = d->list()->findItems(QStringLiteral("Novembro 2007"), Qt::MatchExactly);
        QCOMPARE(itens.size(), 1);
        itens.first()->setCheckState(Qt::Unchecked);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    });
    QTest::mouseClick(p->button(mes), Qt::LeftButton);
    kit::setModalHandler({});
    QCOMPARE(le(*p->model()).colunas,
             (QStringList{"Dezembro 2007", "Janeiro 2008", "Fevereiro 2008"}));
    // November's 100 + 7 leave the table: 212,00 − 107,00 = 105,00.
    QCOMPARE(le(*p->model()).total, QStringLiteral("105,00"));
    // The asterisk marks a dimension with filtered members.
    QCOMPARE(p->button(mes)->text(), QStringLiteral("MÊS *"));
    QCOMPARE(p->filterNotes(), QStringList{"MÊS sem: Novembro 2007"});
    QVERIFY(p->button(mes)->hasFocus());

    // "Percentual Por Mês": every column's total is 100 %.
    QMenu* medidas = p->measureButton()->menu();
    emit medidas->aboutToShow();
    acao(medidas, QStringLiteral("Percentual Por Mês"))->trigger();
    TableModel* m = p->model();
    // In the column percentage each column's bottom cell is its own total, so each reads 100,00%.
    for (int c = 0; c + 1 < m->columnCount(); ++c)
        QCOMPARE(m->text(m->rowCount() - 1, c), QStringLiteral("100,00%"));
    emit medidas->aboutToShow();
    acao(medidas, QStringLiteral("Percentual"))->trigger();
    QCOMPARE(m->text(m->rowCount() - 1, m->columnCount() - 1), QStringLiteral("100,00%"));
    emit medidas->aboutToShow();
    acao(medidas, QStringLiteral("Valor"))->trigger();
    // Back to plain values, the filtered total 105,00 returns.
    QCOMPARE(le(*m).total, QStringLiteral("105,00"));

    // A new search keeps the arrangement and starts the filters afresh.
    click(s, "bt_buscar");
    QCOMPARE(p->map().rows, (QVector<int>{fornecedor, recurso}));
    QCOMPARE(le(*p->model()).total, QStringLiteral("212,00"));
    QCOMPARE(p->button(mes)->text(), QStringLiteral("MÊS"));
}

// Drives the per-activity screen with keys alone, from typing the period to the search. Then it
// walks the Tab order past the grid and back.
void TstAnalises::keyboardOnly() {
    // The period typed, Enter from box to box and on "Buscar"; then Tab goes through
    // the dimension buttons to the grid and the exports.
    auto* s = open("Garfico_Comparativo_de_Despesas_por_Atividade");
    QVERIFY(s);
    s->edit_inicial()->setFocus();
    // Digits only; the editor supplies the slashes.
    QTest::keyClicks(s->edit_inicial(), QStringLiteral("01112007"));
    QTest::keyClick(s->edit_inicial(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->edit_final());
    QTest::keyClicks(s->edit_final(), QStringLiteral("29022008"));
    QTest::keyClick(s->edit_final(), Qt::Key_Return);
    // Return on the end date moves into the chooser, which may hand focus to a child widget.
    QVERIFY(s->escolha()->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == s->escolha());
    s->escolha()->setValue(1);
    // Tab from the chooser reaches the search button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("bt_buscar"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return on the focused button runs the search: activity 1's 100 + 7 + 5 + 20 = 132,00.
    QCOMPARE(le(*s->PivotCube1()->model()).total, QStringLiteral("132,00"));
    QCOMPARE(QApplication::focusWidget(), s->PivotCube1()->grid());
    QStringList ordem;
    // Six Tabs from the grid: the measure button, the three export buttons, then around to the two
    // dates.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w && w->isEnabled() && w->isVisible());
        ordem << w->objectName();
    }
    QCOMPARE(ordem, (QStringList{"Medida", "bt_excel", "bt_html", "bt_imprimir", "edit_inicial",
                                 "edit_final"}));
    // Backwards from the grid: the lines' and the columns' buttons.
    s->PivotCube1()->grid()->setFocus();
    QTest::keyClick(s->PivotCube1()->grid(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dim_mes1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dim_atividade"));
    s->close();
}

// Exercises the export and print buttons on the revenues screen. It covers refusal before a
// search, a spreadsheet read back through unzip, the missing-program case, unwritable paths, an
// HTML page with an inline JPEG chart, and a one-page print preview.
void TstAnalises::exports() {
    // The workbook's XML parts are read with the unzip program, so without it this case cannot
    // check anything.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QFAIL("unzip is not installed: tools/tesouraria.sh installs it");
    auto* s = open("Garfico_Comparativo_de_Receitas");
    QVERIFY(s);
    // Nothing to export or print before a search.
    click(s, "bt_excel");
    click(s, "bt_imprimir");
    QCOMPARE(messages_->texts(),
             (QStringList{"Não há dados para exportar!", "Não há dados para imprimir!"}));
    messages_->clear();
    period(s, QStringLiteral("01/11/2007"), QStringLiteral("29/02/2008"));
    click(s, "bt_buscar");

    // The spreadsheet: read back, then opened (Yes).
    const QString xlsx = dir_.filePath(QStringLiteral("receitas"));
    // The recorder answers the next save dialog with this path.
    messages_->files.push_back(xlsx);
    click(s, "bt_excel");
    QCOMPARE(
        messages_->texts(),
        QStringList{
            QStringLiteral("Planilha gravada em \"%1.xlsx\".\nDeseja abri-la agora?").arg(xlsx)});
    // The question to open it was answered in a way that sends the file to the opener.
    QCOMPARE(abertos_, QStringList{xlsx + QStringLiteral(".xlsx")});
    // unzip -p writes one part of the archive to standard output, which runProgram returns as
    // text.
    const auto unzip = [](const QString& file, const char* part) {
        return runProgram(QStringLiteral("unzip"),
                          {QStringLiteral("-p"), file, QString::fromLatin1(part)});
    };
    const QString folha = unzip(xlsx + QStringLiteral(".xlsx"), "xl/worksheets/sheet1.xml");
    const QString textos = unzip(xlsx + QStringLiteral(".xlsx"), "xl/sharedStrings.xml");
    const QString estilos = unzip(xlsx + QStringLiteral(".xlsx"), "xl/styles.xml");
    QVERIFY2(!folha.isEmpty(), "the workbook could not be read");
    // Row 2: the period; row 4: the corner and the months; row 5: MOVIMENTO 500 in B5,
    // its total in D5; row 7: the column totals, the grand total 800 in D7.
    for (const char* t :
         {"Período: 01/11/2007 a 29/02/2008", "RECURSO", "Novembro 2007", "Fevereiro 2008",
          "MOVIMENTO", "SEM RECURSO", "Total por Linhas", "Total por colunas"})
        QVERIFY2(textos.contains(QString::fromUtf8(t)), t);
    // s="\d+" accepts any style index. A2 holds the period with no style, and A5's line header is
    // a shared string.
    for (const char* cell :
         {"<c r=\"B5\" s=\"\\d+\"><v>500</v>", "<c r=\"D5\" s=\"\\d+\"><v>500</v>",
          "<c r=\"C6\" s=\"\\d+\"><v>300</v>", "<c r=\"D7\" s=\"\\d+\"><v>800</v>",
          "<c r=\"A5\" s=\"\\d+\" t=\"s\">", "<c r=\"A2\" t=\"s\">"})
        QVERIFY2(QRegularExpression(QString::fromLatin1(cell)).match(folha).hasMatch(), cell);
    // The money cells carry the "#,##0.00" format, and some style is bold.
    QVERIFY(estilos.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    QVERIFY(estilos.contains(QStringLiteral("<b/>")));

    // No spreadsheet program: the operator is told where the file is.
    messages_->clear();
    // The opener now reports that no program took the file.
    haPrograma_ = false;
    messages_->files.push_back(xlsx);
    click(s, "bt_excel");
    // The save message with its question comes first, then the notice giving where the file was
    // written.
    QCOMPARE(messages_->texts().size(), 2);
    QCOMPARE(messages_->texts().last(),
             QStringLiteral("Não há programa de planilhas instalado para abrir o arquivo.\n"
                            "A planilha foi gravada em \"%1.xlsx\".")
                 .arg(xlsx));
    haPrograma_ = true;

    // A folder that cannot be written: said, nothing opened.
    messages_->clear();
    abertos_.clear();
    // (A "folder" that is a file: refused even to the administrator.)
    const QString trancada = dir_.filePath(QStringLiteral("arquivo.txt"));
    {
        QFile arquivo(trancada);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
    }
    messages_->files.push_back(trancada + QStringLiteral("/x.xlsx"));
    click(s, "bt_excel");
    messages_->files.push_back(trancada + QStringLiteral("/x.html"));
    click(s, "bt_html");
    // Each export reports a write failure with the path it tried, and nothing is opened.
    QCOMPARE(messages_->texts(),
             (QStringList{exporta::falhaGravacao(trancada + QStringLiteral("/x.xlsx")),
                          exporta::falhaGravacao(trancada + QStringLiteral("/x.html"))}));
    QVERIFY(abertos_.isEmpty());

    // The HTML page: the table and the chart inline, in the folder chosen before
    // (suggested again), opened.
    messages_->clear();
    const QString html = dir_.filePath(QStringLiteral("receitas.html"));
    messages_->files.push_back(html);
    click(s, "bt_html");
    // The HTML export raises no question or notice; the page goes straight to the opener.
    QVERIFY(messages_->texts().isEmpty());
    QCOMPARE(abertos_, QStringList{html});
    QFile f(html);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString pagina = QString::fromUtf8(f.readAll());
    QVERIFY(pagina.contains(QStringLiteral("<table>")));
    QVERIFY(pagina.contains(QStringLiteral("<p>Período: 01/11/2007 a 29/02/2008</p>")));
    QVERIFY(pagina.contains(QStringLiteral("<th scope=\"row\">SEM RECURSO</th>")));
    QVERIFY(pagina.contains(QStringLiteral("<td class=\"t\">800,00</td>")));
    // Captures the base64 payload of the inline JPEG chart.
    const QRegularExpressionMatch img =
        QRegularExpression(
            QStringLiteral("<img [^>]*src=\"data:image/jpeg;base64,([A-Za-z0-9+/=]+)\""))
            .match(pagina);
    QVERIFY(img.hasMatch());
    QString erro;
    // erro receives the decoder's reason when the bytes are not a JPEG picture.
    const QImage grafico =
        kit::decodeJpeg(QByteArray::fromBase64(img.captured(1).toLatin1()), &erro);
    QVERIFY2(!grafico.isNull(), qPrintable(erro));
    QVERIFY(grafico.width() >= 600);
    // Red bars on the picture.
    int vermelhos = 0;
    for (int y = 0; y < grafico.height(); y += 4)
        for (int x = 0; x < grafico.width(); x += 4) {
            const QColor c = grafico.pixelColor(x, y);
            vermelhos += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    QVERIFY(vermelhos > 100);
    // The chart was rendered for the page without being shown on the screen.
    QVERIFY(!s->PivotChart1()->isVisible());
    // The chart's bars: the lines' totals (the family's x axis).
    const Chart::Bars barras = s->PivotChart1()->barsOf(*s->PivotCube1()->model());
    QCOMPARE(barras.categories, (QStringList{"MOVIMENTO", "SEM RECURSO"}));
    QCOMPARE(barras.values, (QVector<Money>{reais("500,00"), reais("300,00")}));
    // The last prompt, the save dialog for this export, mentions HTML.
    QVERIFY(messages_->prompts.last().contains(QStringLiteral("HTML")));

    // Printed: the preview of the table, inside the margins.
    click(s, "bt_imprimir");
    // One preview of one page, since the two revenue lines fit.
    QCOMPARE(printer_->previews.size(), size_t(1));
    const auto& pag = printer_->previews.front().pages;
    QCOMPARE(pag.size(), size_t(1));
    QVERIFY(pag.front().text(QStringLiteral("800,00")));
    QVERIFY(pag.front().text(QStringLiteral("Período: 01/11/2007 a 29/02/2008")));
    QVERIFY(pag.front().text(QStringLiteral("SEM RECURSO")));
    // The line header starts inside the 20 mm left margin.
    QVERIFY(pag.front().text(QStringLiteral("SEM RECURSO"))->rect.left() >= 20.0);
    // The print leaves the focus on the grid.
    QVERIFY(s->PivotCube1()->grid()->hasFocus());
}

// Adds 1500 expenses so a search reads in several steps behind a progress dialog. It cancels one
// search, completes another, and closes the window during a third.
void TstAnalises::searchCancelled() {
    // One block inserts 1500 expenses of 1,00 on 25 January 2008, codes 1000 to 2499, all under
    // resource 1 and activity 1.
    QVERIFY_DB(db_->write([](fb::Transaction& tr) {
        tr.executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1500) DO BEGIN INSERT INTO "
            "LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO, CDATIVIDADE) VALUES (1000 + "
            ":I, '2008-01-25', 'D', 1, 1, 1); I = I + 1; END END"));
    }));
    // The read step is shared by the class, so it is saved here and restored before the final
    // wait.
    const int passo = TFrmPanoramico::passoLeitura;
    // With 500 per step, the 1506 rows take several steps, so the progress dialog appears.
    TFrmPanoramico::passoLeitura = 500;
    auto* s = open("Garfico_Comparativo_Analitico");
    QVERIFY(s);
    period(s, QStringLiteral("01/11/2007"), QStringLiteral("29/02/2008"));
    bool achou = false;
    // A zero-delay timer fires only once the search lets the event loop run. It cancels the
    // progress dialog if one is open, and achou records that it was.
    QTimer::singleShot(0, s, [s, &achou] {
        if (auto* d = s->findChild<QProgressDialog*>()) {
            achou = true;
            d->cancel();
        }
    });
    click(s, "bt_buscar");
    QVERIFY(achou);
    // Cancelling leaves one message and an empty table.
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral("Consulta cancelada.")});
    QCOMPARE(s->PivotCube1()->model()->rowCount(), 0);
    click(s, "bt_buscar");
    // 1500 new rows plus the six positive seeded expenses in the period.
    QCOMPARE(s->fatos(), qsizetype(1506));
    // 212,00 from the seed plus 1500 × 1,00 gives 1712,00.
    QCOMPARE(le(*s->PivotCube1()->model()).total, QStringLiteral("1712,00"));
    // Closed while it reads: the reading stops, then the window goes.
    messages_->clear();
    // The timer closes the window while the third search is still reading.
    QTimer::singleShot(0, s, [s] { s->close(); });
    click(s, "bt_buscar");
    TFrmPanoramico::passoLeitura = passo;
    // The window goes away once the reading stops, and no cancellation message is raised.
    QTRY_VERIFY(!main_->screenInstance(QStringLiteral("Garfico_Comparativo_Analitico")));
    QVERIFY(messages_->texts().isEmpty());
}

// What the desktop is asked: a type it has no program for is not handed over; one it
// has goes to its launcher (here a handler of the test's own).
class Recebedor : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Must stay a slot named abre, because setUrlHandler finds it by that name.
    void abre(const QUrl& url) { urls << url; }
};

// Puts a script named xdg-mime first on PATH whose output is the answer abreNoDesktop receives.
// With an empty answer the file must not be handed to the desktop. With a desktop entry name it
// must be handed over once, as a local file URL.
void TstAnalises::desktopProgram() {
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString stub = bin.filePath(QStringLiteral("xdg-mime"));
    // Rewrites the script to echo the given text and makes it executable by its owner.
    const auto programa = [&](const QByteArray& resposta) {
        QFile f(stub);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho '" + resposta + "'\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    // The script's folder comes first, so the xdg-mime found there is this one.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    Recebedor recebedor;
    // File URLs reach recebedor's abre slot rather than the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recebedor, "abre");
    const QString arquivo = dir_.filePath(QStringLiteral("a.xlsx"));
    programa("");
    // An empty answer means no program: false, and nothing is handed over.
    QVERIFY(!TFrmPanoramico::abreNoDesktop(arquivo));
    QVERIFY(recebedor.urls.isEmpty());
    programa("libreoffice-calc.desktop");
    // With a program named, the file is handed over exactly once.
    QVERIFY(TFrmPanoramico::abreNoDesktop(arquivo));
    QCOMPARE(recebedor.urls, QList<QUrl>{QUrl::fromLocalFile(arquivo)});
    // PATH and the file handler are restored, so later code sees the real environment.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qputenv("PATH", path);
}

// Creates the application that the screen cases need and runs every private slot.
QTEST_MAIN(TstAnalises)
#include "tst_analises.moc"
