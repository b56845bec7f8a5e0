// The general entries report over many entries, through its screen.
//
//   bench_consultas [N]      (default 100000 entries over ten years, five resources)
//
// Times, as medians of three runs:
//   query      "Consultar" on the analytic report over the ten years with one resource
//              chosen: the query, the in-memory filter, the totals, the grid painted
//   raw fetch  the same select read straight through the client, every column
//   PDF        the report's layout over the filtered list, written to PDF (its page count
//              included)
//   floor      QPainter on a QPdfWriter drawing the same texts at the same places, page
//              by page, with no engine
// Memory: the growth of the peak (VmHWM, reset before each) while writing the PDF of
// one year and of the ten years: it should not grow with the page count.
// Targets: query within 2 times the raw fetch; PDF within 2 times its floor.

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "app/UPrincipal.h"
#include "app/aplicacao.h"
#include "app/telas.h"
#include "data/criacao.h"
#include "enchimento.h"
#include "kit/core/messages.h"
#include "kit/report/document.h"
#include "kit/report/output.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UImpLancamentos.h"
#include "reports/URelGeral.h"

namespace {

// Resets the peak to the present use (Linux 4.0 and later).
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The floor of the PDF: the same texts, fonts and places as the layout's detail lines,
// drawn straight with QPainter, a page every as many lines as the layout fits.
int floorPdf(kit::DataSet& lista, const QString& path, int linhasPorPagina) {
    QPdfWriter w(path);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setResolution(1200);
    QPainter p(&w);
    const double mm = 1200 / 25.4;
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8);
    p.setFont(f);
    const struct {
        const char* field;
        double left, width;
        int align;
    } colunas[] = {{"DATA", 0, 17, Qt::AlignHCenter},    {"NUMCHEQUE", 18, 16, Qt::AlignHCenter},
                   {"ATIVIDADE", 35, 45, Qt::AlignLeft}, {"FORNECEDOR", 81, 50, Qt::AlignLeft},
                   {"TIPO", 132, 8, Qt::AlignHCenter},   {"VALOR", 141, 24, Qt::AlignRight},
                   {"RECURSO", 166, 32, Qt::AlignLeft}};
    // The layout's dotted separators and rule under each line.
    QPen pontilhado(Qt::black);
    pontilhado.setWidthF(0.2 * mm);
    pontilhado.setStyle(Qt::DotLine);
    int paginas = 1;
    for (int r = 0; r < lista.recordCount(); ++r) {
        const int linha = r % linhasPorPagina;
        if (r > 0 && linha == 0) {
            w.newPage();
            ++paginas;
        }
        if (linha == 0)
            p.drawText(QRectF(70 * mm, 13 * mm, 100 * mm, 6 * mm), Qt::AlignHCenter,
                       QStringLiteral("PREFEITURA MUNICIPAL"));
        const double top = (10 + 30 + linha * 4.2) * mm;
        for (const auto& c : colunas) {
            const QVariant v = lista.valueAt(r, QLatin1String(c.field));
            QString texto;
            if (v.metaType() == QMetaType::fromType<kit::Money>())
                texto = v.value<kit::Money>().format(QStringLiteral("#,##0.00"));
            else if (v.metaType().id() == QMetaType::QDate)
                texto = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else
                texto = v.toString();
            p.drawText(QRectF((6 + c.left) * mm, top, c.width * mm, 4.2 * mm),
                       c.align | Qt::AlignVCenter, texto);
        }
        p.setPen(pontilhado);
        for (const auto& c : colunas)
            if (c.left > 0)
                p.drawLine(QPointF((6 + c.left - 0.6) * mm, top),
                           QPointF((6 + c.left - 0.6) * mm, top + 4.2 * mm));
        p.drawLine(QPointF(6 * mm, top + 4.1 * mm), QPointF(204 * mm, top + 4.1 * mm));
        p.setPen(Qt::black);
    }
    p.end();
    return paginas;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TesourariaApplication app(argc, argv);
    const bench::WallTime wall;
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    kit::setMessageService(std::make_unique<kit::RecordingMessageService>());

    QTemporaryDir dir;
    fb::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));
    data::createDatabase(params, false);
    kit::Database db(params);
    db.open();
    bench::fill(db, n);

    TFrmPrincipal main(db);
    main.contexto().usuario.codigo = 1;
    RegistraTelas(main);
    main.resize(1280, 900);
    main.show();
    main.findChild<QAction*>(QStringLiteral("Lancamentos_Analitico"))->trigger();
    auto* tela =
        qobject_cast<TFrmRelGeral*>(main.screenInstance(QStringLiteral("Lancamentos_Analitico")));
    const QDate hoje = QDate::currentDate();
    tela->dataInicial()->setDate(hoje.addDays(-3660));
    tela->dataFinal()->setDate(hoje);
    tela->escolha(QStringLiteral("edit_recurso"))->setValue(11);

    std::vector<double> consulta, bruto;
    int lidas = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        {
            fb::Transaction tr(db.connection(), fb::Transaction::Access::ReadOnly);
            fb::Statement s(tr, sqlLancamentosGeral()
                                    .replace(QStringLiteral(":PDTINI"), QStringLiteral(":A"))
                                    .replace(QStringLiteral(":PDTFIN"), QStringLiteral(":B")));
            s.bind(QStringLiteral("A"), hoje.addDays(-3660));
            s.bind(QStringLiteral("B"), hoje);
            s.execute();
            std::vector<QVector<QVariant>> rows;
            while (s.fetch()) {
                QVector<QVariant> row(s.columnCount());
                for (int i = 0; i < s.columnCount(); ++i) row[i] = s.value(i);
                rows.push_back(std::move(row));
            }
            lidas = static_cast<int>(rows.size());
            tr.commit();
        }
        bruto.push_back(bench::ms(t));
        t.restart();
        tela->Consultar();
        tela->grade()->viewport()->repaint();
        consulta.push_back(bench::ms(t));
    }
    kit::DataSet& lista = tela->qry_relgeral1();
    std::printf(
        "query %d entries read, %d shown: %.1f ms, raw fetch %.1f ms, ratio %.2f (target <= 2)\n",
        lidas, lista.recordCount(), bench::median(consulta), bench::median(bruto),
        bench::median(consulta) / bench::median(bruto));
    std::fflush(stdout);

    const auto textos = [&] {
        return TFrmImpLancamentogeral::Textos{tela->titulo()->text(),
                                              QStringLiteral(" RECURSO: RECURSO 1"),
                                              {},
                                              {},
                                              tela->dataInicial()->text(),
                                              tela->dataFinal()->text(),
                                              QStringLiteral("1"),
                                              QStringLiteral("R$ 1,00"),
                                              QStringLiteral("1"),
                                              QStringLiteral("R$ 1,00")};
    };
    const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
    const QString chao = dir.filePath(QStringLiteral("chao.pdf"));
    std::vector<double> motor, piso, layoutSo;
    int paginas = 0;
    for (int run = 0; run < 3; ++run) {
        auto r = TFrmImpLancamentogeral::monta(DadosEmpresa{}, lista, textos());
        QElapsedTimer t;
        t.start();
        const kit::report::PrintOutcome out = kit::report::writePdf(*r, pdf);
        motor.push_back(bench::ms(t));
        t.restart();
        kit::report::Document(*r).forEachPage([](const kit::report::Page&) {});
        layoutSo.push_back(bench::ms(t));
        paginas = out.pages;
        t.restart();
        floorPdf(lista, chao, std::max(1, lista.recordCount() / std::max(1, paginas)));
        piso.push_back(bench::ms(t));
    }
    std::printf(
        "PDF %d pages: %.1f ms (the layout alone %.1f ms), floor %.1f ms, ratio %.2f "
        "(target <= 2)\n",
        paginas, bench::median(motor), bench::median(layoutSo), bench::median(piso),
        bench::median(motor) / bench::median(piso));

    // Memory while writing: one year, then the ten.
    for (int anos : {1, 10}) {
        tela->dataInicial()->setDate(hoje.addDays(-366 * anos));
        tela->Consultar();
        auto r = TFrmImpLancamentogeral::monta(DadosEmpresa{}, lista, textos());
        resetPeak();
        const long antes = bench::statusKb("VmRSS:");
        const kit::report::PrintOutcome out = kit::report::writePdf(*r, pdf);
        std::printf("memory: %2d year(s), %5d pages: the peak grew %ld KB while writing\n", anos,
                    out.pages, std::max(0L, bench::peakKb() - antes));
    }
    return 0;
}
