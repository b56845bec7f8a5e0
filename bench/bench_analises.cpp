// The comparative analyses over many entries.
//
//   bench_analises [FACTS] [ENTRIES]   (defaults 1000000 facts, 200000 entries)
//
// 1. The cube, in memory: FACTS facts over activity (40), resource (20), supplier
//    (2000) and month (24).
//      build      the cube from the facts and the table of the first map
//                 (activities × months)
//      re-pivot   the table again with lines and columns swapped
//    each beside its floor: a plain hash aggregation of the same facts into the same
//    cells (QHash keyed by line and column). Target: ratio ≤ 2 for both.
// 2. The grid of a 5 000 × 60 table scrolled a step at a time, each frame painted at
//    once: milliseconds per frame (median and worst), target < 16.
// 3. "Buscar" on the analytic screen over ENTRIES entries in a database, beside the
//    same select read straight through the client (the floor); the peak memory.

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

#include "analyses/UPanoramico.h"
#include "app/UPrincipal.h"
#include "app/aplicacao.h"
#include "app/telas.h"
#include "data/criacao.h"
#include "enchimento.h"
#include "kit/core/messages.h"
#include "kit/pivot/cube.h"
#include "kit/pivot/grid.h"
#include "kit/ui/widgets/editors.h"

using namespace kit::pivot;

namespace {

FactTable facts(int n) {
    FactTable f(
        {{QStringLiteral("Atividade"), QStringLiteral("ATIVIDADE"), QStringLiteral("SEM"), true},
         {QStringLiteral("Recurso"), QStringLiteral("RECURSO"), QStringLiteral("SEM"), true},
         {QStringLiteral("fornecedor"), QStringLiteral("FORNECEDOR"), QStringLiteral("SEM"), true},
         {QStringLiteral("Mes"), QStringLiteral("MÊS"), QStringLiteral("[Null]"), false}});
    // These counts are repeated in the bounded() calls below, so changing one dimension's size
    // means changing both.
    const int counts[] = {40, 20, 2000, 24};
    QVector<QVector<int>> ids(4);
    // Registers every member of each dimension first and keeps its id, so the facts below only
    // pick from ids[d]. Names are zero-padded to five digits, for example "M2 00017".
    for (int d = 0; d < 4; ++d)
        for (int m = 0; m < counts[d]; ++m)
            ids[d] << f.member(d, QStringLiteral("M%1 %2").arg(d).arg(m, 5, 10, QLatin1Char('0')));
    // A fixed seed gives every run the same facts, so the timings of separate runs are comparable.
    QRandomGenerator rng(42);
    f.reserve(n);
    for (int i = 0; i < n; ++i) {
        // One member id per dimension, in dimension order. The month is not random: i * 24 / n
        // puts the facts in 24 equal consecutive blocks. For n = 1000000, fact 500000 falls in
        // month 12.
        const int m[] = {ids[0][static_cast<int>(rng.bounded(40))],
                         ids[1][static_cast<int>(rng.bounded(20))],
                         ids[2][static_cast<int>(rng.bounded(2000))], ids[3][i * 24 / n]};
        // The value is from 1 to 1000000 cents; the +1 keeps any fact from being zero.
        f.append(m, kit::Money::fromCents(rng.bounded(1000000) + 1));
    }
    return f;
}

// The floor: the facts summed straight into line × column cells.
qint64 hashAggregation(const FactTable& f, int line, int column) {
    // The cell key packs the line member into the high 32 bits and the column member into the low
    // 32. For l = 3 and c = 5 the key is (3 << 32) | 5. The cast to quint32 keeps a column id from
    // sign-extending into the line half. The sum over all cells equals the sum of every value
    // whatever the grouping, which is why it can be checked against the cube's grand total.
    QHash<quint64, qint64> cells;
    const std::int32_t* l = f.column(line);
    const std::int32_t* c = f.column(column);
    const std::int64_t* v = f.values();
    for (qsizetype i = 0; i < f.size(); ++i)
        cells[(static_cast<quint64>(l[i]) << 32) | static_cast<quint32>(c[i])] += v[i];
    qint64 total = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) total += it.value();
    return total;
}

// Runs f the given number of times and returns the fastest time in milliseconds. Each caller here
// passes 3.
template <class F>
double bestOf(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(bench::ms(timer));
    }
    return *std::min_element(t.begin(), t.end());
}

void cube(int n) {
    std::printf("== cube: %d facts\n", n);
    // The resident size is read before the facts are built, so the difference printed below is the
    // memory the fact table takes.
    const long antes = bench::statusKb("VmRSS:");
    const FactTable f = facts(n);
    std::printf("facts in memory: %.1f MB\n",
                static_cast<double>(bench::statusKb("VmRSS:") - antes) / 1024.0);
    // The first map puts dimension 0 (activity) on the lines and dimension 3 (month) on the
    // columns.
    Map map;
    map.rows = {0};
    map.columns = {3};
    map.normalise(4);
    Cube c;
    qint64 grand = 0;
    // The facts are moved into the cube, as the screen does with what it read.
    std::vector<double> builds;
    // The copy is made before the timer starts, so only the move into the cube and the table's
    // total are timed. A fresh copy is needed each run because the move consumes it.
    for (int run = 0; run < 3; ++run) {
        FactTable copy = f;
        QElapsedTimer t;
        t.start();
        c = Cube(std::move(copy));
        // grand keeps the last run's total for the floor to check against.
        grand = Table(c, map).grandTotal().cents();
        builds.push_back(bench::ms(t));
    }
    const double build = *std::min_element(builds.begin(), builds.end());
    // The floor aggregates the same line and column dimensions and prints MISMATCH if its total
    // differs from the cube's.
    const double floorBuild = bestOf(3, [&] {
        if (hashAggregation(f, 0, 3) != grand)
            std::printf("MISMATCH\n");
    });
    std::printf("build     %8.1f ms   floor %8.1f ms   ratio %.2f (target <= 2)\n", build,
                floorBuild, build / floorBuild);
    Map swapped = map;
    // Re-pivoting reuses the cube already built and only builds a new Table, with the lines and
    // columns exchanged.
    std::swap(swapped.rows, swapped.columns);
    const double repivot = bestOf(3, [&] { grand = Table(c, swapped).grandTotal().cents(); });
    const double floorRepivot = bestOf(3, [&] {
        // The floor's arguments are swapped to match: line is month (3), column is activity (0).
        if (hashAggregation(f, 3, 0) != grand)
            std::printf("MISMATCH\n");
    });
    std::printf("re-pivot  %8.1f ms   floor %8.1f ms   ratio %.2f (target <= 2)\n", repivot,
                floorRepivot, repivot / floorRepivot);
}

void scroll() {
    std::printf("== grid: 5000 x 60\n");
    FactTable f({{QStringLiteral("l"), QStringLiteral("LINHA"), QStringLiteral("-"), true},
                 {QStringLiteral("c"), QStringLiteral("COLUNA"), QStringLiteral("-"), false}});
    for (int l = 0; l < 5000; ++l)
        for (int c = 0; c < 60; ++c) {
            const int m[] = {
                f.member(0, QStringLiteral("LINHA %1").arg(l, 5, 10, QLatin1Char('0'))),
                f.member(1, QStringLiteral("COLUNA %1").arg(c))};
            f.append(m, kit::Money::fromCents(1000 + l * 7 + c));
        }
    const Cube cube(f);
    Map map;
    map.rows = {0};
    map.columns = {1};
    map.normalise(2);
    Grid grid;
    grid.resize(1280, 800);
    grid.pivotModel()->setTable(&cube, Table(cube, map), Captions{});
    // Showing the grid and processing events lets the first layout and paint finish before any
    // frame is timed.
    grid.show();
    QCoreApplication::processEvents();
    std::vector<double> frames;
    QScrollBar* v = grid.verticalScrollBar();
    QScrollBar* h = grid.horizontalScrollBar();
    // Of the 300 frames, every third (i % 3 == 2) steps the horizontal bar by 97. The others step
    // the vertical bar by 126. The modulo wraps back to the top: with a maximum of 1000 and a
    // value of 900, the next value is 26. std::max(1, …) avoids a modulo by zero when a bar has no
    // range.
    for (int i = 0; i < 300; ++i) {
        QElapsedTimer t;
        t.start();
        if (i % 3 == 2)
            h->setValue((h->value() + 97) % std::max(1, h->maximum()));
        else
            v->setValue((v->value() + 18 * 7) % std::max(1, v->maximum()));
        // repaint() paints at once instead of queueing, so each frame's time includes painting the
        // cells and both headers.
        grid.viewport()->repaint();
        grid.verticalHeader()->viewport()->repaint();
        grid.horizontalHeader()->viewport()->repaint();
        frames.push_back(bench::ms(t));
    }
    std::printf("scroll frame: median %.2f ms, worst %.2f ms (target < 16)\n",
                bench::median(frames), *std::max_element(frames.begin(), frames.end()));
}

void search(int n) {
    std::printf("== Buscar over %d entries\n", n);
    QTemporaryDir dir;
    fb::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));
    data::createDatabase(params, false);
    kit::Database db(params);
    db.open();
    bench::fill(db, n);
    // The screen and the floor both use the last 3660 days up to today.
    const QDate hoje = QDate::currentDate();
    // The floor reads every selected column of each row, so the cost of converting the values is
    // counted, not just the fetch.
    const double floor = bestOf(3, [&] {
        fb::Transaction tr(db.connection(), fb::Transaction::Access::ReadOnly);
        fb::Statement s(tr,
                        QStringLiteral("SELECT CDATIVIDADE, CDFORNECEDOR, CDRECURSO, DATA, VALOR "
                                       "FROM LANCAMENTO WHERE ( VALOR > 0) AND TIPO = 'D' AND "
                                       "DATA >= :A AND DATA <= :B ORDER BY DATA"));
        s.bind(QStringLiteral("A"), hoje.addDays(-3660));
        s.bind(QStringLiteral("B"), hoje);
        s.execute();
        qint64 cents = 0;
        while (s.fetch()) {
            s.value(0);
            s.value(1);
            s.value(2);
            s.value(3);
            cents += s.value(4).value<kit::Money>().cents();
        }
    });
    // The main window is set up with user code 1, its screens registered, and shown before the
    // action is triggered. The screen is then looked up by the same name as the action.
    TFrmPrincipal main(db);
    main.contexto().usuario.codigo = 1;
    RegistraTelas(main);
    main.resize(1280, 900);
    main.show();
    main.findChild<QAction*>(QStringLiteral("Garfico_Comparativo_Analitico"))->trigger();
    auto* tela = qobject_cast<TFrmPanoramico*>(
        main.screenInstance(QStringLiteral("Garfico_Comparativo_Analitico")));
    tela->edit_inicial()->setDate(hoje.addDays(-3660));
    tela->edit_final()->setDate(hoje);
    // The peak is read just before Buscar, so the growth printed covers the three searches.
    const long antes = bench::peakKb();
    const double buscar = bestOf(3, [&] {
        tela->Buscar();
        // Processing events inside the timed lambda counts any work queued by Buscar.
        QCoreApplication::processEvents();
    });
    std::printf("entries read: %lld\n", static_cast<long long>(tela->fatos()));
    std::printf("Buscar    %8.1f ms   raw fetch %8.1f ms   ratio %.2f\n", buscar, floor,
                buscar / floor);
    std::printf("peak memory growth: %.1f MB\n",
                static_cast<double>(bench::peakKb() - antes) / 1024.0);
    tela->close();
}

}  // namespace

int main(int argc, char** argv) {
    // Set before the application object exists, so the widgets are created and painted without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TesourariaApplication app(argc, argv);
    const bench::WallTime wall;
    kit::setMessageService(std::make_unique<kit::RecordingMessageService>());
    // A non-numeric argument converts to 0. With ENTRIES at 0 the database search is skipped.
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    const int entries = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 200000;
    cube(n);
    scroll();
    if (entries > 0)
        search(entries);
    return 0;
}
