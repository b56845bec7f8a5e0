#pragma once

// "Conciliação Bancaria": a resource's entries of a period, filtered by their
// reconciliation mark, beside the resource's balance at the end of the period. The
// operator marks an entry as cleared by the bank ('S') or not ('N'); each mark is
// written at once.

#include <QWidget>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"

class QAction;
class QComboBox;
class QLabel;

namespace kit {
class DataGrid;
class DateEdit;
class LookupCombo;
}  // namespace kit

class TFrmBaixaLancamentoDoRecurso : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBaixaLancamentoDoRecurso(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmBaixaLancamentoDoRecurso() override;

    kit::DataSet& Tb_lancamento() { return *lista_; }
    kit::DataGrid* grade() const { return grade_; }
    QAction* marcar() const { return marcar_; }
    QAction* desmarcar() const { return desmarcar_; }

    void Consultar();
    void Imprimir();
    void Localizar();
    void ExportarPlanilha();
    void ExportarCsv();
    // The current entry's mark, written at once ('S' cleared, 'N' not).
    void marca(const QString& lancado);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void atualizaAcoes();
    QString nomeRecurso() const;

    Contexto& ctx_;
    std::unique_ptr<kit::DataSet> recursos_;
    std::unique_ptr<kit::DataSet> lista_;
    std::unique_ptr<kit::DataSet> saldo_;
    kit::LookupCombo* recurso_ = nullptr;
    kit::DateEdit* inicial_ = nullptr;
    kit::DateEdit* final_ = nullptr;
    QComboBox* opcao_ = nullptr;
    kit::DataGrid* grade_ = nullptr;
    QLabel* total_ = nullptr;
    QAction* marcar_ = nullptr;
    QAction* desmarcar_ = nullptr;
    // The resource and period the list shown was asked with (what is printed and
    // exported, whatever the boxes show since).
    QString recursoConsultado_, inicialConsultado_, finalConsultado_;
};
