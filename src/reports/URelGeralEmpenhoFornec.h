#pragma once

// "Relatório de Controle de Pagamentos Por Fornecedor": the invoices of one supplier,
// optionally of a period and paid or not, the payments of the current invoice, and the
// printouts: the invoices, the payments of one invoice, and the supplier's statement.

#include "reports/URelGeralEmpenho.h"
#include "reports/URelatorio.h"

class QButtonGroup;

class TFrmRelGeralEmpenhoFornec : public TFrmRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelGeralEmpenhoFornec(Contexto& contexto, QWidget* parent = nullptr);

    // The option group: -1 none, 0 "NÃO PAGO   ", 1 "PAGO", 2 "TODOS".
    void escolheTipo(int opcao);
    PainelPagamentos* pagamentos() const { return painel_; }
    void ImprimirPagamentos();
    void Extrato();

protected:
    bool podeConsultar() override;
    void parametros(kit::DataSet& lista) override;
    QVector<Criterio> outrosCriterios() const override;
    std::unique_ptr<kit::report::Report> layout() override;

private:
    QString linhaFornecedor() const;

    QButtonGroup* tipo_ = nullptr;
    PainelPagamentos* painel_ = nullptr;
    // Every payment of the supplier's invoices, for the statement.
    std::unique_ptr<kit::DataSet> extrato_;
};
