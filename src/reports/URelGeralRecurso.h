#pragma once

// "Relatório e Consulta de Lançamentos por RECURSO": the entries of one resource in a
// period, with the resource's balance at the period's end.

#include "reports/URelatorio.h"

class TFrmRelGeralRecurso : public TFrmRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelGeralRecurso(Contexto& contexto, QWidget* parent = nullptr);

    QLabel* saldoTitulo() const { return saldoTitulo_; }
    QLabel* saldo() const { return saldo_; }

protected:
    bool podeConsultar() override;
    void parametros(kit::DataSet& lista) override;
    void depoisDaConsulta() override;
    std::unique_ptr<kit::report::Report> layout() override;

private:
    QVariant doRecurso(const QString& campo) const;

    QLabel* saldoTitulo_ = nullptr;
    QLabel* saldo_ = nullptr;
};
