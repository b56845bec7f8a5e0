/*
 * Builds the printed per-diem form as one 270 mm title band on an A4 portrait page: a header with
 * the crest, the company name and the title, then five rows of request boxes, then the receipt
 * block. The texts are drawn in order down the page, with a running y in millimetres that each
 * step advances. The five box rows are drawn by linha. Every variable text comes from Textos, and
 * each element is given a name that matches its field. monta only builds the layout; the caller
 * decides how to preview or print it.
 */
#include "perdiem/UImpSolicitacaodiarias.h"

using kit::report::Band;

namespace {

// Each box row below fills this width exactly: 110+88, 70+40+45+43, 110+44+44, 66×3 and 40+79+79
// all sum to 198.
constexpr double kLargura = 198.0;  // A4 less 10 mm at the left and 2 mm at the right
// The default row height in linha, and the step that y advances after each ordinary row.
constexpr double kCaixa = 10.0;     // a line of boxes

const QString kTahoma = QStringLiteral("Tahoma");
const QString kArial = QStringLiteral("Arial");

// One line of boxes: each a bold caption at its top and its text under it, divided by
// vertical rules.
struct Caixa {
    // An empty nome draws the caption alone with no text element, which leaves a blank box as the
    // signature rows need.
    QString legenda, nome, texto;
    // The box width in millimetres; it is also how far x advances to reach the next box.
    double largura;
};
// The outer rectangle always spans kLargura, whatever the box widths sum to. The separating rule
// is drawn at the start of each box except the first, where the rectangle's edge already stands.
// In the 110/88 row, the second box starts at x=110, so its caption sits at 111. The text is 1 mm
// in from each side and may shrink down to size 6.
void linha(Band& b, double y, const QVector<Caixa>& caixas, double altura = kCaixa) {
    b.rect(0, y, kLargura, altura).pen(0.25);
    double x = 0;
    for (int i = 0; i < caixas.size(); ++i) {
        const Caixa& c = caixas[i];
        if (i > 0)
            b.vline(x, y, altura).pen(0.25);
        b.label(c.legenda, x + 1.0, y + 0.6).font(kArial, 7, true);
        if (!c.nome.isEmpty())
            b.label(c.texto, x + 1.0, y + 4.4)
                .name(c.nome)
                .font(kArial, 9)
                .width(c.largura - 2.0)
                .shrinkToFit(6);
        x += c.largura;
    }
}

}  // namespace

std::unique_ptr<kit::report::Report> TFrmImpSolicitacaodiarias::monta(const DadosEmpresa& empresa,
                                                                      const Textos& t) {
    auto r = std::make_unique<kit::report::Report>();
    // The margins leave the 198 mm width that kLargura assumes.
    r->page = kit::report::PageSetup::a4Portrait().margins(8, 8, 10, 2);
    r->documentName = QStringLiteral("Solicitacao de diarias");
    // The whole form is placed in this single band, so every y below is measured from the band's
    // top.
    Band& b = r->title(270);

    // The header: the crest, the municipality, the title.
    if (!empresa.foto.isNull())
        b.picture(empresa.foto, 0, 0, 20, 20).name(QStringLiteral("FOTO")).keepAspect();
    b.label(empresa.nome, 24, 2)
        .name(QStringLiteral("NOME"))
        .font(kTahoma, 14, true)
        .width(kLargura - 24)
        .shrinkToFit(9);
    b.label(QStringLiteral("SOLICITAÇÃO DE DIÁRIAS"), 24, 11)
        .name(QStringLiteral("lb_tit"))
        .font(kTahoma, 13, true);

    // The request.
    double y = 24;
    linha(b, y,
          {{QStringLiteral("Unidade Requerimento"), QStringLiteral("qr_unidadereq"),
            t.qr_unidadereq, 110},
           {QStringLiteral("Funcionário"), QStringLiteral("qr_funcinario"), t.qr_funcinario, 88}});
    y += kCaixa;
    linha(b, y,
          {{QStringLiteral("Função"), QStringLiteral("qr_cargo"), t.qr_cargo, 70},
           {QStringLiteral("Mat."), QStringLiteral("qr_matricula"), t.qr_matricula, 40},
           {QStringLiteral("CPF"), QStringLiteral("qr_cpf"), t.qr_cpf, 45},
           {QStringLiteral("RG"), QStringLiteral("qr_rg"), t.qr_rg, 43}});
    y += kCaixa;
    linha(
        b, y,
        {{QStringLiteral("Destino"), QStringLiteral("qr_destino"), t.qr_destino, 110},
         {QStringLiteral("Data Prev. Saida"), QStringLiteral("qr_dtprevista"), t.qr_dtprevista, 44},
         {QStringLiteral("Data Prev. Chegada"), QStringLiteral("qr_dtchegada"), t.qr_dtchegada,
          44}});
    y += kCaixa;
    linha(b, y,
          {{QStringLiteral("Nº de diárias"), QStringLiteral("qr_ndiaria"), t.qr_ndiaria, 66},
           {QStringLiteral("Valor da Diária"), QStringLiteral("qr_valorDiaria"), t.qr_valorDiaria,
            66},
           {QStringLiteral("Total"), QStringLiteral("qr_total"), t.qr_total, 66}});
    y += kCaixa;
    // The signatures.
    linha(b, y,
          {{QStringLiteral("Data"), QStringLiteral("qr_dt"), t.qr_dt, 40},
           {QStringLiteral("Assinatura Unidade Requerente"), QString(), QString(), 79},
           {QStringLiteral("Assinatura da Autorização"), QString(), QString(), 79}},
          24);
    // The signature row ends at 88, and 8 mm of space puts the receipt title at y=96.
    y += 24 + 8;

    // The receipt.
    b.label(QStringLiteral("RECIBO DIÁRIAS"), 0, y).font(kTahoma, 13, true);
    y += 8;
    // The receipt body, from 104 to 138: the description on the left and the amount on the right.
    b.rect(0, y, kLargura, 34).pen(0.25);
    // Splits the body at x=150. The memo runs from 2 to 148, and the amount column from 152 to
    // 196.
    b.vline(150, y, 34).pen(0.25);
    // textos() split the description by line, and the lines are joined again here to give the memo
    // its text.
    b.memo(t.QRMemo1.join(QLatin1Char('\n')), 2, y + 2, 146, 30)
        .name(QStringLiteral("QRMemo1"))
        .font(kArial, 9);
    b.label(QStringLiteral("Valor R$"), 152, y + 8).font(kArial, 9, true);
    b.label(t.qr_valorRECEBIDO, 152, y + 14)
        .name(QStringLiteral("qr_valorRECEBIDO"))
        .font(kArial, 11, true)
        .width(44)
        .align(kit::report::Align::Right);
    // The rule under the amount, 6 mm below the start of the amount text.
    b.hline(152, y + 20, 44).pen(0.25);
    y += 34;
    linha(b, y,
          {{QStringLiteral("Nome"), QStringLiteral("qr_nome"), t.qr_nome, 110},
           {QStringLiteral("Endereço"), QStringLiteral("qr_endereco"), t.qr_endereco, 88}});
    // The name/address row ends at 148, and 6 mm of space puts QR_TEXTO at 154 and the amount in
    // words at 164.
    y += kCaixa + 6;
    b.memo(t.QR_TEXTO, 0, y, kLargura, 10).name(QStringLiteral("QR_TEXTO")).font(kArial, 10);
    y += 10;
    b.memo(t.qr_extenso, 0, y, kLargura, 10)
        .name(QStringLiteral("qr_extenso"))
        .font(kArial, 10, true);
    y += 11;
    b.label(QStringLiteral("Correspondente pelas despesas de alimentação, transporte e "
                           "hospedagem, do servidor acima identificado, em"),
            0, y)
        .font(kArial, 10)
        .width(kLargura)
        .shrinkToFit(7);
    y += 5;
    b.label(QStringLiteral("deslocamento a serviço desta Prefeitura, nos locais e periodos também "
                           "identificados."),
            0, y)
        .font(kArial, 10)
        .width(kLargura)
        .shrinkToFit(7);
    // The two fixed lines sit at 175 and 180. The place and date go at 192, aligned to the right
    // edge.
    y += 12;
    b.label(t.qr_dtextenso, 0, y)
        .name(QStringLiteral("qr_dtextenso"))
        .font(kArial, 10)
        .width(kLargura)
        .align(kit::report::Align::Right);
    y += 22;
    b.hline(55, y, 90).pen(0.25);
    b.label(QStringLiteral("RG Nº"), 70, y + 1.5).font(kArial, 9, true);
    b.label(t.QR_rg2, 82, y + 1.5).name(QStringLiteral("QR_rg2")).font(kArial, 9);
    return r;
}
