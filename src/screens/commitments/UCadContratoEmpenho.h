#pragma once

// "Manutenção de Contratos": contracts with their procurement data and open balance,
// searched in memory over every contract, with the invoices of the chosen contract's
// commitments below the list. The commitment screen also opens it in a dialog mode,
// to register the contract a commitment names.

#include <memory>

#include "screens/base/UManutencao.h"
#include "screens/commitments/UDocumentos.h"

class QLabel;

namespace kit {
class DateEdit;
class LookupCombo;
class TextEdit;
}  // namespace kit

class TFrmCadContratoEmpenho : public TFrmManutencao {
    Q_OBJECT
public:
    explicit TFrmCadContratoEmpenho(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmCadContratoEmpenho() override;

    kit::DataSet& Tb_Contrato() { return dataSet(); }
    kit::DataSet& TB_NotasDoContrato() { return *notas_; }
    // The search boxes.
    kit::TextEdit* numeroBusca() const { return busca_->numero(); }
    kit::DateEdit* inicioBusca() const { return busca_->inicio(); }
    kit::DateEdit* fimBusca() const { return busca_->fim(); }
    kit::LookupCombo* fornecedorBusca() const { return busca_->fornecedor(); }
    QLabel* tituloNotas() const { return tituloNotas_; }
    bool notasAbertas() const;

    // "&Consultar": every contract, shown through the criteria filled in.
    void Consultar();
    // The invoices strip: opened or closed.
    void alternaNotas();

    // The dialog mode of the commitment screen: a new contract with the typed number
    // and the commitment's supplier, neither of which can be changed.
    // After it, aceito() and codigoAceito() tell whether a contract was saved.
    void preparaDialogo(const QString& numero, const QVariant& fornecedor);

    // The heading of the invoices strip while closed.
    static QString tituloFechado();

protected:
    void valoresIniciais() override;
    void aposAlterar() override;
    bool podeGravar() override;
    bool podeDeletar() override;
    void depoisDeGravar() override;

private:
    // Leaving the number box: a number another contract has is asked about; false when
    // the operator wants another number.
    bool confereNumero();
    // Leaving the value box with a value: the balance from the invoiced amount.
    void calculaSaldo();
    void carregaNotas();
    void mostraNotas(bool abertas);

    std::unique_ptr<kit::DataSet> notas_;
    PainelBusca* busca_ = nullptr;
    QWidget* notasGrade_ = nullptr;
    QLabel* tituloNotas_ = nullptr;
    QString numeroLembrado_;
    bool conferindo_ = false;
};
