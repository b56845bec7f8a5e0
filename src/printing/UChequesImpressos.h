#pragma once

// "Cheques Impressos": the register of printed cheque faces for a period (and a
// resource), with its totals, printed as a listing, and the void of a printed cheque
// with its reason.

#include <QDialog>
#include <QSet>
#include <memory>

#include "kit/db/dataset.h"

class Contexto;
class QLabel;

namespace kit {
class DataGrid;
class DateEdit;
class LookupCombo;
}  // namespace kit

class TFrmChequesImpressos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmChequesImpressos(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmChequesImpressos() override;

    kit::DataSet& qry_cheques() { return *lista_; }
    kit::DateEdit* dataInicial() const { return inicio_; }
    kit::DateEdit* dataFinal() const { return fim_; }
    kit::LookupCombo* recursoBox() const { return recurso_; }

public slots:
    void Consultar();
    void Imprimir();
    void CancelarCheque();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void totaliza();
    // IMPRESSO, REIMPRESSO or CANCELADO with its reason; a print of a voided cheque says so.
    QString situacao(int row) const;

    Contexto& ctx_;
    std::unique_ptr<kit::DataSet> recursos_;
    std::unique_ptr<kit::DataSet> lista_;
    kit::DateEdit* inicio_ = nullptr;
    kit::DateEdit* fim_ = nullptr;
    kit::LookupCombo* recurso_ = nullptr;
    kit::DataGrid* grid_ = nullptr;
    QLabel* quantidade_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* reimpressoes_ = nullptr;
    QLabel* cancelados_ = nullptr;
    QSet<QString> anulados_;  // the voided cheques (account and number)
};
