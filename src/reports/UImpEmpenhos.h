#pragma once

// The printed layouts of the commitment reports: the commitments of a period, the
// payments of one commitment, the invoices of one commitment, and the invoices the
// commitment screen found.

#include <memory>

#include "kit/report/report.h"
#include "reports/UPadraoRelatorio.h"

namespace kit {
class DataSet;
}

// "RELATÓRIO DE EMPENHOS".
struct TFrmImpLancamentogeralEMP {
    struct Textos {
        QString fornecedor;                        // LB_FORNECEDOR
        QString inicial, final_;                   // LB_INICIAL, LB_FINAL
        QString quant, totEmp, totPago, totSaldo;  // QRLB_qUAntc, QRlb_totEMP, ...
    };
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& lista, const Textos& t);
};

// The commitment a payments or invoices listing is about, as its block prints it.
struct BlocoEmpenho {
    QString numEmpenho, data, fornecedor, valorEmpenho, numContrato, valorContrato, saldoContrato,
        numLicitacao;
    // Read from a row of a list that has the commitment's fields.
    static BlocoEmpenho de(const kit::DataSet& lista);
};

// "RELATÓRIO DE PAGAMENTOS DE EMPENHOS": the payments of one commitment.
struct TFrmImpLancamentoGeralEmpDetalhes {
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& pagamentos,
                                                      const BlocoEmpenho& empenho);
};

// "RELATÓRIO DE NOTAS/CONTRATOS DO EMPENHO": the invoices of one commitment.
struct TFrmImpLancamentoGeralEMPNotas {
    struct Textos {
        QString quant, totValor, totSaldo;  // QRLB_qUAntc, QRlb_totvalor, QRlb_totsaldo
    };
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& notas, const Textos& t);
};

// "RELATÓRIO DE NOTAS/CONTRATOS": the invoices the commitment screen found.
struct TFrmImpEmpenhos {
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& consulta);
};

// "RELATÓRIO DE NOTAS/CONTRATOS" of one supplier.
struct TFrmImpLancamentogeralEMPFornec {
    struct Textos {
        QString fornecedor, inicial, final_;  // LB_FORNECEDOR, LB_INICIAL, LB_FINAL
        QString quant, total, saldo;          // QRLB_qUAntc, QRlb_totEMP, QRlb_totPAGO
    };
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& notas, const Textos& t);
};

// "RELATÓRIO DE PAGAMENTOS NOTAS/CONTRATOS": the payments of one invoice (landscape).
struct TFrmImpLancamentoGeralEmpDetalhesFornec {
    // The invoice's block, from the current row of the invoice list.
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& pagamentos,
                                                      const kit::DataSet& notas);
};

// "Controle de Pagamentos por Fornecedor": every invoice of the list with its payments
// (gross value and withholdings) and its remaining balance (landscape).
struct TFrmImpExtratoPgtoFornecedor {
    struct Textos {
        QString fornecedor, inicial, final_;  // LB_FORNECEDOR, LB_INICIAL, LB_FINAL
        QString total, saldo;                 // QRlb_totEMP, QRlb_totPAGO
    };
    // pagamentos: the payments of the listed invoices (each with its CDNOTAS).
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& notas, kit::DataSet& pagamentos,
                                                      const Textos& t);
};
