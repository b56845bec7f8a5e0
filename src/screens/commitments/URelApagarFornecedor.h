#pragma once

// Accounts payable: the invoices with an open balance, filtered in memory, totalled and
// printed; an invoice scheduled for payment (marked, and usually a cheque row in the
// treasury screen's schedule) or taken off the schedule.

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"
#include "kit/report/report.h"
#include "reports/UPadraoRelatorio.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kit {
class DataGrid;
class DateEdit;
class LookupCombo;
class MoneyEdit;
}  // namespace kit

class TFrmRelApagarFornecedor : public QWidget {
    Q_OBJECT
public:
    explicit TFrmRelApagarFornecedor(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmRelApagarFornecedor() override;

    void Consultar();
    void Imprimir();
    void AgendarPagamento();
    void RetirarDoAgendamento();
    // Orders the list by a column of the grid (its field).
    void ordenaPor(const QString& field);

    kit::DataSet& qry_relgeral1() { return *lista_; }
    kit::DataGrid* grade() const { return grade_; }
    QAction* acao(const char* objectName) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void monta();
    // Reads the list again under the criteria of the last "Consultar".
    void releLista();
    void totaliza();
    void atualizaMenu();
    QString sql() const;

    Contexto& ctx_;
    std::unique_ptr<kit::DataSet> lista_;
    std::unique_ptr<kit::DataSet> fornecedores_, secretarias_;
    QString ordem_ = QStringLiteral("N.DTNOTA, N.NUMNOTA");
    std::function<bool(const kit::DataSet&)> criterios_;
    QString fornecedorConsultado_;
    kit::LookupCombo* fornecedor_ = nullptr;
    kit::LookupCombo* secretaria_ = nullptr;
    QLineEdit* numNota_ = nullptr;
    QLineEdit* numEmpenho_ = nullptr;
    kit::DateEdit* inicial_ = nullptr;
    kit::DateEdit* final_ = nullptr;
    kit::DateEdit* dataPgto_ = nullptr;
    kit::MoneyEdit* ateValor_ = nullptr;
    QCheckBox* parcelado_ = nullptr;
    QCheckBox* agendadas_ = nullptr;
    QCheckBox* semEmpenho_ = nullptr;
    kit::DataGrid* grade_ = nullptr;
    QLabel* quant_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* saldo_ = nullptr;
};

// "Agendamento de Pagamento": the amount, the date, the resource and activity of the
// cheque, and whether a cheque is scheduled at all, for the invoice it is given.
class TFrmEscolheContasApagar : public QDialog {
    Q_OBJECT
public:
    // The invoice: the current row of the list.
    TFrmEscolheContasApagar(Contexto& contexto, const kit::DataSet& nota,
                            QWidget* parent = nullptr);
    ~TFrmEscolheContasApagar() override;

    // Writes the cheque row (when asked for) and the invoice's mark in one transaction;
    // false, with the operator told why, when nothing was written.
    bool Agendar();

    kit::MoneyEdit* valor() const { return valor_; }
    kit::DateEdit* data() const { return data_; }
    kit::LookupCombo* recurso() const { return recurso_; }
    kit::LookupCombo* atividade() const { return atividade_; }
    QCheckBox* agendaCheque() const { return cheque_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Contexto& ctx_;
    QVariantMap nota_;  // the invoice as the list read it
    std::unique_ptr<kit::DataSet> recursos_, atividades_;
    kit::MoneyEdit* valor_ = nullptr;
    kit::DateEdit* data_ = nullptr;
    kit::LookupCombo* recurso_ = nullptr;
    kit::LookupCombo* atividade_ = nullptr;
    QCheckBox* cheque_ = nullptr;
};

// The printed list.
struct TFRMImpContasApagar {
    struct Textos {
        QString inicial, final_, fornecedor, saldo;
    };
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa,
                                                      kit::DataSet& lista, const Textos& t);
};
