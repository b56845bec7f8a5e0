/*
 * Shared layout helpers for the listings, each writing into the Report it is given. montaPagina
 * calls montaCabecalho for the paper and page header, then adds the title band; a layout then
 * calls montaColunas for the captions and detail band and montaResumo for the totals.
 * montaCabecalho and montaColunas read the report's paper for the usable width, so the paper must
 * be set before montaColunas runs. The title band and both montaResumo overloads use the fixed
 * width of 198 mm instead. DadosEmpresa::de reads the municipality's record that the headers
 * print.
 */
#include "reports/UPadraoRelatorio.h"

#include "kit/db/dataset.h"
#include "kit/ui/jpeg.h"

using kit::report::Align;
using kit::report::Band;
using kit::report::PageSetup;
using kit::report::Report;

DadosEmpresa DadosEmpresa::de(const kit::DataSet& tb_Empresa) {
    DadosEmpresa e;
    // An inactive or empty table yields empty texts and a null crest instead of reading a row that
    // is not there.
    if (!tb_Empresa.isActive() || tb_Empresa.isEmpty())
        return e;
    e.nome = tb_Empresa.text(QStringLiteral("NOME"));
    e.cidade = tb_Empresa.text(QStringLiteral("CIDADE"));
    e.assinante = tb_Empresa.text(QStringLiteral("ASSINANTE"));
    e.assinante1 = tb_Empresa.text(QStringLiteral("ASSINANTE1"));
    const QByteArray foto = tb_Empresa.value(QStringLiteral("FOTO")).toByteArray();
    // The crest is decoded only when the field holds bytes; otherwise foto stays a null QImage,
    // which the headers check before drawing a picture.
    if (!foto.isEmpty())
        e.foto = kit::decodePicture(foto);
    return e;
}

namespace padrao {

namespace {

constexpr double kLargura = 198.0;  // A4 less 6 mm at each side
constexpr double kLinhaFiltro = 4.5;

}  // namespace

void montaPagina(Report& r, const DadosEmpresa& empresa, const Titulo& titulo) {
    montaCabecalho(r, empresa);
    // A filter line whose chooser is empty stays, empty, in its place.
    const int linhas = std::max<int>(2, static_cast<int>(titulo.filtros.size()));
    Band& t = r.title(9 + linhas * kLinhaFiltro);
    t.label(titulo.titulo, 0, 1)
        .width(kLargura)
        .font(QStringLiteral("Arial"), 13, true)
        .shrinkToFit(9)
        .name(QStringLiteral("lb_tit"));
    // Filter i goes at 8 + i × 4.5 mm, level with the dates at 8 and 12.5; when nomesFiltros is
    // shorter than filtros, the name falls back to LB_FILTRO followed by i + 1.
    for (int i = 0; i < titulo.filtros.size(); ++i)
        t.label(titulo.filtros[i], 0, 8 + i * kLinhaFiltro)
            .width(128)
            .font(QStringLiteral("Arial"), 9, true)
            .shrinkToFit(6)
            .name(i < titulo.nomesFiltros.size() ? titulo.nomesFiltros[i]
                                                 : QStringLiteral("LB_FILTRO%1").arg(i + 1));
    t.label(QStringLiteral("DATA INICIAL:"), 140, 8).font(QStringLiteral("Arial"), 9, true);
    t.label(titulo.inicial, 166, 8)
        .font(QStringLiteral("Arial"), 9)
        .name(QStringLiteral("LB_INICIAL"));
    t.label(QStringLiteral("DATA FINAL:"), 140, 8 + kLinhaFiltro)
        .font(QStringLiteral("Arial"), 9, true);
    t.label(titulo.final_, 166, 8 + kLinhaFiltro)
        .font(QStringLiteral("Arial"), 9)
        .name(QStringLiteral("LB_FINAL"));
}

double larguraUtil(const Report& r) {
    return r.page.size.width() - r.page.left - r.page.right;
}

void montaCabecalho(Report& r, const DadosEmpresa& empresa, bool paisagem) {
    r.page = (paisagem ? PageSetup::a4Landscape() : PageSetup::a4Portrait()).margins(10, 10, 6, 6);
    // In portrait largura is 198 mm, so the name box spans 70 to 176 mm; in landscape the name box
    // and the time's right edge move out with the wider page.
    const double largura = larguraUtil(r);
    r.printFirstPageHeader = true;
    r.printLastPageFooter = true;

    Band& h = r.pageHeader(14);
    if (!empresa.foto.isNull())
        h.picture(empresa.foto, 0, 0.5, 16, 12.5).keepAspect().name(QStringLiteral("FOTO"));
    h.sysDate(18, 4.5)
        .prefix(QStringLiteral("Data "))
        .font(QStringLiteral("Arial"), 8)
        .name(QStringLiteral("Data"));
    h.label(QStringLiteral("Quorix - ZEL"), 42, 3.5)
        .width(28)
        .align(Align::Center)
        .font(QStringLiteral("Tahoma"), 11)
        .shrinkToFit(7);
    h.label(empresa.nome, 70, 3)
        .width(largura - 92)
        .align(Align::Center)
        .font(QStringLiteral("Tahoma"), 14)
        .shrinkToFit(8)
        .name(QStringLiteral("NOME"));
    h.sysTime(0, 4.5)
        .rightEdgeAt(largura, 4.5)
        .prefix(QStringLiteral("Hora "))
        .font(QStringLiteral("Arial"), 8)
        .name(QStringLiteral("Hora"));
    // The rule at 13.5 mm sits just inside the 14 mm band.
    h.hline(0, 13.5, largura);
}

Band& montaColunas(Report& r, kit::DataSet* data, const QVector<Coluna>& colunas, bool pontilhado) {
    Band& c = r.columnHeader(5);
    Band& d = r.detail(4.2, data);
    for (int i = 0; i < colunas.size(); ++i) {
        const Coluna& col = colunas[i];
        // Text keeps off the separators on either side: figures end short of the next
        // one, words start clear of their own.
        double left = col.left, width = col.width;
        // A right-aligned VALOR at 132 mm, 24 wide, prints in 23.2 mm ending at 155.2, clear of
        // the next separator at 156.4; a left column at 76 prints from 76.5, past its own
        // separator at 75.4. The first column has no separator and is not shifted, and centred
        // columns keep their box.
        if (col.align == Align::Right)
            width -= 0.8;
        else if (col.align == Align::Left && i > 0) {
            left += 0.5;
            width -= 0.5;
        }
        c.label(col.titulo, left, 0.5)
            .width(width)
            .align(col.align)
            .font(QStringLiteral("Arial"), 8, true)
            .shrinkToFit(5);
        // The caption and the detail element share the adjusted box; the element is named by
        // campo, or by titulo when campo is empty.
        kit::report::Element& e =
            col.calcula ? d.computed(col.calcula, left, 0.4) : d.field(col.campo, left, 0.4);
        e.width(width)
            .align(col.align)
            .format(col.formato)
            .font(QStringLiteral("Arial"), 8)
            .shrinkToFit(5)
            .keepBaseline()
            .name(col.campo.isEmpty() ? col.titulo : col.campo);
        // Separators only go between columns, 0.6 mm before each column's start, spanning the full
        // 4.2 mm line.
        if (pontilhado && i > 0)
            d.vline(col.left - 0.6, 0, 4.2).dotted();
    }
    if (pontilhado) {
        c.hline(0, 4.6, larguraUtil(r)).dotted();
        d.hline(0, 4.1, larguraUtil(r)).dotted();
    }
    return d;
}

void montaResumo(Report& r, const QVector<Total>& totais) {
    Band& s = r.summary(8);
    s.hline(0, 0.5, kLargura);
    constexpr double kLegenda = 22, kValor = 27;
    // Each total takes 22 + 27 = 49 mm and the row ends at 198 mm, so two totals start at 100 mm;
    // from five totals on, x stays at 0 and the row extends past 198 mm.
    double x = std::max(0.0, kLargura - (kLegenda + kValor) * static_cast<double>(totais.size()));
    for (const Total& t : totais) {
        s.label(t.legenda, x, 2)
            .width(kLegenda - 1)
            .align(Align::Right)
            .font(QStringLiteral("Arial"), 8)
            .shrinkToFit(5);
        s.label(t.valor, x + kLegenda, 2)
            .width(kValor - 1)
            .font(QStringLiteral("Arial"), 8, true)
            .shrinkToFit(6)
            .name(t.nome);
        x += kLegenda + kValor;
    }
}

void montaResumo(Report& r, const QVector<GrupoTotais>& grupos) {
    constexpr double kLinha = 5;
    // The band grows by 5 mm per group and has at least one line, so an empty list still gives a 7
    // mm band holding only the rule.
    Band& s = r.summary(2 + kLinha * std::max<int>(1, static_cast<int>(grupos.size())));
    s.hline(0, 0.5, kLargura);
    constexpr double kTitulo = 30, kLegenda = 22, kValor = 30;
    for (int g = 0; g < grupos.size(); ++g) {
        const GrupoTotais& grupo = grupos[g];
        const double y = 2 + g * kLinha;
        const double largura =
            kTitulo + (kLegenda + kValor) * static_cast<double>(grupo.totais.size());
        // Each group is right-aligned on its own, so groups with different numbers of totals start
        // at different x: one total starts at 116 mm, two at 64 mm.
        double x = std::max(0.0, kLargura - largura);
        s.label(grupo.titulo, x, y)
            .width(kTitulo - 1)
            .font(QStringLiteral("Arial"), 8, true)
            .shrinkToFit(5);
        x += kTitulo;
        for (const Total& t : grupo.totais) {
            s.label(t.legenda, x, y)
                .width(kLegenda - 1)
                .align(Align::Right)
                .font(QStringLiteral("Arial"), 8)
                .shrinkToFit(5)
                .name(t.nomeLegenda);
            s.label(t.valor, x + kLegenda, y)
                .width(kValor - 1)
                .font(QStringLiteral("Arial"), 8, true)
                .shrinkToFit(6)
                .name(t.nome);
            x += kLegenda + kValor;
        }
    }
}

}  // namespace padrao
