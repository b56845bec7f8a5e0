/*
 * Builds the A4 receipt for one cheque as a single report. A page header carries the company's
 * logo, its name and the title. One tall detail band holds the rest: a five-row value frame, the
 * acknowledgement text with the net amount in figures and in words, the cheque's number, account
 * and agency, the purpose, the dated city line, a three-row payee frame and the signature rule.
 * Each text sits at fixed millimetres from the printable corner, and the long ones get a width and
 * a smallest font size so they shrink instead of running into the next field.
 */
#include "printing/UImpRecibo.h"

using kit::report::Align;
using kit::report::Band;
using kit::report::PageSetup;

namespace {

// Font families shared by every label below.
const QString kArial = QStringLiteral("Arial");
const QString kTahoma = QStringLiteral("Tahoma");

}  // namespace

// Appended straight after the footer's words; the leading " - " is the separator, so the footer
// adds none of its own.
QString TFrmImpRecibo::contatoSuporte() {
    return QStringLiteral(" - suporte@quorix.com.br");
}

TFrmImpRecibo::TFrmImpRecibo(const DadosCheque& cheque, const DadosEmpresa& empresa) {
    // All positions below are measured from the printable area these margins leave on A4 portrait.
    report_.page = PageSetup::a4Portrait().margins(6, 10, 10, 6);
    // The job name carries the cheque's number as QVariant::toString gives it.
    report_.documentName = QStringLiteral("Recibo do cheque %1").arg(cheque.numCheque.toString());

    Band& h = report_.pageHeader(38.0);
    // The logo is drawn only when the company has a picture; otherwise the name's box still starts
    // at 45 mm.
    if (!empresa.foto.isNull())
        h.picture(empresa.foto, 0.3, 5.6, 44.0, 22.8).keepAspect().name(QStringLiteral("logo"));
    // The name is centred over the 106.8 mm right of the logo box and may shrink to 9 pt when it
    // is long.
    h.label(empresa.nome, 45.0, 6.3)
        .width(106.8)
        .align(Align::Center)
        .font(kTahoma, 16)
        .shrinkToFit(9)
        .name(QStringLiteral("NOME"));
    // Right-aligned so the title ends at 110.4 mm, whatever its width.
    h.label(QStringLiteral("RECIBO"), 0, 21.8).rightEdgeAt(110.4, 21.8).font(kArial, 22);

    Band& b = report_.detail(240.1);
    // The value frame: five rows, captions left of the values.
    b.rect(52.3, 0.0, 82.0, 42.7);
    // Four inner rules at fifths of the 42.7 mm height (8.54, 17.08, 25.62 and 34.16 mm) make the
    // five rows; the vertical rule at 90.8 mm splits captions from values.
    for (int i = 1; i < 5; ++i) b.hline(52.3, 42.7 * i / 5, 82.0);
    b.vline(90.8, 0.0, 42.7);
    // Each row pairs a caption and its position with the amount it prints; top is the value's own
    // height, set apart from the caption's cy because the value uses a larger bold font.
    const struct {
        const char* caption;
        double cx, cy;
        const char* name;
        kit::Money valor;
        double top;
    } linhas[] = {{"VALOR", 55.6, 3.6, "valorbruto", cheque.valorBruto, 2.6},
                  {"DESCONTOS I.S.S", 55.6, 11.6, "valorISS", cheque.iss, 10.9},
                  {"DESCONTOS I.R", 55.6, 19.2, "valorIR", cheque.irpf, 18.5},
                  {"OUTROS", 55.6, 27.1, "valorOutros", cheque.outros, 26.5},
                  {"VALOR LIQUIDO", 55.9, 35.7, "ValorLiquido", cheque.valor, 34.4}};
    for (const auto& l : linhas) {
        b.label(QString::fromLatin1(l.caption), l.cx, l.cy).font(kArial, 8, true);
        // Values are right-aligned in 124.4 - 91.3 = 33.1 mm, so every amount ends at 124.4 mm.
        b.label(textos::reais(l.valor), 91.3, l.top)
            .width(124.4 - 91.3)
            .align(Align::Right)
            .font(kArial, 11, true)
            .shrinkToFit(7)
            .name(QString::fromLatin1(l.name));
    }

    // The captions end where the name and the value begin (smaller when they would not).
    b.label(QStringLiteral("RECEBI(EMOS) DA TESOURARIA DA "), 3.6, 50.3)
        .width(80.0 - 3.6 - 0.8)
        .font(kArial, 12)
        .shrinkToFit(8)
        .name(QStringLiteral("RECEBI"));
    // Starts at 80.0 mm, where the RECEBI caption's width (80.0 - 3.6 - 0.8 = 75.6 mm) stops 0.8
    // mm short.
    b.label(empresa.nome, 80.0, 48.9)
        .width(115.4)
        .font(kTahoma, 16)
        .shrinkToFit(9)
        .name(QStringLiteral("NOMEEMPRESA"));
    b.label(QStringLiteral("ESTADO DA ORLANDA, A IMPORTÂNCIA SUPRA DE "), 3.6, 58.2)
        .width(103.5 - 3.6 - 0.8)
        .font(kArial, 12)
        .shrinkToFit(8)
        .name(QStringLiteral("ESTADO"));
    // Starts at 103.5 mm, the same edge the ESTADO caption's width is computed against.
    b.label(textos::reais(cheque.valor), 103.5, 57.9)
        .width(40.7)
        .font(kArial, 14, true)
        .shrinkToFit(8)
        .name(QStringLiteral("VALOR"));
    b.label(QLatin1Char('(') + textos::extenso(cheque.valor) + QLatin1Char(')'), 4.0, 68.1)
        .width(190.0)
        .font(kArial, 10)
        .shrinkToFit(6)
        .name(QStringLiteral("EXTENSO"));
    b.label(QStringLiteral("CONFORME CHEQUE Nº"), 4.3, 77.1).font(kArial, 10);
    // A null number leaves the field blank.
    b.label(cheque.numCheque.isNull() ? QString() : cheque.numCheque.toString(), 46.3, 76.7)
        .width(23.5)
        .align(Align::Center)
        .font(kArial, 11, true)
        .shrinkToFit(7)
        .name(QStringLiteral("NumCheque"));
    b.label(QStringLiteral("CONTA"), 79.4, 77.4).font(kArial, 10);
    b.label(cheque.conta, 93.6, 77.1).font(kArial, 11, true).name(QStringLiteral("Conta"));
    b.label(QStringLiteral("AGENCIA"), 120.1, 77.4).font(kArial, 10);
    // Agency and digit are joined by "-" even when the digit is empty.
    b.label(cheque.agencia + QLatin1Char('-') + cheque.digitoAgencia, 137.9, 77.1)
        .font(kArial, 11, true)
        .name(QStringLiteral("Agencia"));
    b.label(QStringLiteral("CORRESPONDENTE"), 4.6, 85.7).font(kArial, 10);
    b.label(QStringLiteral("PAG. DE ") + cheque.descricao, 41.3, 86.0)
        .width(152.8)
        .font(kArial, 9)
        .shrinkToFit(6)
        .name(QStringLiteral("Descricao"));
    // City and date in words, right-aligned so the line ends at 179.2 mm.
    b.label(textos::dataPorExtenso(empresa.cidade, cheque.dtVenc), 0, 163.4)
        .rightEdgeAt(179.2, 163.4)
        .font(kArial, 10)
        .name(QStringLiteral("Data"));

    // The payee's frame: three rows, captions left of the rule at 29.8 mm.
    constexpr double kTopo = 174.3, kBase = 195.8;
    b.rect(0.3, kTopo, 196.5 - 0.3, kBase - kTopo);
    // Two inner rules at thirds of the 21.5 mm frame (about 181.47 and 188.63 mm) make the three
    // rows.
    for (int i = 1; i < 3; ++i) b.hline(0.3, kTopo + (kBase - kTopo) * i / 3, 196.5 - 0.3);
    b.vline(29.8, kTopo, kBase - kTopo);
    b.label(QStringLiteral("IDENTIDADE"), 2.3, 176.6).font(kArial, 12);
    b.label(QStringLiteral("CPF:"), 110.8, 176.6).font(kArial, 12);
    b.label(QStringLiteral("CPF/CNPJ"), 4.3, 184.2).font(kArial, 12);
    b.label(cheque.cpf, 35.1, 183.9).font(kArial, 12).name(QStringLiteral("CPF_CNPJ"));
    b.label(QStringLiteral("NOME"), 7.9, 190.8).font(kArial, 12);
    // Width runs from 34.7 mm to 1 mm short of the frame's right edge at 196.5 mm.
    b.label(cheque.fornecedor, 34.7, 190.5)
        .width(196.5 - 34.7 - 1)
        .font(kArial, 12)
        .shrinkToFit(8)
        .name(QStringLiteral("FORNECEDOR"));

    // The signature rule, 177.9 mm long, with its caption just below.
    b.hline(8.9, 209.0, 186.8 - 8.9);
    b.label(QStringLiteral("ASSINATURA"), 78.7, 210.7).font(kArial, 12);
    // Centred in a 67.5 mm box and allowed to shrink to 4 pt so the support contact stays on one
    // line.
    b.label(QStringLiteral("Sistema ZEL Tesouraira - Quorix  TI") + contatoSuporte(), 127.7, 223.6)
        .width(67.5)
        .align(Align::Center)
        .font(kTahoma, 6)
        .shrinkToFit(4)
        .name(QStringLiteral("Rodape"));
}
