#pragma once

// The movements the bank itself makes on a resource's account: expenses (fees,
// charges), credits (interest, deposits) and transfers out of the account. The three
// screens are one: each writes plain treasury entries marked with its kind and lists
// only those; what sets them apart is the table of differences below.

#include <QWidget>
#include <memory>
#include <vector>

#include "data/contexto.h"
#include "kit/db/dataset.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace kit {
class DataGrid;
class DateEdit;
class FieldBinder;
class LookupCombo;
class MoneyEdit;
class TextEdit;
}  // namespace kit

class TFrmMovimentoBancario : public QWidget {
    Q_OBJECT
public:
    struct Tipo {
        const char* objectName;  // "FrmDespesaBancarias"
        const char* caption;     // window caption
        const char* titulo;      // the heading
        char tipoLanc;           // TIPOLANC written and listed
        char tipo;               // TIPO written ('D' debit, 'C' credit)
        // The activities offered ("B" bank expenses, "C" credits), and whether a new
        // entry takes the first of them.
        const char* marcaAtividade;
        bool atividadeNova;
        const char* rotuloValor;
        const char* rotuloRecurso;
        const char* colunaRecurso;  // the list's column of the resource
        // A search without date or resource still offers "Inserir".
        bool inserirSemBusca;
    };
    static const Tipo despesas;
    static const Tipo creditos;
    static const Tipo transferencias;

    TFrmMovimentoBancario(Contexto& contexto, const Tipo& tipo, QWidget* parent = nullptr);
    ~TFrmMovimentoBancario() override;

    const Tipo& tipo() const { return tipo_; }
    kit::DataSet& tb_lancamentoL() { return *lista_; }

    void Localizar();
    void Inserir();
    void Alterar();
    void Deletar();
    void Gravar();
    void Cancelar();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void monta();
    // Buttons, panel and search group in step with the list's state.
    void atualiza();
    bool busca();
    void perguntaGravar();

    Contexto& ctx_;
    const Tipo& tipo_;
    std::unique_ptr<kit::DataSet> recursos_;
    std::unique_ptr<kit::DataSet> atividades_;
    std::unique_ptr<kit::DataSet> lista_;
    kit::FieldBinder* binder_ = nullptr;
    QGroupBox* consulta_ = nullptr;
    kit::DateEdit* dataConsulta_ = nullptr;
    kit::LookupCombo* recursoConsulta_ = nullptr;
    QWidget* dados_ = nullptr;
    kit::LookupCombo* recurso_ = nullptr;
    kit::DateEdit* data_ = nullptr;
    kit::MoneyEdit* valor_ = nullptr;
    kit::TextEdit* historico_ = nullptr;
    kit::DataGrid* grade_ = nullptr;
    QPushButton* inserir_ = nullptr;
    QPushButton* alterar_ = nullptr;
    QPushButton* deletar_ = nullptr;
    QPushButton* gravar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    // What the last search offered.
    bool podeInserir_ = false;
    bool podeAlterar_ = false;
};

class TFrmDespesaBancarias : public TFrmMovimentoBancario {
    Q_OBJECT
public:
    explicit TFrmDespesaBancarias(Contexto& contexto, QWidget* parent = nullptr)
        : TFrmMovimentoBancario(contexto, despesas, parent) {}
};

class TFrmCreditoBancos : public TFrmMovimentoBancario {
    Q_OBJECT
public:
    explicit TFrmCreditoBancos(Contexto& contexto, QWidget* parent = nullptr)
        : TFrmMovimentoBancario(contexto, creditos, parent) {}
};

class TFrmTransferenciaBancos : public TFrmMovimentoBancario {
    Q_OBJECT
public:
    explicit TFrmTransferenciaBancos(Contexto& contexto, QWidget* parent = nullptr)
        : TFrmMovimentoBancario(contexto, transferencias, parent) {}
};
