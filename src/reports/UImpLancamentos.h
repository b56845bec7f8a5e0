#pragma once

// The printed layouts of the treasury reports. Each is built over the list of the
// screen that prints it, with the texts the screen copies into it (as the screen shows
// them: the dates as typed, the totals with "R$ ").

#include <memory>

#include "kit/report/report.h"
#include "reports/UPadraoRelatorio.h"

namespace kit {
class DataSet;
}

// "RELATÓRIO DE LANÇAMENTOS" of the general report.
struct TFrmImpLancamentogeral {
    struct Textos {
        QString titulo;                          // lb_tit
        QString recurso, atividade, fornecedor;  // LB_RECURSO, LB_ATIVIDADE, LB_FORNECEDOR
        QString inicial, final_;                 // LB_INICIAL, LB_FINAL
        QString quantC, totC, quantD, totD;      // QRLB_qUAntc, QRlb_totc, QRLB_QUANTD, QRlb_totD
    };
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& lista, const Textos& t);
};

// The entries of one resource, with its balance at the end of the period.
struct TFrmImpLancamentoGeralRecurso {
    struct Textos {
        QString titulo;
        QString recurso, conta, banco;  // LB_RECURSO, QRLB_CONTA, QRLB_BANCO
        QString inicial, final_;
        QString totC, totD;        // QRlb_totc, QRlb_totD
        QString saldoData, saldo;  // QRLB_SALDODATA, QRLB_SALDO
    };
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& lista, const Textos& t);
};

// "RELATÓRIO DE RECURSOS": daily balances of one resource, or of all at a date.
struct TFrmImpSALDOCAIXA {
    struct Textos {
        QString recurso;               // Qrl_recurso
        QString tituloInicio, inicio;  // QRLb_DTInicio_TIT, QRL_DTINICIO
        QString tituloFim, fim;        // QRLb_DTFinal_TIT, QRL_DtFim
    };
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& lista, const Textos& t);
};

// "RELATÓRIO DE LANÇAMENTOS" of a screen's entry list (the bank reconciliation).
struct TFrmImpLancamento {
    struct Textos {
        QString recurso;          // Qrl_recurso
        QString inicial, final_;  // QRLB_DATA, QRL_DataFim
        QString total;            // lb_tot
    };
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& lista, const Textos& t);
};
