/*
 * Builds the printable layouts of the commitment, invoice and payment consultations. Each monta
 * returns a new Report laid out on bands over data sets the caller supplies, with totals passed in
 * as preformatted text. Most reports use padrao helpers for the page, header, columns and summary.
 * The detail listings instead draw a title band whose block of caption-over-value cells describes
 * one document: titulo lays out Celula entries whose values texto reads from a data set's current
 * row. The supplier statement lays out its own landscape page, with an invoice detail band
 * followed by two sub-details matched on CDNOTAS.
 */
#include "reports/UImpEmpenhos.h"

#include <vector>

#include "kit/core/money.h"
#include "kit/db/dataset.h"

using kit::report::Align;
using kit::report::Band;
using kit::report::Report;
using padrao::Coluna;

namespace {

const QString kDinheiro = QStringLiteral("#,##0.00");
const QString kData = QStringLiteral("dd/MM/yyyy");

// Reads the field at the data set's current row. An empty set, a missing field or a null value
// gives an empty string. Money uses kDinheiro and QDate uses kData; anything else goes through
// QVariant::toString.
QString texto(const kit::DataSet& d, const char* campo) {
    if (d.isEmpty() || !d.hasField(QLatin1String(campo)))
        return {};
    const QVariant v = d.value(QLatin1String(campo));
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType() == QMetaType::fromType<kit::Money>())
        return v.value<kit::Money>().format(kDinheiro);
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(kData);
    return v.toString();
}

// A cell of a document's block: its caption over its value.
struct Celula {
    // Printed as a bold caption label, with the value label under it at the same left and width.
    const char* caption;
    QString valor;
    // Becomes the name of the value label; the caption label gets no name.
    const char* nome;
    double left, width;
    Align align;
};

// The title band of a listing about one document: the title, the document's block,
// then the caption of what follows.
void titulo(Report& r, const QString& tit, const std::vector<Celula>& bloco,
            const QString& depois) {
    // Title and rule span the usable width of the page as padrao computes it.
    const double largura = padrao::larguraUtil(r);
    // Band of 26: the title at 1, captions at 9, values at 13.5, the rule at 18 and the caption of
    // what follows at 20.
    Band& t = r.title(26);
    t.label(tit, 0, 1)
        .width(largura)
        .align(Align::Center)
        .font(QStringLiteral("Arial"), 13, true)
        .name(QStringLiteral("lb_tit"));
    for (const Celula& b : bloco) {
        t.label(QString::fromUtf8(b.caption), b.left, 9)
            .width(b.width)
            .align(b.align)
            .font(QStringLiteral("Arial"), 8, true)
            .shrinkToFit(5);
        t.label(b.valor, b.left, 13.5)
            .width(b.width)
            .align(b.align)
            .font(QStringLiteral("Arial"), 8)
            .shrinkToFit(5)
            .name(QString::fromLatin1(b.nome));
    }
    t.hline(0, 18, largura);
    t.label(depois, 0, 20).font(QStringLiteral("Arial"), 9, true);
}

// The commitment's block.
std::vector<Celula> bloco(const BlocoEmpenho& e) {
    // Cells run left to right, each starting one unit after the previous one ends: 0+22+1 = 23,
    // 23+18+1 = 42, 42+50+1 = 93, and so on up to 179+19 = 198.
    return {{"Nº EMPENHO", e.numEmpenho, "NUMEMPENHO", 0, 22, Align::Left},
            {"DATA", e.data, "DTEMPENHO", 23, 18, Align::Center},
            {"FORNECEDOR", e.fornecedor, "FORNECEDOR", 42, 50, Align::Left},
            {"VAL. EMPENHO", e.valorEmpenho, "VALOREMPENHO", 93, 22, Align::Right},
            {"Nº CONT.", e.numContrato, "NUMCONTRATO", 116, 20, Align::Left},
            {"VAL. CONT.", e.valorContrato, "VALORCONTRATO", 137, 20, Align::Right},
            {"SALDO CONT.", e.saldoContrato, "SALDOCONTRATO", 158, 20, Align::Right},
            {"Nº LICIT.", e.numLicitacao, "NUMLICITACAO", 179, 19, Align::Left}};
}

}  // namespace

// Reads the current row. The braced list fills BlocoEmpenho in member declaration order, so this
// order must follow the struct's. On an empty set every text is empty.
BlocoEmpenho BlocoEmpenho::de(const kit::DataSet& d) {
    return {texto(d, "NUMEMPENHO"),    texto(d, "DTEMPENHO"),   texto(d, "FORNECEDOR"),
            texto(d, "VALOREMPENHO"),  texto(d, "NUMCONTRATO"), texto(d, "VALORCONTRATO"),
            texto(d, "SALDOCONTRATO"), texto(d, "NUMLICITACAO")};
}

std::unique_ptr<Report> TFrmImpLancamentogeralEMP::monta(const DadosEmpresa& empresa,
                                                         kit::DataSet& lista, const Textos& t) {
    auto r = std::make_unique<Report>();
    // The supplier, start and end texts come from the caller in t, already formatted.
    padrao::montaPagina(*r, empresa,
                        {QStringLiteral("RELATÓRIO DE EMPENHOS"),
                         {t.fornecedor},
                         t.inicial,
                         t.final_,
                         {QStringLiteral("LB_FORNECEDOR")}});
    // Columns follow the same one-unit gap rule as the block: 0+17+1 = 18, 18+20+1 = 39, … up to
    // 177+21 = 198.
    padrao::montaColunas(
        *r, &lista,
        {Coluna(QStringLiteral("DATA"), QStringLiteral("DTEMPENHO"), 0, 17, Align::Center, kData),
         Coluna(QStringLiteral("Nº EMPENHO"), QStringLiteral("NUMEMPENHO"), 18, 20),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 39, 46),
         Coluna(QStringLiteral("VAL. EMPENHO"), QStringLiteral("VALOREMPENHO"), 86, 23,
                Align::Right, kDinheiro),
         Coluna(QStringLiteral("Nº CONT."), QStringLiteral("NUMCONTRATO"), 110, 18),
         Coluna(QStringLiteral("VALOR CONT."), QStringLiteral("VALORCONTRATO"), 129, 23,
                Align::Right, kDinheiro),
         Coluna(QStringLiteral("SALDO CONT"), QStringLiteral("SALDOCONTRATO"), 153, 23,
                Align::Right, kDinheiro),
         Coluna(QStringLiteral("Nº LICIT."), QStringLiteral("NUMLICITACAO"), 177, 21)},
        true);
    padrao::montaResumo(
        *r, QVector<padrao::GrupoTotais>{
                // Two lines: the four totals do not fit the width of one.
                {QStringLiteral("TOTAIS"),
                 {{QStringLiteral("QUANT.:"), t.quant, QStringLiteral("QRLB_qUAntc")},
                  {QStringLiteral("TOTAL EMPENHO:"), t.totEmp, QStringLiteral("QRlb_totEMP")}}},
                {QString(),
                 {{QStringLiteral("TOTAL CONTRATO:"), t.totPago, QStringLiteral("QRlb_totPAGO")},
                  {QStringLiteral("TOTAL SALDO CONT.:"), t.totSaldo,
                   QStringLiteral("QRLb_totSaldo")}}}});
    // documentName names the job handed to the printer or file.
    r->documentName = QStringLiteral("Relatorio de Empenhos");
    return r;
}

std::unique_ptr<Report> TFrmImpLancamentoGeralEmpDetalhes::monta(const DadosEmpresa& empresa,
                                                                 kit::DataSet& pagamentos,
                                                                 const BlocoEmpenho& empenho) {
    auto r = std::make_unique<Report>();
    // Unlike the listing above, there is no filter header: the block under the title describes the
    // commitment, taken from the caller's BlocoEmpenho.
    padrao::montaCabecalho(*r, empresa);
    titulo(*r, QStringLiteral("RELATÓRIO DE PAGAMENTOS DE EMPENHOS"), bloco(empenho),
           QStringLiteral("PAGAMENTOS"));
    // Columns end at 164+34 = 198, the same right edge as the block.
    padrao::montaColunas(
        *r, &pagamentos,
        {Coluna(QStringLiteral("DATA"), QStringLiteral("DATA"), 0, 17, Align::Center, kData),
         Coluna(QStringLiteral("Nº CHEQ"), QStringLiteral("NUMCHEQUE"), 18, 14, Align::Center),
         Coluna(QStringLiteral("Nº NOTA"), QStringLiteral("NUMNOTA"), 33, 18, Align::Center),
         Coluna(QStringLiteral("ATIVIDADE"), QStringLiteral("ATIVIDADE"), 52, 36),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 89, 40),
         Coluna(QStringLiteral("TIPO"), QStringLiteral("TIPO"), 130, 8, Align::Center),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 139, 24, Align::Right, kDinheiro),
         Coluna(QStringLiteral("RECURSO"), QStringLiteral("RECURSO"), 164, 34)},
        true);
    r->documentName = QStringLiteral("Pagamentos do Empenho");
    return r;
}

std::unique_ptr<Report> TFrmImpLancamentoGeralEMPNotas::monta(const DadosEmpresa& empresa,
                                                              kit::DataSet& notas,
                                                              const Textos& t) {
    auto r = std::make_unique<Report>();
    padrao::montaCabecalho(*r, empresa);
    // Every invoice belongs to the one commitment: its block from the first row.
    const int atual = notas.currentIndex();
    if (!notas.isEmpty())
        notas.first();
    const BlocoEmpenho empenho = BlocoEmpenho::de(notas);
    // With no current row (index below zero), nothing is restored.
    if (atual >= 0)
        notas.setCurrentIndex(atual);
    titulo(*r, QStringLiteral("RELATÓRIO DE NOTAS/CONTRATOS DO EMPENHO"), bloco(empenho),
           QStringLiteral("NOTAS"));
    // Columns end at 173+25 = 198.
    padrao::montaColunas(
        *r, &notas,
        {Coluna(QStringLiteral("DATA"), QStringLiteral("DTNOTA"), 0, 17, Align::Center, kData),
         Coluna(QStringLiteral("Nº NOTA"), QStringLiteral("NUMNOTA"), 18, 20),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 39, 55),
         Coluna(QStringLiteral("VALOR BRUTO"), QStringLiteral("VALORBRUTO"), 95, 25, Align::Right,
                kDinheiro),
         Coluna(QStringLiteral("SALDO"), QStringLiteral("SALDO"), 121, 25, Align::Right, kDinheiro),
         Coluna(QStringLiteral("Nº EMPENHO"), QStringLiteral("NUMEMPENHO"), 147, 25),
         Coluna(QStringLiteral("Nº CONTRATO"), QStringLiteral("NUMCONTRATO"), 173, 25)},
        true);
    padrao::montaResumo(
        *r,
        QVector<padrao::GrupoTotais>{
            {QStringLiteral("TOTAIS"),
             {{QStringLiteral("QUANT.:"), t.quant, QStringLiteral("QRLB_qUAntc")},
              {QStringLiteral("TOTAL NOTAS:"), t.totValor, QStringLiteral("QRlb_totvalor")},
              {QStringLiteral("SALDO A PAGAR:"), t.totSaldo, QStringLiteral("QRlb_totsaldo")}}}});
    r->documentName = QStringLiteral("Notas do Empenho");
    return r;
}

std::unique_ptr<Report> TFrmImpEmpenhos::monta(const DadosEmpresa& empresa,
                                               kit::DataSet& consulta) {
    auto r = std::make_unique<Report>();
    padrao::montaCabecalho(*r, empresa);
    // A plain title band with a fixed width of 198, which is where the last column ends (167+31).
    Band& t = r->title(9);
    t.label(QStringLiteral("RELATÓRIO DE NOTAS/CONTRATOS"), 0, 1)
        .width(198)
        .align(Align::Center)
        .font(QStringLiteral("Arial"), 13, true)
        .name(QStringLiteral("lb_tit"));
    padrao::montaColunas(
        *r, &consulta,
        {Coluna(QStringLiteral("DATA"), QStringLiteral("DTNOTA"), 0, 17, Align::Center, kData),
         Coluna(QStringLiteral("Nº NOTA"), QStringLiteral("NUMNOTA"), 18, 20),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 39, 55),
         Coluna(QStringLiteral("VALOR NOTA"), QStringLiteral("VALORBRUTO"), 95, 25, Align::Right,
                kDinheiro),
         Coluna(QStringLiteral("Nº EMPENHO"), QStringLiteral("NUMEMPENHO"), 121, 22),
         Coluna(QStringLiteral("Nº CONTRATO"), QStringLiteral("NUMCONTRATO"), 144, 22),
         Coluna(QStringLiteral("LOCALIZAÇAO"), QStringLiteral("DESCRICAO"), 167, 31)},
        true);
    r->documentName = QStringLiteral("Relatorio de Notas e Contratos");
    return r;
}

// ---------------------------------------------------------------- one supplier

std::unique_ptr<Report> TFrmImpLancamentogeralEMPFornec::monta(const DadosEmpresa& empresa,
                                                               kit::DataSet& notas,
                                                               const Textos& t) {
    auto r = std::make_unique<Report>();
    // Same page header as the commitment listing, with the supplier filter in t.
    padrao::montaPagina(*r, empresa,
                        {QStringLiteral("RELATÓRIO DE NOTAS/CONTRATOS"),
                         {t.fornecedor},
                         t.inicial,
                         t.final_,
                         {QStringLiteral("LB_FORNECEDOR")}});
    // Columns end at 174+24 = 198.
    padrao::montaColunas(
        *r, &notas,
        {Coluna(QStringLiteral("DATA"), QStringLiteral("DTNOTA"), 0, 17, Align::Center, kData),
         Coluna(QStringLiteral("Nº NOTA"), QStringLiteral("NUMNOTA"), 18, 22),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 41, 55),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALORBRUTO"), 97, 25, Align::Right,
                kDinheiro),
         Coluna(QStringLiteral("SALDO"), QStringLiteral("SALDO"), 123, 25, Align::Right, kDinheiro),
         Coluna(QStringLiteral("Nº EMPENHO"), QStringLiteral("NUMEMPENHO"), 149, 24),
         Coluna(QStringLiteral("Nº CONTRATO"), QStringLiteral("NUMCONTRATO"), 174, 24)},
        true);
    padrao::montaResumo(
        *r, QVector<padrao::GrupoTotais>{
                {QStringLiteral("TOTAIS"),
                 {{QStringLiteral("QUANT.:"), t.quant, QStringLiteral("QRLB_qUAntc")},
                  {QStringLiteral("TOTAL:"), t.total, QStringLiteral("QRlb_totEMP")},
                  {QStringLiteral("SALDO A PAGAR:"), t.saldo, QStringLiteral("QRlb_totPAGO")}}}});
    r->documentName = QStringLiteral("Notas do Fornecedor");
    return r;
}

std::unique_ptr<Report> TFrmImpLancamentoGeralEmpDetalhesFornec::monta(const DadosEmpresa& empresa,
                                                                       kit::DataSet& pagamentos,
                                                                       const kit::DataSet& notas) {
    auto r = std::make_unique<Report>();
    // The block below reaches 245+40 = 285 and the columns 216+69 = 285, a wider layout than the
    // 198 of the other listings.
    padrao::montaCabecalho(*r, empresa, true);
    // The block shows whichever invoice is current in notas when this is called.
    titulo(*r, QStringLiteral("RELATÓRIO DE PAGAMENTOS NOTAS/CONTRATOS"),
           {{"Nº NOTA", texto(notas, "NUMNOTA"), "NUMNOTA", 0, 30, Align::Left},
            {"DATA", texto(notas, "DTNOTA"), "DTNOTA", 31, 20, Align::Center},
            {"FORNECEDOR", texto(notas, "FORNECEDOR"), "FORNECEDOR", 52, 90, Align::Left},
            {"VALOR", texto(notas, "VALORBRUTO"), "VALORBRUTO", 143, 30, Align::Right},
            {"SALDO", texto(notas, "SALDO"), "SALDO", 174, 30, Align::Right},
            {"Nº EMPENHO", texto(notas, "NUMEMPENHO"), "NUMEMPENHO", 206, 38, Align::Left},
            {"Nº CONTRATO", texto(notas, "NUMCONTRATO"), "NUMCONTRATO", 245, 40, Align::Left}},
           QStringLiteral("PAGAMENTOS"));
    padrao::montaColunas(
        *r, &pagamentos,
        {Coluna(QStringLiteral("DATA"), QStringLiteral("DATA"), 0, 18, Align::Center, kData),
         Coluna(QStringLiteral("Nº CHEQUE"), QStringLiteral("NUMCHEQUE"), 19, 22, Align::Center),
         Coluna(QStringLiteral("ATIVIDADE"), QStringLiteral("ATIVIDADE"), 42, 60),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 103, 70),
         Coluna(QStringLiteral("TIPO"), QStringLiteral("TIPO"), 174, 10, Align::Center),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 185, 30, Align::Right, kDinheiro),
         Coluna(QStringLiteral("RECURSO"), QStringLiteral("RECURSO"), 216, 69)},
        true);
    r->documentName = QStringLiteral("Pagamentos da Nota");
    return r;
}

std::unique_ptr<Report> TFrmImpExtratoPgtoFornecedor::monta(const DadosEmpresa& empresa,
                                                            kit::DataSet& notas,
                                                            kit::DataSet& pagamentos,
                                                            const Textos& t) {
    // Every band of this statement is laid against this width: header rules, title, columns and
    // summary.
    constexpr double largura = 285;
    auto r = std::make_unique<Report>();
    r->page = kit::report::PageSetup::a4Landscape().margins(10, 10, 6, 6);
    // The municipality in the middle, date and time one above the other at the right.
    Band& h = r->pageHeader(12);
    // Centred between 40 and 245, leaving 40 units on the right for the date and time.
    h.label(empresa.nome, 40, 2)
        .width(largura - 80)
        .align(Align::Center)
        .font(QStringLiteral("Tahoma"), 14)
        .shrinkToFit(8)
        .name(QStringLiteral("NOME"));
    // rightEdgeAt aligns the date to the right edge; the time sits 4 units below it.
    h.sysDate(0, 1)
        .rightEdgeAt(largura, 1)
        .prefix(QStringLiteral("Data "))
        .font(QStringLiteral("Arial"), 8);
    h.sysTime(0, 5)
        .rightEdgeAt(largura, 5)
        .prefix(QStringLiteral("Hora "))
        .font(QStringLiteral("Arial"), 8);
    h.hline(0, 11, largura);
    Band& ti = r->title(20);
    // The picture is only placed when the company has one; the title is centred over the full
    // width either way.
    if (!empresa.foto.isNull())
        ti.picture(empresa.foto, 0, 0, 18, 16).keepAspect().name(QStringLiteral("FOTO"));
    ti.label(QStringLiteral("Controle de Pagamentos por Fornecedor"), 0, 4)
        .width(largura)
        .align(Align::Center)
        .font(QStringLiteral("Arial"), 13, true)
        .name(QStringLiteral("lb_tit"));
    ti.label(QStringLiteral("DATA INICIAL:"), 225, 4).font(QStringLiteral("Arial"), 9, true);
    ti.label(t.inicial, 252, 4).font(QStringLiteral("Arial"), 9).name(QStringLiteral("LB_INICIAL"));
    ti.label(QStringLiteral("DATA FINAL:"), 225, 9).font(QStringLiteral("Arial"), 9, true);
    ti.label(t.final_, 252, 9).font(QStringLiteral("Arial"), 9).name(QStringLiteral("LB_FINAL"));

    // The columns: the invoice, its payments, the withholdings, the balance.
    struct Col {
        // One column spec serves both the header caption and the detail field.
        const char* caption;
        const char* campo;
        double left, width;
        Align align;
        QString formato;
    };
    // Invoice columns run from 0 to 124 (97+27). Payments start at 127 and withholdings at 196,
    // and the balance sits at 260 with width 25, ending at 285.
    const Col nota[] = {{"DATA", "DTNOTA", 0, 18, Align::Center, kData},
                        {"Nº NOTA", "NUMNOTA", 19, 25, Align::Left, {}},
                        {"Nº EMPENHO", "NUMEMPENHO", 45, 25, Align::Left, {}},
                        {"Nº CONTRATO", "NUMCONTRATO", 71, 25, Align::Left, {}},
                        {"VALOR", "VALORBRUTO", 97, 27, Align::Right, kDinheiro}};
    // This VALORBRUTO is the payment's own field, read from pagamentos, not the invoice's.
    const Col pagamento[] = {{"DATA", "DATA", 127, 18, Align::Center, kData},
                             {"Nº CHEQUE", "NUMCHEQUE", 146, 20, Align::Center, {}},
                             {"VALOR", "VALORBRUTO", 167, 27, Align::Right, kDinheiro},
                             {"ISS", "ISS", 196, 20, Align::Right, kDinheiro},
                             {"IRPF", "IRPF", 217, 20, Align::Right, kDinheiro},
                             {"OUTROS", "OUTROS", 238, 20, Align::Right, kDinheiro}};
    Band& c = r->columnHeader(16);
    c.label(t.fornecedor, 0, 0.5)
        .width(120)
        .font(QStringLiteral("Arial"), 9, true)
        .name(QStringLiteral("LB_FORNECEDOR"));
    // Group caption over the first three payment columns, 127 to 194 (127+67).
    c.label(QStringLiteral("PAGAMENTOS"), 127, 5.5)
        .width(67)
        .align(Align::Center)
        .font(QStringLiteral("Arial"), 8, true);
    // Over ISS, IRPF and OUTROS: 196 to 258 (196+62), which is where OUTROS ends (238+20).
    c.label(QStringLiteral("RETENÇÕES"), 196, 5.5)
        .width(62)
        .align(Align::Center)
        .font(QStringLiteral("Arial"), 8, true);
    // Two-line caption: the second line at 10 lines up with the column captions.
    c.label(QStringLiteral("SALDO DA NF/"), 260, 5.5)
        .width(25)
        .align(Align::Right)
        .font(QStringLiteral("Arial"), 8, true);
    c.label(QStringLiteral("CONTRATO"), 260, 10)
        .width(25)
        .align(Align::Right)
        .font(QStringLiteral("Arial"), 8, true);
    // Both arrays are copied into vectors so one loop prints every caption on the same row at 10.
    for (const auto& list : {std::vector<Col>(std::begin(nota), std::end(nota)),
                             std::vector<Col>(std::begin(pagamento), std::end(pagamento))})
        for (const Col& col : list)
            c.label(QString::fromUtf8(col.caption), col.left, 10)
                .width(col.width)
                .align(col.align)
                .font(QStringLiteral("Arial"), 8, true);
    c.hline(0, 15, largura).dotted();

    // One invoice...
    Band& d = r->detail(5, &notas);
    // Invoice fields are bold, one 5-unit band per invoice.
    for (const Col& col : nota)
        d.field(QString::fromLatin1(col.campo), col.left, 0.5)
            .width(col.width)
            .align(col.align)
            .format(col.formato)
            .font(QStringLiteral("Arial"), 8, true)
            .shrinkToFit(5)
            .keepBaseline()
            .name(QString::fromLatin1(col.campo));
    // ...its payments (once, empty, when it has none)...
    kit::report::SubDetail& sd =
        r->addSubDetail(4.2, &pagamentos, {QStringLiteral("CDNOTAS")}, {QStringLiteral("CDNOTAS")});
    // Keeps the row of the balance sub-detail that follows, even for invoices with no payments.
    sd.printIfEmpty = true;
    for (const Col& col : pagamento)
        sd.band->field(QString::fromLatin1(col.campo), col.left, 0.3)
            .width(col.width)
            .align(col.align)
            .format(col.formato)
            .font(QStringLiteral("Arial"), 8)
            .name(QStringLiteral("PG_") + QString::fromLatin1(col.campo));
    // ...and its balance: the invoice's own row, after its payments.
    kit::report::SubDetail& saldo =
        r->addSubDetail(5.5, &notas, {QStringLiteral("CDNOTAS")}, {QStringLiteral("CDNOTAS")});
    // This second sub-detail runs over notas itself, matched on the same CDNOTAS, so it yields the
    // invoice's own row after its payments. It prints SALDO in the balance column and a dotted
    // rule that closes the invoice.
    saldo.band->field(QStringLiteral("SALDO"), 260, 0.5)
        .width(25)
        .align(Align::Right)
        .format(kDinheiro)
        .font(QStringLiteral("Arial"), 8, true)
        .name(QStringLiteral("SALDO"));
    saldo.band->hline(0, 5, largura).dotted();

    Band& s = r->summary(12);
    s.label(QStringLiteral("Quorix - ZEL"), 0, 6).font(QStringLiteral("Tahoma"), 7);
    s.label(QStringLiteral("Total de Notas: "), 150, 2).font(QStringLiteral("Arial"), 9);
    // Totals come preformatted in t; the values are right-aligned between 185 and 220.
    s.label(t.total, 185, 2)
        .width(35)
        .align(Align::Right)
        .font(QStringLiteral("Arial"), 9, true)
        .name(QStringLiteral("QRlb_totEMP"));
    s.label(QStringLiteral("Saldo Total a Pagar: "), 150, 7).font(QStringLiteral("Arial"), 9);
    s.label(t.saldo, 185, 7)
        .width(35)
        .align(Align::Right)
        .font(QStringLiteral("Arial"), 9, true)
        .name(QStringLiteral("QRlb_totPAGO"));
    r->documentName = QStringLiteral("Extrato do Fornecedor");
    return r;
}
