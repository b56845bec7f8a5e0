#pragma once

// The small windows of the commitment screen, on its data: the grid where a
// commitment's invoices are typed ("Cadastro de Notas/Contrato"), an invoice's pending
// note ("Pendência Nota/Contrato"), and the choosers of a contract or of a
// commitment when a number names more than one.

#include <QDialog>
#include <QVector>

#include "kit/ui/widgets/datagrid.h"

class Contexto;
class QLabel;

namespace kit {
class DataSet;
class EditGrid;
class MemoEdit;
}  // namespace kit

class TFrmCadNotaEmp : public QDialog {
    Q_OBJECT
public:
    // notas: the commitment's invoices (pending changes are written with the
    // commitment); empenho: the commitment being edited; locais: the localities.
    TFrmCadNotaEmp(Contexto& contexto, kit::DataSet& notas, kit::DataSet& empenho,
                   kit::DataSet& locais, QWidget* parent = nullptr);
    ~TFrmCadNotaEmp() override;

    kit::EditGrid* grade() const { return grid_; }

public slots:
    // Posts the row being typed, recomputes every invoice's balance and closes.
    void OK();
    // Removes the current invoice unless it was paid.
    void Remover();
    void Sair();
    void inserePendencia();
    void removePendencia();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void valoresIniciais(kit::DataSet& ds);

    Contexto& ctx_;
    kit::DataSet& notas_;
    kit::DataSet& empenho_;
    kit::EditGrid* grid_ = nullptr;
    bool brutoTravado_ = false;  // the current invoice is partly paid
};

class TFrmCadNotaPendencia : public QDialog {
    Q_OBJECT
public:
    TFrmCadNotaPendencia(kit::DataSet& notas, QWidget* parent = nullptr);
    kit::MemoEdit* caixa() const { return box_; }

    // Posts the invoice and closes (closing any other way does the same: the note typed
    // is kept).
    void done(int result) override;

private:
    kit::DataSet& notas_;
    kit::MemoEdit* box_ = nullptr;
};

// A list to choose one row from: a heading, a grid, OK and Cancelar (Esc).
class TFrmMostra : public QDialog {
    Q_OBJECT
public:
    TFrmMostra(kit::DataSet& lista, const QString& objectName, const QString& caption,
               const QString& heading, const QVector<kit::GridColumn>& columns,
               QWidget* parent = nullptr);
    kit::DataGrid* grade() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    kit::DataGrid* grid_ = nullptr;
};

// "Consulta de Contratos": the contracts of one number, or of the supplier.
class TFrmMostraContrato : public TFrmMostra {
    Q_OBJECT
public:
    explicit TFrmMostraContrato(kit::DataSet& contratos, QWidget* parent = nullptr);
};

// "Consulta de empenhos": the commitments of one number, or of the supplier.
class TFrmMostraEmpenho : public TFrmMostra {
    Q_OBJECT
public:
    explicit TFrmMostraEmpenho(kit::DataSet& empenhos, QWidget* parent = nullptr);
};
