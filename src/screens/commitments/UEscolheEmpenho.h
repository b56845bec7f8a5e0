#pragma once

// "Localização de Nota/Contrato": the treasury entry screen's invoice picker. The
// operator finds an invoice with an open balance (by its number, its commitment's
// number or the commitment's supplier) and charges the caller's row with it, or
// takes the charge off the row. The invoice list and the row belong to the caller.

#include <QDialog>

#include "data/contexto.h"
#include "kit/db/dataset.h"

class QLineEdit;
namespace kit {
class DataGrid;
}

class TFrmEscolheEmpenho : public QDialog {
    Q_OBJECT
public:
    enum Busca { PorNota, PorEmpenho, PorFornecedor };

    // notas: the caller's invoice list (its searches stay in it); linha: the row to
    // charge, in edit, or null when the caller's list is not open; descricao: the
    // row's description field, which gets the invoice's history cut to its size.
    TFrmEscolheEmpenho(Contexto& contexto, kit::DataSet& notas, kit::DataSet* linha,
                       const QString& descricao, QWidget* parent = nullptr,
                       const QString& digitado = {});

    // What the check for earlier payments of the chosen invoice ended in.
    enum class JaLancada { Nao, Continua, Recusada };

    // The whole choice for a row: the invoice list closed, the picker, then the check
    // for entries of the invoice on the given date; when the operator refuses, the
    // picker once more, with no check after it. True when the operator went on with
    // an invoice already paid that day and the row has a gross value (the caller then
    // moves on to the next field).
    // What the operator typed to open it starts the invoice-number box.
    static bool escolhe(Contexto& contexto, kit::DataSet& notas, kit::DataSet* linha,
                        const QString& descricao, const QVariant& data, QWidget* parent,
                        const QString& digitado = {});
    // Entries of the row's invoice on that date: the operator is asked whether to go
    // on; going on with no gross value takes the invoice off the row.
    static JaLancada confereJaLancada(Contexto& contexto, kit::DataSet& linha,
                                      const QVariant& data);

    QLineEdit* caixa(Busca busca) const { return caixas_[busca]; }
    kit::DataGrid* grade() const { return grade_; }

    // Reopens the list with the invoices whose number, commitment number or supplier
    // name starts with the box's text; an empty box searches nothing.
    void pesquisa(Busca busca);
    // "&OK": the current invoice charged to the row (one without commitment only when
    // the operator agrees), then close.
    void ok();
    // "&Remover": the row's charge cleared, then close.
    void remover();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool escreve(const QVariantMap& valores);

    Contexto& contexto_;
    kit::DataSet& notas_;
    kit::DataSet* linha_;
    QString descricao_;
    QLineEdit* caixas_[3] = {};
    kit::DataGrid* grade_ = nullptr;
};
