#pragma once

// The per-diem request: an employee's trip with its per diems and their total, and
// the employee's receipt for the amount, printed on one page. Nothing is written to
// the database.

#include <QWidget>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"
#include "perdiem/UImpSolicitacaodiarias.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kit {
class DateEdit;
class IntegerEdit;
class LookupCombo;
class MemoEdit;
class MoneyEdit;
}  // namespace kit

class TFrmSolicitacaoDiarias : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSolicitacaoDiarias(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmSolicitacaoDiarias() override;

    void Imprimir();
    void Novo();
    // The total of the request (the number, a percentage of one per diem when
    // "PORCENTO" is ticked, times the daily value), copied into the receipt's amount.
    void calculaTotal();
    // The form's texts from what the boxes hold now.
    TFrmImpSolicitacaodiarias::Textos textos() const;

    kit::DataSet& Tb_Funcionario() { return *funcionarios_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void monta();
    void escolheuFuncionario();
    void propoeDescricao();

    Contexto& ctx_;
    std::unique_ptr<kit::DataSet> funcionarios_;
    kit::DateEdit* data_ = nullptr;
    QLineEdit* unidade_ = nullptr;
    kit::LookupCombo* funcionario_ = nullptr;
    QLineEdit* cargo_ = nullptr;
    QLineEdit* matricula_ = nullptr;
    QLineEdit* cpf_ = nullptr;
    QLineEdit* rg_ = nullptr;
    QLineEdit* destino_ = nullptr;
    kit::DateEdit* saida_ = nullptr;
    kit::DateEdit* chegada_ = nullptr;
    kit::IntegerEdit* diarias_ = nullptr;
    QCheckBox* porcento_ = nullptr;
    kit::MoneyEdit* valorDiaria_ = nullptr;
    kit::MoneyEdit* total_ = nullptr;
    kit::MemoEdit* descricao_ = nullptr;
    kit::MoneyEdit* valorRecibo_ = nullptr;
    QLineEdit* nome_ = nullptr;
    QLineEdit* endereco_ = nullptr;
};
