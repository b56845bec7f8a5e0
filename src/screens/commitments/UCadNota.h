#pragma once

// "Manutenção de Notas": invoices searched, registered and kept one at a time, with or
// without a commitment; a commitment named by its number is resolved, chosen when the
// number names several, or registered on the spot through the commitment screen's
// dialog mode. The treasury entry screen also opens it modally, with a new invoice
// started.

#include "screens/base/UManutencao.h"
#include "screens/commitments/UDocumentos.h"
#include "screens/commitments/UVinculo.h"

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
    kit::DataSet& TB_CONSULTANUMEMP() { return empenho_->lista(); }
    kit::TextEdit* numeroBusca() const { return busca_->numero(); }
    kit::DateEdit* inicioBusca() const { return busca_->inicio(); }
    kit::DateEdit* fimBusca() const { return busca_->fim(); }
    kit::LookupCombo* fornecedorBusca() const { return busca_->fornecedor(); }
    kit::LookupCombo* localBusca() const { return busca_->localidade(); }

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
    // The commitment named by "Nº EMP.".
    std::unique_ptr<VinculoPorNumero> empenho_;
    PainelBusca* busca_ = nullptr;
};
