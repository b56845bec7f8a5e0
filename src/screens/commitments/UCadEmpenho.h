#pragma once

// "Manutenção de Empenhos": commitments found by their own data or by an invoice's,
// each with its invoices typed in a grid while the commitment is edited and written
// with it in one transaction, tied to a contract by its number. The invoice screen
// opens it in a dialog mode to register a commitment an invoice names.

#include <memory>

#include "screens/base/UManutencao.h"
#include "screens/commitments/UDocumentos.h"
#include "screens/commitments/UVinculo.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;

namespace kit {
class DateEdit;
class LookupCombo;
class TextEdit;
}  // namespace kit

class TFrmCadEmpenho : public TFrmManutencao {
    Q_OBJECT
public:
    explicit TFrmCadEmpenho(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmCadEmpenho() override;

    kit::DataSet& Tb_Empenho() { return dataSet(); }
    kit::DataSet& Tb_Nota() { return *notas_; }
    kit::DataSet& TB_CONSULTA() { return *consultaNotas_; }
    kit::DataSet& TB_CONSULTA1() { return *consultaEmpenhos_; }
    kit::DataSet& TB_CONSULTA_NumCont() { return contrato_->lista(); }
    kit::DataSet& locais() { return *locais_; }

    // The search boxes and lists.
    QRadioButton* porEmpenho() const { return porEmpenho_; }
    QRadioButton* porNota() const { return porNota_; }
    QGroupBox* grupoBusca() const { return busca_; }
    QLabel* rotuloNumero() const { return busca_->rotuloNumero(); }
    kit::TextEdit* numeroBusca() const { return busca_->numero(); }
    kit::DateEdit* inicioBusca() const { return busca_->inicio(); }
    kit::DateEdit* fimBusca() const { return busca_->fim(); }
    kit::LookupCombo* fornecedorBusca() const { return busca_->fornecedor(); }
    kit::LookupCombo* localBusca() const { return busca_->localidade(); }
    kit::DataGrid* gradeNotas() const { return gradeNotas_; }
    kit::DataGrid* gradeEmpenhos() const { return gradeEmpenhos_; }

    // "&Consultar" in the mode of the radio buttons.
    void Consultar();
    // "Inserir Documentos a Pagar": the invoice grid of the commitment being edited.
    void InserirDocumentos();
    // The button beside the contract number: the supplier's contracts to choose from.
    void BuscaContrato();

    // The dialog mode of the invoice screen: a new commitment with the typed number and
    // the invoice's supplier, neither of which can be changed.
    void preparaDialogo(const QString& numero, const QVariant& fornecedor);

protected:
    void valoresIniciais() override;
    void aposAlterar() override;
    bool podeGravar() override;
    bool podeDeletar() override;
    bool aplicaGravacao() override;
    void depoisDeGravar() override;
    void depoisDeCancelar() override;
    void aoFechar() override;

private:
    void modoBusca();
    void carregaEmpenho();
    void carregaNotas();
    void reexecutaConsultas();
    // Leaving the number: a number another commitment has is asked about.
    bool confereNumero();
    kit::DataSet* consultaAtual() const;
    // "Imprimir" of the search lists' menu.
    void imprimeNotas();

    std::unique_ptr<kit::DataSet> notas_, locais_, consultaNotas_, consultaEmpenhos_;
    // The contract named by NUMCONTRATO.
    std::unique_ptr<VinculoPorNumero> contrato_;
    QRadioButton* porEmpenho_ = nullptr;
    QRadioButton* porNota_ = nullptr;
    PainelBusca* busca_ = nullptr;
    QStackedWidget* grades_ = nullptr;
    kit::DataGrid* gradeNotas_ = nullptr;
    kit::DataGrid* gradeEmpenhos_ = nullptr;
    QWidget* inserirDocumentos_ = nullptr;
    QString numeroLembrado_;
    bool numeroAceito_ = true;
    bool conferindo_ = false;
};
