#pragma once

// The notices the users keep for themselves, and the contracts falling due.

#include <QDialog>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"
#include "screens/base/UManutencao.h"

namespace kit {
class DataGrid;
}

// "Manutenção de Avisos": notices with a date, a text and an optional amount, on the
// maintenance pattern, with the deletions of the list's menu.
class TFrmCadAviso : public TFrmManutencao {
    Q_OBJECT
public:
    explicit TFrmCadAviso(Contexto& contexto, QWidget* parent = nullptr);
    // Whether there is any notice (the login shows the screen only then).
    bool temAvisos();

    enum class Quais { Hoje, Antecedentes, Todos };
    // The deletions of the list's menu: asks, then deletes every matching notice in one
    // transaction.
    void apagaAvisos(Quais quais);

protected:
    void valoresIniciais() override;
    bool podeGravar() override;

private:
    void atualizaMenu();
    QList<QAction*> menu_;
};

// "Aviso de Contratos a Vencer": the contracts due within the warning days of GERAL
// from today, or overdue. Read once, when it is created.
class TFrmAvisoAtraso : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAvisoAtraso(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmAvisoAtraso() override;
    kit::DataSet& qry_relgeral1() { return *lista_; }
    // The date the list goes up to: today plus the warning days (none: today).
    QDate limite() const { return limite_; }
    // Shows the window (modally) only when some contract is listed; false when not.
    static bool mostraSeHouver(Contexto& contexto, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<kit::DataSet> lista_;
    kit::DataGrid* grade_ = nullptr;
    QDate limite_;
};
