#pragma once

// "Manutenção de Notas": invoices searched, registered and kept one at a time, with or
// without a commitment; a commitment named by its number is resolved, chosen when the
// number names several, or registered on the spot through the commitment screen's
// dialog mode. The treasury entry screen also opens it modally, with a new invoice
// started.

#include "screens/base/UManutencao.h"

namespace kit {
class DateEdit;
class LookupCombo;
class TextEdit;
}  // namespace kit

class TFrmCadNota : public TFrmManutencao {
    Q_OBJECT
public:
    explicit TFrmCadNota(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmCadNota() override;

    kit::DataSet& Tb_Nota() { return dataSet(); }
    kit::DataSet& TB_CONSULTANUMEMP() { return *empenhos_; }
    kit::TextEdit* numeroBusca() const { return numeroBusca_; }
    kit::DateEdit* inicioBusca() const { return inicioBusca_; }
    kit::DateEdit* fimBusca() const { return fimBusca_; }
    kit::LookupCombo* fornecedorBusca() const { return fornecedorBusca_; }
    kit::LookupCombo* localBusca() const { return localBusca_; }

    void Consultar();
    // The button beside the commitment number: the supplier's commitments to choose from.
    void BuscaEmpenho();

    // From the treasury entry screen: a window of its own, shown modally with a new
    // invoice started, behaving as from the menu until the operator closes it.
    static void executaModal(Contexto& contexto, QWidget* parent);

protected:
    void valoresIniciais() override;
    void aposAlterar() override;
    bool podeGravar() override;
    bool podeDeletar() override;
    void depoisDeGravar() override;

private:
    // Leaving "Nº EMP.": the commitment it names, chosen or registered.
    void vinculaEmpenho();
    bool escolheEmpenho();

    std::unique_ptr<kit::DataSet> empenhos_;
    kit::TextEdit* numeroBusca_ = nullptr;
    kit::DateEdit* inicioBusca_ = nullptr;
    kit::DateEdit* fimBusca_ = nullptr;
    kit::LookupCombo* fornecedorBusca_ = nullptr;
    kit::LookupCombo* localBusca_ = nullptr;
    QString empenhoLembrado_;
    bool empenhoAceito_ = true;
    bool vinculando_ = false;
};
