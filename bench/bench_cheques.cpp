// The cheque schedule of the treasury entry screen.
//
//   bench_cheques [LAUNCHED] [LISTED]      (default 500 5000)
//
// Times, as medians of three runs:
//   launch         "Lançar Marcados" over LAUNCHED marked cheques (the invoice test of
//                  each, then the entries, history rows and deletions in one
//                  transaction, then the list read again)
//   floor          the same number of entries inserted in one transaction, each with
//                  its code from INCREMENTA_CD_LANCAMENTO
//   open           "Localizar" with a date over LISTED scheduled cheques (the list read,
//                  the totals and the grid filled and painted)
//   raw fetch      reading the same rows, every column, straight through the client
// Targets: launch within 2 times its floor; open within 2 times the raw fetch.

#include <QElapsedTimer>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstdio>

#include "app/UPrincipal.h"
#include "app/aplicacao.h"
#include "app/telas.h"
#include "data/criacao.h"
#include "enchimento.h"
#include "kit/core/messages.h"
#include "kit/ui/widgets/editgrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/treasury/UCadLancamento.h"
#include "screens/treasury/UCheques.h"

namespace {

// A fixed day serves as issue date, due-date base, search date and entry date, so the results do
// not depend on today.
const QDate kDia(2026, 3, 10);

// Inserts n cheques with codes first to first + n − 1 and numbers 1000 + code, in one write
// transaction, with one statement rebound per row. Due dates spread over 30 days (i % 30) and
// values are 100 + i cents. The caller must move first past the codes already used, as main does
// with next.
void schedule(kit::Database& db, int first, int n) {
    db.write([&](fb::Transaction& tr) {
        fb::Statement s(
            tr,
            QStringLiteral("INSERT INTO CHEQUE (CD, NUMCHEQUE, DATA, DTVENC, CDRECURSO, "
                           "CDATIVIDADE, VALOR, VALORBRUTO, ISS, IRPF, OUTROS, TIPO, "
                           "IMPRESSO, LANCADO, ACAO, DESCRICAO) VALUES (:CD, :NUM, :DATA, "
                           ":VENC, 1, 1, :VALOR, 0, 0, 0, 0, 'D', 'N', 'N', 'S', 'PAGAMENTO')"));
        for (int i = 0; i < n; ++i) {
            s.bind(QStringLiteral("CD"), first + i);
            s.bind(QStringLiteral("NUM"), 1000 + first + i);
            s.bind(QStringLiteral("DATA"), kDia);
            s.bind(QStringLiteral("VENC"), kDia.addDays(i % 30));
            s.bind(QStringLiteral("VALOR"), QVariant::fromValue(kit::Money::fromCents(100 + i)));
            s.execute();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TesourariaApplication app(argc, argv);
    const bench::WallTime wall;
    const int launched = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 500;
    const int listed = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 5000;
    auto recorder = std::make_unique<kit::RecordingMessageService>();
    recorder->defaultAnswer = true;
    // The recorder is configured before being moved into the service. After the move only the
    // service holds it.
    kit::setMessageService(std::move(recorder));

    QTemporaryDir dir;
    fb::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("bench.fdb"));
    data::createDatabase(p, false);
    kit::Database db(p);
    db.open();
    // Resource 1 and activity 1 are the codes both the scheduled cheques and the floor's entries
    // refer to.
    db.execute(
        QStringLiteral("INSERT INTO RECURSO (CDRECURSO, NOME, NUMCONTA) VALUES (1, "
                       "'MOVIMENTO', '1234-5')"));
    db.execute(QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME) VALUES (1, 'DIVERSOS')"));

    TFrmPrincipal main(db);
    main.contexto().usuario.codigo = 1;
    RegistraTelas(main);
    main.resize(1280, 900);
    main.show();
    main.findChild<QAction*>(QStringLiteral("Impressao_de_cheques_e_Lancamentos"))->trigger();
    auto* screen = qobject_cast<TFrmCadLancamento*>(
        main.screenInstance(QStringLiteral("Impressao_de_cheques_e_Lancamentos")));
    // The screen's cheque page is shown, and its date and resource are set to what schedule()
    // writes, so Localizar lists those cheques.
    screen->mostraPagina(1);
    PaginaCheques& page = screen->cheques();
    page.dataBox()->setDate(kDia);
    page.recursoBox()->setValue(1);

    std::vector<double> launch, floor, open, raw;
    int next = 1;
    // Each run schedules a fresh batch of launched cheques under new codes and lists them untimed.
    // Only LancarMarcados is timed.
    for (int run = 0; run < 3; ++run) {
        schedule(db, next, launched);
        next += launched;
        page.Localizar();
        QElapsedTimer t;
        t.start();
        page.LancarMarcados();
        launch.push_back(bench::ms(t));
        // After the launch the cheque table must be empty. Otherwise the next run would list
        // leftover cheques too, and its timing would not compare, so the bench stops with exit
        // code 1.
        if (db.value(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")).toInt() != 0) {
            std::fprintf(stderr, "launch left cheques behind\n");
            return 1;
        }
        t.restart();
        // The floor posts the same number of entries in one transaction. Each gets its code by
        // executing and fetching INCREMENTA_CD_LANCAMENTO, whose first column becomes
        // CDLANCAMENTO.
        db.write([&](fb::Transaction& tr) {
            fb::Statement code(tr, QStringLiteral("EXECUTE PROCEDURE INCREMENTA_CD_LANCAMENTO"));
            fb::Statement ins(
                tr, QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, "
                                   "CDRECURSO, CDUSUARIO, NUMCHEQUE, DATA, OBS, VALOR, "
                                   "VALORBRUTO, IRPF, ISS, OUTROS, TIPO, LANCADO) VALUES (:CD, "
                                   "1, 1, 1, :NUM, :DATA, 'PAGAMENTO', :VALOR, 0, 0, 0, 0, "
                                   "'D', 'N')"));
            for (int i = 0; i < launched; ++i) {
                code.execute();
                code.fetch();
                ins.bind(QStringLiteral("CD"), code.value(0));
                ins.bind(QStringLiteral("NUM"), i);
                ins.bind(QStringLiteral("DATA"), kDia);
                ins.bind(QStringLiteral("VALOR"),
                         QVariant::fromValue(kit::Money::fromCents(100 + i)));
                ins.execute();
            }
        });
        floor.push_back(bench::ms(t));
    }
    std::printf("launch %d cheques: %.1f ms, floor %.1f ms, ratio %.2f (target <= 2)\n", launched,
                bench::median(launch), bench::median(floor),
                bench::median(launch) / bench::median(floor));

    // The listing batch continues the codes after the three launch runs: 1501 onwards with the
    // defaults.
    schedule(db, next, listed);
    page.recursoBox()->setValue(QVariant());
    // The same select is used for the raw fetch. Its condition takes every cheque dated from kDia
    // on, or not yet launched.
    const QString sql = QStringLiteral(
        " SELECT * FROM CHEQUE WHERE DATA >= :pDATA  OR (lancado ='N') ORDER BY DTVENC ");
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        {
            // Every column of each row is copied into a vector, and the commit is inside the timed
            // block, so the raw fetch pays for conversion and storage as the screen does.
            fb::Transaction tr(db.connection(), fb::Transaction::Access::ReadOnly);
            fb::Statement s(tr, sql);
            s.bind(QStringLiteral("pDATA"), kDia);
            s.execute();
            std::vector<QVector<QVariant>> rows;
            while (s.fetch()) {
                QVector<QVariant> row(s.columnCount());
                for (int i = 0; i < s.columnCount(); ++i) row[i] = s.value(i);
                rows.push_back(std::move(row));
            }
            tr.commit();
        }
        raw.push_back(bench::ms(t));
        t.restart();
        page.Localizar();
        // The grid is repainted at once so the painting falls inside the open timing.
        page.grade()->viewport()->repaint();
        open.push_back(bench::ms(t));
    }
    // The count printed is what the screen's data set holds after the last Localizar.
    std::printf("open %d cheques: %.1f ms, raw fetch %.1f ms, ratio %.2f (target <= 2)\n",
                page.tb_Cheque().recordCount(), bench::median(open), bench::median(raw),
                bench::median(open) / bench::median(raw));
    return 0;
}
