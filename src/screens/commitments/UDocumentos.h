#pragma once

// What the contract, commitment and invoice screens share: their supplier and
// locality lists, the small buttons beside their boxes, and the search group of their
// consultation page (a number, a date range, a supplier, a locality for some) with its
// "&Consultar" and "&Sair" buttons.

#include <QGroupBox>
#include <functional>

#include "screens/base/UManutencao.h"

class QLabel;
class QPushButton;
namespace kit {
class DateEdit;
class EditState;
class LookupCombo;
class TextEdit;
}  // namespace kit

namespace documentos {
// "Escolha o Fornecedor": every supplier, by name.
TFrmManutencao::Lookup fornecedores();
// "Escolha o Localização ": every locality.
TFrmManutencao::Lookup localidades();
// A small button beside a box, out of the tab order; the hint is its name.
QPushButton* botaoAoLado(QWidget* parent, const char* name, const QString& text,
                         const QString& hint);
// "F" beside the supplier box: the quick supplier registration, then the supplier list
// read again and the focus back on the box.
QPushButton* botaoFornecedor(QWidget* tela, Contexto& contexto, kit::DataSet* fornecedores,
                             QWidget* caixaFornecedor);
// A number another document of the kind already has: the operator is told whose it
// is, from when and by whom, and asked whether to type another. sql selects NOME (the
// supplier), NOME_USU, the number and the date columns of the documents whose number
// is :PNUMERO. True when the number stays (nobody has it, or the operator keeps it).
bool numeroAceito(Contexto& contexto, const QString& sql, const QString& numero,
                  const QString& colunaNumero, const QString& colunaData, const QString& documento);
}  // namespace documentos

class PainelBusca : public QGroupBox {
    Q_OBJECT
public:
    struct Definicao {
        QString titulo;
        QString objectName;
        QString rotuloNumero;
        QString numeroObjectName;
        kit::DataSet* fornecedores = nullptr;
        kit::DataSet* localidades = nullptr;  // none: no locality box
    };

    // Builds the group in the screen's consultation panel, followed by "&Consultar"
    // (which runs consultar) and "&Sair"; all of it is for browsing only.
    PainelBusca(const Definicao& definicao, QFrame* painel, kit::EditState& estado,
                std::function<void()> consultar);

    QLabel* rotuloNumero() const { return rotuloNumero_; }
    kit::TextEdit* numero() const { return numero_; }
    kit::DateEdit* inicio() const { return inicio_; }
    kit::DateEdit* fim() const { return fim_; }
    kit::LookupCombo* fornecedor() const { return fornecedor_; }
    kit::LookupCombo* localidade() const { return localidade_; }

    // Before a search: something filled in and the dates valid, or the operator is
    // told and the focus put on the box to mend (false). A supplier or locality whose
    // name was erased is let go.
    bool confere(QWidget* tela);

private:
    QLabel* rotuloNumero_ = nullptr;
    kit::TextEdit* numero_ = nullptr;
    kit::DateEdit* inicio_ = nullptr;
    kit::DateEdit* fim_ = nullptr;
    kit::LookupCombo* fornecedor_ = nullptr;
    kit::LookupCombo* localidade_ = nullptr;
};
