#pragma once

// "Saldo de Recursos": the daily balances of one resource over a period (with the
// balance carried into it), or the last balance of every resource at a date.

#include <QWidget>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"

class QCheckBox;
class QLabel;
class QStackedWidget;

namespace kit {
class DataGrid;
class DateEdit;
class LookupCombo;
}  // namespace kit

class TFrmRelConsultaSaldoRecurso : public QWidget {
    Q_OBJECT
public:
    explicit TFrmRelConsultaSaldoRecurso(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmRelConsultaSaldoRecurso() override;

    kit::LookupCombo* recurso() const { return recurso_; }
    QCheckBox* todos() const { return todos_; }
    kit::DateEdit* dataInicial() const { return inicial_; }
    kit::DateEdit* dataFinal() const { return final_; }
    QLabel* rotuloInicial() const { return rotuloInicial_; }
    kit::DataSet& Tb_Saldo() { return *umRecurso_; }
    kit::DataSet& TB_saldoTodos() { return *todosRecursos_; }
    // The grid showing the list of the last search.
    kit::DataGrid* grade() const;

    void Buscar();
    void Imprimir();
    void ExportarPlanilha();
    void ExportarCsv();

private:
    void alternaTodos();
    kit::DataSet* listaMostrada() const;

    Contexto& ctx_;
    std::unique_ptr<kit::DataSet> recursos_, umRecurso_, todosRecursos_;
    kit::LookupCombo* recurso_ = nullptr;
    QCheckBox* todos_ = nullptr;
    kit::DateEdit* inicial_ = nullptr;
    kit::DateEdit* final_ = nullptr;
    QLabel* rotuloInicial_ = nullptr;
    QStackedWidget* grades_ = nullptr;
    kit::DataGrid* gradeUm_ = nullptr;
    kit::DataGrid* gradeTodos_ = nullptr;
    // What each list was asked with (what is printed, whatever the boxes show since).
    QString recursoConsultado_, inicioUm_, fimUm_, dataTodos_;
};
