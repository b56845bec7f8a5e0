#pragma once

// The dispatch lists: the documents of a period at one place, those marked "S" in the
// column "ENVIAR" printed on the transmittal list that travels with the papers and
// moved ("Enviar") in one transaction; and the read-only list of invoices with a
// pending note. The selection marks live only in the screen's list.

#include "reports/URelatorio.h"

class QLabel;

namespace kit {
class LookupCombo;
}

class TFrmRelListagem : public TFrmRelatorio {
    Q_OBJECT
public:
    // What "Enviar" writes for each selected row, all of it in one transaction.
    struct Envio {
        QString chave;     // the row's key field ("CDNOTAS")
        QString sql;       // the update, with :CHAVE, and :PCDUSUARIO / :PCDLOCAL as used
        QString pergunta;  // "Deseja Enviar os itens selecionados?"
        QString movido;    // said when a row was moved elsewhere meanwhile (%1: its number)
        QString numero;    // the field that names the row in that message
    };

    TFrmRelListagem(Contexto& contexto, Definicao definicao, Envio envio,
                    QWidget* parent = nullptr);

    // The mark of the current row: "S" (in the batch) or "N".
    void marca(const QString& valor);
    void alternaMarca();
    void Enviar();
    QLabel* legenda() const { return legenda_; }

protected:
    void antesDeImprimir(kit::DataSet& lista) override;
    // Back on the screen: a list a print left filtered shows all its rows again.
    void ativada() override;
    // The destination of a move (the commitments list's chooser); null: the update's own.
    virtual QVariant destino() const { return {}; }
    virtual bool podeEnviar() { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void soSelecionados(kit::DataSet& lista);

    Envio envio_;
    QLabel* legenda_ = nullptr;
};

// "Relação de Notas a Enviar para a Contabilidade": from the internal control (3) to 2.
class TFrmRelGeralEmpListagem : public TFrmRelListagem {
    Q_OBJECT
public:
    explicit TFrmRelGeralEmpListagem(Contexto& contexto, QWidget* parent = nullptr);

protected:
    std::unique_ptr<kit::report::Report> layout() override;
};

// "Relação de Empenhos": between accounting and treasury, in the direction the menu set
// ("Cont": 2 → 1, "Tes": 1 → 4).
class TFrmRelGeralEmpListagemContab_Tes : public TFrmRelListagem {
    Q_OBJECT
public:
    explicit TFrmRelGeralEmpListagemContab_Tes(Contexto& contexto, QWidget* parent = nullptr);
    kit::LookupCombo* origem() const { return origem_; }
    kit::LookupCombo* destinoEscolhido() const { return destino_; }
    bool paraContabilidade() const { return tes_; }

protected:
    bool podeConsultar() override;
    void parametros(kit::DataSet& lista) override;
    QVariant destino() const override;
    bool podeEnviar() override;
    std::unique_ptr<kit::report::Report> layout() override;

private:
    std::unique_ptr<kit::DataSet> locais_;
    kit::LookupCombo* origem_ = nullptr;
    kit::LookupCombo* destino_ = nullptr;
    bool tes_ = false;
};

// "Relação de Contratos a Enviar para a Contabilidade": contracts not yet sent are
// marked sent ("E").
class TFrmRelGeralEmpListagemContrato : public TFrmRelListagem {
    Q_OBJECT
public:
    explicit TFrmRelGeralEmpListagemContrato(Contexto& contexto, QWidget* parent = nullptr);

protected:
    std::unique_ptr<kit::report::Report> layout() override;
};

// "Relação de Notas com Pendências": every invoice with a pending note, read again each
// time the list is shown.
class TFrmRelGeralEmpPendencias : public TFrmRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelGeralEmpPendencias(Contexto& contexto, QWidget* parent = nullptr);
    void Atualizar();

protected:
    bool podeConsultar() override { return true; }
    std::unique_ptr<kit::report::Report> layout() override;
    void ativada() override { Atualizar(); }
};
