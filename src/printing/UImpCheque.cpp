/*
 * Builds the printable reports of a cheque: its face on either of two bank forms, its back, and an
 * A4 copy. Rows enter as DadosCheque through daLinha, and the textos helpers turn amounts and
 * dates into the strings the forms expect. Each model's PosicoesFace gives where those strings sit
 * on its form. The face and the back are laid on the model's paper moved by the operator's
 * Deslocamento, while the copy draws its own frames on A4.
 */
#include "printing/UImpCheque.h"

#include <QFile>
#include <algorithm>

#include "data/U_Biblioteca.h"
#include "kit/db/dataset.h"
#include "kit/ui/jpeg.h"

using kit::Money;
using kit::report::Align;
using kit::report::Band;
using kit::report::Element;
using kit::report::PageSetup;

// Resources of a static library are registered by hand.
static void initPrintingResources() {
    // Q_INIT_RESOURCE may not be used inside a namespace, so it sits in this file-level function,
    // which figura calls before it opens a resource path.
    Q_INIT_RESOURCE(printing);
}

namespace {

Money dinheiro(const QVariant& v) {
    // A field the data set lacks (an invalid QVariant) and a null one both give Money().
    return v.isValid() && !v.isNull() ? v.value<Money>() : Money();
}

const QString kArial = QStringLiteral("Arial");
const QString kTahoma = QStringLiteral("Tahoma");

}  // namespace

DadosCheque DadosCheque::daLinha(const kit::DataSet& ds, int row) {
    // A field missing from the data set reads as a null QVariant, so one function fills
    // DadosCheque from queries with different columns.
    const auto v = [&](const char* f) {
        const QString name = QString::fromLatin1(f);
        return ds.hasField(name) ? ds.valueAt(row, name) : QVariant();
    };
    const auto t = [&](const char* f) {
        const QVariant x = v(f);
        // Null text always becomes an empty QString.
        return x.isNull() ? QString() : x.toString();
    };
    DadosCheque c;
    c.cd = v("CD");
    c.numCheque = v("NUMCHEQUE");
    c.dtVenc = v("DTVENC").toDate();
    c.valor = dinheiro(v("VALOR"));
    c.valorBruto = dinheiro(v("VALORBRUTO"));
    c.iss = dinheiro(v("ISS"));
    c.irpf = dinheiro(v("IRPF"));
    c.outros = dinheiro(v("OUTROS"));
    c.descricao = t("DESCRICAO");
    c.nominal = t("NOMINAL");
    c.fornecedor = t("Fornecedor");
    c.cpf = t("cpf");
    c.cdRecurso = v("CDRECURSO");
    c.recurso = t("recurso");
    c.conta = t("conta");
    c.agencia = t("agencia");
    c.digitoAgencia = t("digitoAgencia");
    c.banco = t("banco");
    return c;
}

// ---------------------------------------------------------------- texts

namespace textos {

QString preenchimento() {
    // One space, 39 pairs of "X-" and a closing "X": 80 characters, more than the 70 any line
    // takes from it.
    return QStringLiteral(" ") + QStringLiteral("X-").repeated(39) + QStringLiteral("X");
}

QString extenso(Money v) {
    const QString palavras = ValorPorExtenso(v);
    // The words from ValorPorExtenso may open with "E "; those two characters are dropped.
    return palavras.startsWith(QLatin1String("E ")) ? CopiaApos(palavras, 2) : palavras;
}

LinhasExtenso linhasExtenso(const QString& palavras) {
    const int n = static_cast<int>(palavras.size());
    LinhasExtenso l;
    // Up to 70 characters the words fit on one line: 50 characters give "(", the words, ")" and
    // the first 20 filler characters, 72 in all, with preenchimento1 at 20.
    if (n <= 70) {
        l.linha1 =
            QLatin1Char('(') + palavras + QLatin1Char(')') + CopiaInicio(preenchimento(), 70 - n);
        l.preenchimento1 = 70 - n;
        return l;
    }
    const QString resto = CopiaApos(palavras, 70);
    const int m = static_cast<int>(resto.size());
    l.linha1 = QLatin1Char('(') + CopiaInicio(palavras, 70);
    l.linha2 = resto + QLatin1Char(')') + CopiaInicio(preenchimento(), 70 - m);
    // The filler count never goes below zero; the face subtracts it to know how much of each line
    // it must keep.
    l.preenchimento2 = std::max(0, 70 - m);
    return l;
}

QString valor(Money v) {
    return v.format(QStringLiteral("#,##0.00"));
}

QString reais(Money v) {
    return QStringLiteral("R$  ") + valor(v);
}

QString dia(const QDate& d) {
    return d.isValid() ? QString::number(d.day()) : QString();
}

QString mes(const QDate& d) {
    return d.isValid() ? NomeDoMes(d) : QString();
}

QString ano(const QDate& d) {
    // The year is padded to four digits; an invalid date gives an empty day, month and year.
    return d.isValid() ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) : QString();
}

QString dataPorExtenso(const QString& cidade, const QDate& d) {
    // Gives the city, a comma, then the day, the month's name and the year joined by " de ".
    return cidade + QStringLiteral(", ") + dia(d) + QStringLiteral(" de ") + mes(d) +
           QStringLiteral(" de ") + ano(d);
}

LinhasVerso linhasVerso(const QString& nominal) {
    // The payee fits on one back line below 56 characters; from 56 on it splits after character
    // 55, so 60 characters become 55 and 5.
    if (nominal.size() < 56)
        return {nominal, QString()};
    return {CopiaInicio(nominal, 55), CopiaApos(nominal, 55)};
}

}  // namespace textos

// ---------------------------------------------------------------- models

QString chaveModelo(ModeloCheque m) {
    // Verso, and any value outside the three cases, falls out of the switch into the back's key.
    switch (m) {
        case ModeloCheque::Bradesco:
            return QStringLiteral("TFRM_IMP");
        case ModeloCheque::BancoBrasil:
            return QStringLiteral("TFRM_IMPBB");
        case ModeloCheque::Verso:
            break;
    }
    return QStringLiteral("TFRM_IMPVerso");
}

QString nomeModelo(ModeloCheque m) {
    switch (m) {
        case ModeloCheque::Bradesco:
            return QStringLiteral("Cheque do Banco Bradesco");
        case ModeloCheque::BancoBrasil:
            return QStringLiteral("Cheque do Banco do Brasil e da CEF");
        case ModeloCheque::Verso:
            break;
    }
    return QStringLiteral("Verso do cheque");
}

// The back has its own fixed paper of 172 by 90.5; a face takes its width and length from its
// positions, and both keep 5 on every margin.
PageSetup papelModelo(ModeloCheque m) {
    if (m == ModeloCheque::Verso)
        return PageSetup::custom(172.0, 90.5).margins(5, 5, 5, 5);
    const PosicoesFace& p = posicoesFace(m);
    return PageSetup::custom(p.largura, p.comprimento).margins(5, 5, 5, 5);
}

// The braced values follow the member order of PosicoesFace, so reordering its members would move
// every text.
const PosicoesFace TFRM_IMP::kPosicoes = {ModeloCheque::Bradesco,
                                          179.4,
                                          84.4,
                                          {122.2, 2.1},
                                          {15.1, 11.4},
                                          {1.6, 17.7},
                                          {1.1, 24.3},
                                          102.2,
                                          31.0,
                                          {106.6, 31.0},
                                          {122.5, 31.0},
                                          {152.9, 31.0},
                                          ":/printing/cheque-bradesco.jpg"};

const PosicoesFace TFRM_IMPBB::kPosicoes = {ModeloCheque::BancoBrasil,
                                            172.0,
                                            80.4,
                                            {127.0, 2.6},
                                            {23.3, 8.2},
                                            {3.2, 14.3},
                                            {1.6, 21.2},
                                            100.1,
                                            28.8,
                                            {103.2, 28.8},
                                            {120.7, 29.1},
                                            {152.9, 29.1},
                                            ":/printing/cheque-bb.jpg"};

const PosicoesFace& posicoesFace(ModeloCheque m) {
    // Any model but ModeloCheque::Bradesco, Verso included, gets TFRM_IMPBB's positions.
    return m == ModeloCheque::Bradesco ? TFRM_IMP::kPosicoes : TFRM_IMPBB::kPosicoes;
}

// ---------------------------------------------------------------- faces

QImage TFrmImpFace::figura(const PosicoesFace& posicoes) {
    initPrintingResources();
    QFile f(QString::fromLatin1(posicoes.figura));
    // A resource that cannot be opened gives a null QImage, so the face then has no picture.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return kit::decodeJpeg(f.readAll());
}

TFrmImpFace::TFrmImpFace(const PosicoesFace& p, const DadosCheque& cheque,
                         const DadosEmpresa& empresa, Deslocamento d, bool comFigura) {
    // The whole paper is moved right and down by the saved adjustment, so each element below keeps
    // its form position and lands where the form sits in that printer.
    report_.page = papelModelo(p.modelo).shifted(d.direita, d.abaixo);
    report_.documentName = QStringLiteral("Cheque %1").arg(cheque.numCheque.toString());
    // One detail band as tall as the printable height holds every element, in coordinates within
    // the moved page.
    const double w = report_.page.printableWidth(), h = report_.page.printableHeight();
    Band& b = report_.detail(h);

    // The design-time aids: on paper they stay out of the page.
    b.picture(figura(p), 0, 0, w, h).visible(comFigura).name(QStringLiteral("Figura"));
    const QColor face(0xF0, 0xF0, 0xF0);  // the window face
    constexpr double kBorda = 2.0;
    const struct {
        const char* name;
        double x, y, width, height;
    } capas[] = {{"ShapeTopo", 0, 0, w, kBorda},
                 {"ShapeEsquerda", 0, 0, kBorda, h},
                 {"ShapeDireita", w - kBorda, 0, kBorda, h},
                 {"ShapeBase", 0, h - kBorda, w, kBorda}};
    // Four strips 2.0 wide line the band's edges in the window face colour, fill and outline
    // alike, and, like the picture, show only with comFigura.
    for (const auto& c : capas)
        b.rect(c.x, c.y, c.width, c.height)
            .fill(face)
            .color(face)
            .visible(comFigura)
            .name(QString::fromLatin1(c.name));

    const textos::LinhasExtenso linhas = textos::linhasExtenso(textos::extenso(cheque.valor));
    const auto texto = [&](const char* name, const QString& text, QPointF at) {
        return &b.label(text, at.x(), at.y()).font(kArial, 10).name(QString::fromLatin1(name));
    };
    // The value, the amount lines and the payee may reach the form's right edge. A line
    // too long for it loses the filler that closes it there (as the paper's edge would
    // cut it), then is printed smaller rather than running off the cheque.
    const auto ateABorda = [w](Element* e, int manter = -1) {
        // Each label is widened from where it starts to the printable right edge; manter is how
        // many leading characters dropTailToFit must keep, and -1 is passed when none is given.
        e->width(w - e->left()).shrinkToFit(6).dropTailToFit(manter);
    };
    ateABorda(texto("VALOR", textos::valor(cheque.valor), p.valor));
    // manter is the line's length less its filler: a 72-character line with 20 filler characters
    // keeps 52, the parentheses and the words.
    ateABorda(texto("EXTENSO", linhas.linha1, p.extenso),
              static_cast<int>(linhas.linha1.size()) - linhas.preenchimento1);
    // When the words fit on one line, linha2 is empty and preenchimento2 is zero, so 0 is passed.
    ateABorda(texto("EXTENSO2", linhas.linha2, p.extenso2),
              static_cast<int>(linhas.linha2.size()) - linhas.preenchimento2);
    ateABorda(texto("NOMINAL", cheque.fornecedor, p.nominal));
    // The city is placed by its right edge at cidadeDireita, so a longer name grows to the left.
    b.label(empresa.cidade, 0, p.cidadeTopo)
        .rightEdgeAt(p.cidadeDireita, p.cidadeTopo)
        .font(kArial, 10)
        .name(QStringLiteral("CIDADE"));
    // An invalid dtVenc leaves the day, month and year empty.
    texto("dia", textos::dia(cheque.dtVenc), p.dia);
    texto("mes", textos::mes(cheque.dtVenc), p.mes);
    texto("ano", textos::ano(cheque.dtVenc), p.ano);
}

// ---------------------------------------------------------------- back

TFRM_IMPVerso::TFRM_IMPVerso(const DadosCheque& cheque, Deslocamento d) {
    // The back uses the Verso paper and the adjustment, but fixed text positions instead of a
    // PosicoesFace.
    report_.page = papelModelo(ModeloCheque::Verso).shifted(d.direita, d.abaixo);
    report_.documentName = QStringLiteral("Verso do cheque %1").arg(cheque.numCheque.toString());
    Band& b = report_.detail(report_.page.printableHeight());
    const textos::LinhasVerso linhas = textos::linhasVerso(cheque.nominal);
    b.label(linhas.verso, 11.4, 13.0).font(kArial, 10).name(QStringLiteral("Verso"));
    b.label(linhas.verso1, 11.4, 18.3).font(kArial, 10).name(QStringLiteral("VERSO1"));
}

// ---------------------------------------------------------------- copy

TFrmImpCopiaCheque::TFrmImpCopiaCheque(const DadosCheque& cheque, const DadosEmpresa& empresa,
                                       Variante variante) {
    // The copy prints on A4 and takes no Deslocamento.
    report_.page = PageSetup::a4Portrait().margins(6, 10, 10, 6);
    report_.documentName = QStringLiteral("Copia do cheque %1").arg(cheque.numCheque.toString());

    Band& h = report_.pageHeader(4);
    h.rect(0.5, 0, 196.8, 4);  // as wide as the frames below
    h.label(QStringLiteral("Quorix - ZEL"), 0, 0.8).width(24).align(Align::Center).font(kTahoma, 6);
    h.label(empresa.nome, 26, 0.8).font(kTahoma, 6).name(QStringLiteral("NOMEEMPRESA"));
    // The title's right edge sits 1.5 inside the header frame's width, at 195.3.
    h.label(QStringLiteral("CÓPIA DE CHEQUE"), 0, 0.8)
        .rightEdgeAt(196.8 - 1.5, 0.8)
        .font(kTahoma, 6);

    Band& b = report_.detail(74.9);
    const auto caption = [&](const QString& text, double x, double y) {
        return b.label(text, x, y).font(kArial, 8, true);
    };
    // The imitation of the cheque's face.
    b.rect(0.7, 0.0, 196.8, 28.1);
    // A small box at the top right frames the value, which is shrunk down to size 7 to fit its
    // 31.4.
    b.rect(163.4, 0.0, 34.1, 6.8);
    b.label(textos::valor(cheque.valor), 164.4, 1.3)
        .width(31.4)
        .font(kArial, 11, true)
        .shrinkToFit(7)
        .name(QStringLiteral("VALOR"));
    b.label(QLatin1Char('(') + textos::extenso(cheque.valor) + QLatin1Char(')'), 5.3, 10.3)
        .width(190.0)
        .font(kArial, 10)
        .shrinkToFit(6)
        .name(QStringLiteral("EXTENSO"));
    b.label(cheque.fornecedor, 5.1, 15.9).font(kArial, 10).name(QStringLiteral("NOMINAL"));
    b.label(textos::dataPorExtenso(empresa.cidade, cheque.dtVenc), 0, 21.7)
        .rightEdgeAt(177.3, 21.7)
        .font(kArial, 10)
        .name(QStringLiteral("Data"));

    // The lower frame, ruled into rows; captions apart from their values.
    b.rect(0.5, 29.1, 196.8, 44.2);
    // Four rules split the lower frame into rows; the frame runs from 29.1 to 73.3 (29.1 plus
    // 44.2).
    for (double y : {35.4, 41.0, 46.3, 51.4}) b.hline(0.5, y, 196.8);
    // vline takes a length: this one runs 10.9, from 35.4 to 46.3, and parts captions from values
    // in the bank and purpose rows.
    b.vline(26.0, 35.4, 46.3 - 35.4);
    // These three run 21.9, from 51.4 down to the frame's bottom at 73.3.
    for (double x : {41.5, 64.5, 111.5}) b.vline(x, 51.4, 73.3 - 51.4);
    caption(QStringLiteral("CÓPIA DE CHEQUE Nº"), 46.5, 30.9);
    // A null cheque number prints as an empty box.
    b.label(cheque.numCheque.isNull() ? QString() : cheque.numCheque.toString(), 80.2, 29.9)
        .width(19.2)
        .align(Align::Center)
        .font(kArial, 11, true)
        .shrinkToFit(7)
        .name(QStringLiteral("NumCheque"));
    caption(QStringLiteral("DO BANCO"), 1.3, 36.9);
    b.label(cheque.banco, 26.8, 36.7)
        .width(53.6)
        .font(kArial, 10)
        .shrinkToFit(6)
        .name(QStringLiteral("Banco"));
    caption(QStringLiteral("UTILIZADO PARA"), 1.2, 42.3);
    // The Lote variant writes the purpose in mixed case and the agency without its digit; any
    // other variant uses upper case and "agency-digit".
    const bool lote = variante == Variante::Lote;
    b.label((lote ? QStringLiteral("Cheque Emitido para pag. de ")
                  : QStringLiteral("CHEQUE EMITIDO PARA PAG. DE ")) +
                cheque.descricao,
            26.8, 42.3)
        .width(168.0)
        .font(kArial, 8)
        .shrinkToFit(5)
        .name(QStringLiteral("Descricao"));
    caption(QStringLiteral("VISTOS"), 16.7, 52.1);
    caption(QStringLiteral("CONTADOR"), 44.2, 51.9);
    b.label(QStringLiteral("AGÊNCIA"), 66.1, 52.1).font(kArial, 8);
    b.label(lote ? cheque.agencia : cheque.agencia + QLatin1Char('-') + cheque.digitoAgencia, 89.5,
            51.9)
        .font(kArial, 8)
        .name(QStringLiteral("Agencia"));
    b.label(QStringLiteral("CONTA"), 66.3, 56.7).font(kArial, 8);
    b.label(cheque.conta, 88.1, 56.9).font(kArial, 8).name(QStringLiteral("Conta"));
    caption(QStringLiteral("CHEQUE ASSINADO POR"), 135.8, 51.9);
    // Both signers share the width 81.4 from 113.3 and shrink down to size 5.
    b.label(empresa.assinante, 113.3, 56.9)
        .width(81.4)
        .font(kArial, 8)
        .shrinkToFit(5)
        .name(QStringLiteral("ASSINANTE"));
    b.label(empresa.assinante1, 113.3, 62.2)
        .width(81.4)
        .font(kArial, 8)
        .shrinkToFit(5)
        .name(QStringLiteral("ASSINANTE1"));
}
