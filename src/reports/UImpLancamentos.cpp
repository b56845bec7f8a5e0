/*
 * Builds the four treasury layouts over a screen's list and the texts that screen copied. Each
 * monta creates a Report and sets the paper and page header, either through padrao::montaPagina or
 * montaCabecalho or, for the balances layout, by drawing them itself. It then hands its columns to
 * padrao::montaColunas with the list bound to the detail band, adds the totals band through
 * montaResumo where the layout has one, and sets the document name. Column positions are
 * millimetres inside the margins, and each column starts about one millimetre after the previous
 * one ends, so the dotted separator montaColunas draws at left minus 0.6 falls in that gap (DATA
 * ends at 17, its separator at 17.4, the next column at 18).
 */
#include "reports/UImpLancamentos.h"

#include "kit/db/dataset.h"

using kit::report::Align;
using kit::report::Band;
using kit::report::PageSetup;
using kit::report::Report;
using padrao::Coluna;

namespace {

// The money format is used by the VALOR columns of the entry layouts, the date format by every
// date column here.
const QString kDinheiro = QStringLiteral("#,##0.00");
const QString kData = QStringLiteral("dd/MM/yyyy");

}  // namespace

std::unique_ptr<Report> TFrmImpLancamentogeral::monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& lista, const Textos& t) {
    auto r = std::make_unique<Report>();
    // Three filter lines give a title band of 9 + 3 × 4.5 = 22.5 mm; their elements are named
    // LB_RECURSO, LB_ATIVIDADE and LB_FORNECEDOR rather than the default LB_FILTRO1 to LB_FILTRO3.
    padrao::montaPagina(*r, empresa,
                        {t.titulo,
                         {t.recurso, t.atividade, t.fornecedor},
                         t.inicial,
                         t.final_,
                         {QStringLiteral("LB_RECURSO"), QStringLiteral("LB_ATIVIDADE"),
                          QStringLiteral("LB_FORNECEDOR")}});
    // The seven columns end at 157 + 41 = 198 mm, the full portrait width inside the margins; true
    // adds the dotted rules under captions and lines and the dotted separators.
    padrao::montaColunas(
        *r, &lista,
        {Coluna(QStringLiteral("DATA"), QStringLiteral("DATA"), 0, 17, Align::Center, kData),
         Coluna(QStringLiteral("Nº CHEQUE"), QStringLiteral("NUMCHEQUE"), 18, 16, Align::Center),
         Coluna(QStringLiteral("ATIVIDADE"), QStringLiteral("ATIVIDADE"), 35, 40),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 76, 46),
         Coluna(QStringLiteral("TIPO"), QStringLiteral("TIPO"), 123, 8, Align::Center),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 132, 24, Align::Right, kDinheiro),
         Coluna(QStringLiteral("RECURSO"), QStringLiteral("RECURSO"), 157, 41)},
        true);
    // Two groups of two totals each give a summary band of 2 + 2 × 5 = 12 mm, each line starting
    // at 198 − (30 + 2 × 52) = 64 mm, so its last value runs from 168 to 197 mm.
    padrao::montaResumo(*r,
                        QVector<padrao::GrupoTotais>{
                            {QStringLiteral("CRÉDITOS"),
                             {{QStringLiteral("QUANT.:"), t.quantC, QStringLiteral("QRLB_qUAntc")},
                              {QStringLiteral("TOTAL:"), t.totC, QStringLiteral("QRlb_totc")}}},
                            {QStringLiteral("DÉBITOS"),
                             {{QStringLiteral("QUANT.:"), t.quantD, QStringLiteral("QRLB_QUANTD")},
                              {QStringLiteral("TOTAL:"), t.totD, QStringLiteral("QRlb_totD")}}}});
    r->documentName = QStringLiteral("Relatorio de Lancamentos");
    return r;
}

std::unique_ptr<Report> TFrmImpLancamentoGeralRecurso::monta(const DadosEmpresa& empresa,
                                                             kit::DataSet& lista, const Textos& t) {
    auto r = std::make_unique<Report>();
    // Here the filter lines carry the resource, its account and its bank, and the last two are
    // named QRLB_CONTA and QRLB_BANCO.
    padrao::montaPagina(*r, empresa,
                        {t.titulo,
                         {t.recurso, t.conta, t.banco},
                         t.inicial,
                         t.final_,
                         {QStringLiteral("LB_RECURSO"), QStringLiteral("QRLB_CONTA"),
                          QStringLiteral("QRLB_BANCO")}});
    padrao::montaColunas(
        *r, &lista,
        {Coluna(QStringLiteral("DATA"), QStringLiteral("DATA"), 0, 17, Align::Center, kData),
         Coluna(QStringLiteral("Nº CHEQ"), QStringLiteral("NUMCHEQUE"), 18, 14, Align::Center),
         Coluna(QStringLiteral("Nº NOTA"), QStringLiteral("NUMNOTA"), 33, 18, Align::Center),
         Coluna(QStringLiteral("ATIVIDADE"), QStringLiteral("ATIVIDADE"), 52, 38),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 91, 42),
         Coluna(QStringLiteral("TIPO"), QStringLiteral("TIPO"), 134, 8, Align::Center),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 143, 24, Align::Right, kDinheiro),
         Coluna(QStringLiteral("RECURSO"), QStringLiteral("RECURSO"), 168, 30)},
        true);
    // One total per group, so each line starts at 198 − (30 + 52) = 116 mm; the SALDO line's
    // caption is t.saldoData rather than a fixed text, and Total's fourth argument names it
    // QRLB_SALDODATA.
    padrao::montaResumo(*r, QVector<padrao::GrupoTotais>{
                                {QStringLiteral("CRÉDITOS"),
                                 {{QStringLiteral("TOTAL:"), t.totC, QStringLiteral("QRlb_totc")}}},
                                {QStringLiteral("DÉBITOS"),
                                 {{QStringLiteral("TOTAL:"), t.totD, QStringLiteral("QRlb_totD")}}},
                                {QStringLiteral("SALDO"),
                                 {{t.saldoData, t.saldo, QStringLiteral("QRLB_SALDO"),
                                   QStringLiteral("QRLB_SALDODATA")}}}});
    r->documentName = QStringLiteral("Lancamentos por Recurso");
    return r;
}

std::unique_ptr<Report> TFrmImpSALDOCAIXA::monta(const DadosEmpresa& empresa, kit::DataSet& lista,
                                                 const Textos& t) {
    auto r = std::make_unique<Report>();
    // This layout draws its own header and title without montaCabecalho, so the margins are 10 mm
    // all round and the width inside them is 210 − 10 − 10 = 190 mm, the value of largura below.
    r->page = PageSetup::a4Portrait().margins(10, 10, 10, 10);
    constexpr double largura = 190;
    Band& h = r->pageHeader(9);
    h.label(QStringLiteral("Quorix - ZEL"), 0, 1).font(QStringLiteral("Tahoma"), 11);
    // Date and time both end at the right margin through rightEdgeAt, the time 4 mm below the
    // date.
    h.sysDate(0, 0.5)
        .rightEdgeAt(largura, 0.5)
        .prefix(QStringLiteral("Data "))
        .font(QStringLiteral("Arial"), 8)
        .name(QStringLiteral("Data"));
    h.sysTime(0, 4.5)
        .rightEdgeAt(largura, 4.5)
        .prefix(QStringLiteral("Hora "))
        .font(QStringLiteral("Arial"), 8)
        .name(QStringLiteral("Hora"));
    Band& ti = r->title(30);
    // Without a crest the picture is left out, but the name and title still start at 25 mm,
    // keeping its space empty.
    if (!empresa.foto.isNull())
        ti.picture(empresa.foto, 0, 0, 22, 20).keepAspect().name(QStringLiteral("FOTO"));
    ti.label(empresa.nome, 25, 1)
        .width(140)
        .align(Align::Center)
        .font(QStringLiteral("Tahoma"), 14)
        .shrinkToFit(8)
        .name(QStringLiteral("NOME"));
    ti.label(QStringLiteral("RELATÓRIO DE RECURSOS"), 25, 9)
        .width(140)
        .align(Align::Center)
        .font(QStringLiteral("Tahoma"), 13, true)
        .name(QStringLiteral("lb_tit"));
    ti.label(QStringLiteral("RECURSO:"), 0, 23).font(QStringLiteral("Arial"), 9, true);
    ti.label(t.recurso, 18, 23)
        .width(90)
        .font(QStringLiteral("Arial"), 9)
        .shrinkToFit(6)
        .name(QStringLiteral("Qrl_recurso"));
    // The period's captions come from the screen rather than being fixed, right-aligned in 112 to
    // 138 mm so they end beside their values at 140 mm.
    ti.label(t.tituloInicio, 112, 21)
        .width(26)
        .align(Align::Right)
        .font(QStringLiteral("Arial"), 9, true)
        .name(QStringLiteral("QRLb_DTInicio_TIT"));
    ti.label(t.inicio, 140, 21)
        .font(QStringLiteral("Arial"), 9)
        .name(QStringLiteral("QRL_DTINICIO"));
    ti.label(t.tituloFim, 112, 25.5)
        .width(26)
        .align(Align::Right)
        .font(QStringLiteral("Arial"), 9, true)
        .name(QStringLiteral("QRLb_DTFinal_TIT"));
    ti.label(t.fim, 140, 25.5).font(QStringLiteral("Arial"), 9).name(QStringLiteral("QRL_DtFim"));
    const QString dinheiro = QStringLiteral(",0.00");
    // A list without NUMCONTA leaves its column blank.
    Coluna conta(QStringLiteral("Nº CONTA"), QStringLiteral("NUMCONTA"), 62, 22, Align::Center);
    // Because calcula is set, montaColunas draws this column as a computed element instead of a
    // field; the element is still named NUMCONTA because campo is not empty. Checking row.data
    // first covers a row context with no data set.
    conta.calculada([](const kit::report::RowContext& row) {
        return row.data && row.data->hasField(QStringLiteral("NUMCONTA"))
                   ? row.value(QStringLiteral("NUMCONTA")).toString()
                   : QString();
    });
    // With false there are no dotted rules or separators, and no summary band follows the rows;
    // the last column ends at 164 + 26 = 190 mm, the width set above.
    padrao::montaColunas(
        *r, &lista,
        {Coluna(QStringLiteral("RECURSO"), QStringLiteral("NOME"), 0, 60), conta,
         Coluna(QStringLiteral("DATA"), QStringLiteral("DTSALDO"), 86, 20, Align::Center, kData),
         Coluna(QStringLiteral("DÉBITO"), QStringLiteral("TOTDEBITO"), 108, 26, Align::Right,
                dinheiro),
         Coluna(QStringLiteral("CRÉDITO"), QStringLiteral("TOTCREDITO"), 136, 26, Align::Right,
                dinheiro),
         Coluna(QStringLiteral("SALDO"), QStringLiteral("SALDOATUAL"), 164, 26, Align::Right,
                dinheiro)},
        false);
    r->documentName = QStringLiteral("Saldo de Recursos");
    return r;
}

std::unique_ptr<Report> TFrmImpLancamento::monta(const DadosEmpresa& empresa, kit::DataSet& lista,
                                                 const Textos& t) {
    auto r = std::make_unique<Report>();
    // montaCabecalho sets the paper itself, so the assignment below has to follow it to replace
    // those margins; the header's elements keep the positions montaCabecalho computed from its own
    // paper.
    padrao::montaCabecalho(*r, empresa);
    r->page = PageSetup::a4Portrait().margins(10, 10, 10, 2);
    Band& ti = r->title(18);
    ti.label(QStringLiteral("RELATÓRIO DE LANÇAMENTOS"), 0, 1)
        .width(198)
        .align(Align::Center)
        .font(QStringLiteral("Tahoma"), 13, true)
        .name(QStringLiteral("lb_tit"));
    ti.label(QStringLiteral("RECURSO:"), 0, 9).font(QStringLiteral("Arial"), 9, true);
    ti.label(t.recurso, 18, 9)
        .width(110)
        .font(QStringLiteral("Arial"), 9)
        .shrinkToFit(6)
        .name(QStringLiteral("Qrl_recurso"));
    ti.label(QStringLiteral("DATA INICIAL:"), 140, 9).font(QStringLiteral("Arial"), 9, true);
    ti.label(t.inicial, 166, 9).font(QStringLiteral("Arial"), 9).name(QStringLiteral("QRLB_DATA"));
    ti.label(QStringLiteral("DATA FINAL:"), 140, 13.5).font(QStringLiteral("Arial"), 9, true);
    ti.label(t.final_, 166, 13.5)
        .font(QStringLiteral("Arial"), 9)
        .name(QStringLiteral("QRL_DataFim"));
    // The returned detail band is kept so its text elements can be restyled after montaColunas has
    // added every column; the rules and separators are not text and keep their style.
    Band& d = padrao::montaColunas(
        *r, &lista,
        {Coluna(QStringLiteral("DATA"), QStringLiteral("DATA"), 0, 17, Align::Center, kData),
         Coluna(QStringLiteral("Nº CHEQUE"), QStringLiteral("NUMCHEQUE"), 18, 16, Align::Center),
         Coluna(QStringLiteral("ATIVIDADE"), QStringLiteral("Atividade"), 35, 45),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 81, 52),
         Coluna(QStringLiteral("TIPO"), QStringLiteral("TIPO"), 134, 8, Align::Center),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 143, 28, Align::Right, kDinheiro),
         Coluna(QStringLiteral("LANÇADO"), QStringLiteral("LANCADO"), 173, 18, Align::Center)},
        true);
    // The body in the layout's own family.
    for (kit::report::Element& e : d.elements())
        if (e.isText())
            e.font(QStringLiteral("MS Gothic"), 8);
    // A single total: its caption starts at 198 − 49 = 149 mm and its value ends at 197 mm.
    padrao::montaResumo(*r, {{QStringLiteral("TOTAL:"), t.total, QStringLiteral("lb_tot")}});
    r->documentName = QStringLiteral("Relatorio de Lancamentos");
    return r;
}
