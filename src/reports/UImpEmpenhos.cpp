#include "reports/UImpEmpenhos.h"

#include "kit/core/money.h"
#include "kit/db/dataset.h"

using kit::report::Align;
using kit::report::Band;
using kit::report::Report;
using padrao::Coluna;

namespace {

const QString kDinheiro = QStringLiteral("#,##0.00");
const QString kData = QStringLiteral("dd/MM/yyyy");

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

// The title band of a listing about one commitment: the title, the commitment's block
// (captions over values), then the caption of what follows.
void titulo(Report& r, const QString& tit, const BlocoEmpenho& e, const QString& depois) {
    Band& t = r.title(26);
    t.label(tit, 0, 1)
        .width(198)
        .align(Align::Center)
        .font(QStringLiteral("Arial"), 13, true)
        .name(QStringLiteral("lb_tit"));
    const struct {
        const char* caption;
        const QString* valor;
        const char* nome;
        double left, width;
        Align align;
    } bloco[] = {{"Nº EMPENHO", &e.numEmpenho, "NUMEMPENHO", 0, 22, Align::Left},
                 {"DATA", &e.data, "DTEMPENHO", 23, 18, Align::Center},
                 {"FORNECEDOR", &e.fornecedor, "FORNECEDOR", 42, 50, Align::Left},
                 {"VAL. EMPENHO", &e.valorEmpenho, "VALOREMPENHO", 93, 22, Align::Right},
                 {"Nº CONT.", &e.numContrato, "NUMCONTRATO", 116, 20, Align::Left},
                 {"VAL. CONT.", &e.valorContrato, "VALORCONTRATO", 137, 20, Align::Right},
                 {"SALDO CONT.", &e.saldoContrato, "SALDOCONTRATO", 158, 20, Align::Right},
                 {"Nº LICIT.", &e.numLicitacao, "NUMLICITACAO", 179, 19, Align::Left}};
    for (const auto& b : bloco) {
        t.label(QString::fromUtf8(b.caption), b.left, 9)
            .width(b.width)
            .align(b.align)
            .font(QStringLiteral("Arial"), 8, true);
        t.label(*b.valor, b.left, 13.5)
            .width(b.width)
            .align(b.align)
            .font(QStringLiteral("Arial"), 8)
            .shrinkToFit(5)
            .name(QString::fromLatin1(b.nome));
    }
    t.hline(0, 18, 198);
    t.label(depois, 0, 20).font(QStringLiteral("Arial"), 9, true);
}

}  // namespace

BlocoEmpenho BlocoEmpenho::de(const kit::DataSet& d) {
    return {texto(d, "NUMEMPENHO"),    texto(d, "DTEMPENHO"),   texto(d, "FORNECEDOR"),
            texto(d, "VALOREMPENHO"),  texto(d, "NUMCONTRATO"), texto(d, "VALORCONTRATO"),
            texto(d, "SALDOCONTRATO"), texto(d, "NUMLICITACAO")};
}

std::unique_ptr<Report> TFrmImpLancamentogeralEMP::monta(const DadosEmpresa& empresa,
                                                         kit::DataSet& lista, const Textos& t) {
    auto r = std::make_unique<Report>();
    padrao::montaPagina(*r, empresa,
                        {QStringLiteral("RELATÓRIO DE EMPENHOS"),
                         {t.fornecedor},
                         t.inicial,
                         t.final_,
                         {QStringLiteral("LB_FORNECEDOR")}});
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
                {QStringLiteral("TOTAIS"),
                 {{QStringLiteral("QUANT.:"), t.quant, QStringLiteral("QRLB_qUAntc")},
                  {QStringLiteral("TOTAL EMPENHO:"), t.totEmp, QStringLiteral("QRlb_totEMP")},
                  {QStringLiteral("TOTAL CONTRATO:"), t.totPago, QStringLiteral("QRlb_totPAGO")},
                  {QStringLiteral("TOTAL SALDO CONT.:"), t.totSaldo,
                   QStringLiteral("QRLb_totSaldo")}}}});
    r->documentName = QStringLiteral("Relatorio de Empenhos");
    return r;
}

std::unique_ptr<Report> TFrmImpLancamentoGeralEmpDetalhes::monta(const DadosEmpresa& empresa,
                                                                 kit::DataSet& pagamentos,
                                                                 const BlocoEmpenho& empenho) {
    auto r = std::make_unique<Report>();
    padrao::montaCabecalho(*r, empresa);
    titulo(*r, QStringLiteral("RELATÓRIO DE PAGAMENTOS DE EMPENHOS"), empenho,
           QStringLiteral("PAGAMENTOS"));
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
    if (atual >= 0)
        notas.setCurrentIndex(atual);
    titulo(*r, QStringLiteral("RELATÓRIO DE NOTAS/CONTRATOS DO EMPENHO"), empenho,
           QStringLiteral("NOTAS"));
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
