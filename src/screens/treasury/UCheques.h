#pragma once

// The "Impressão de Cheque" page of the treasury entry screen: the cheque schedule
// of a date and/or a resource, typed in a grid, totalled, printed (faces, backs,
// copies, receipts), deleted, and launched as treasury entries.

#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/contexto.h"
#include "kit/core/money.h"
#include "kit/db/dataset.h"
#include "printing/UImpCheque.h"

class ImpressaoCheques;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class TFrmCadLancamento;
class TFrmEscolhe;

namespace kit {
class DateEdit;
class EditGrid;
class LookupCombo;
}  // namespace kit

class PaginaCheques : public QWidget {
    Q_OBJECT
public:
    // The grid's columns, in order.
    enum Coluna {
        Marcar = 0,
        NumNota,
        ValorBruto,
        ValorIss,
        ValorIrpf,
        ValorCheque,
        NumCheque,
        Nominal,
        Atividade,
        Recurso,
        DtVenc,
        Impresso,
        DtLancamento,
        Historico,
        Conta,
        NumColunas
    };

    PaginaCheques(Contexto& contexto, TFrmCadLancamento& tela, QWidget* parent = nullptr);
    ~PaginaCheques() override;

    kit::DataSet& tb_Cheque() { return *tb_Cheque_; }
    kit::EditGrid* grade() const { return grid_; }
    kit::DateEdit* dataBox() const { return data_; }
    kit::LookupCombo* recursoBox() const { return recurso_; }

    // True while a new cheque row is being inserted.
    bool inserindo() const;

    // "Localizar": reopens the list with the date and/or the resource of the boxes.
    void Localizar();
    // "Totalizar": recounts when both the date and the resource are given.
    void Totalizar();
    void ApagarEsteCheque();
    void ApagarMarcados();
    void LancarMarcados();
    void LancarEsteCheque();

    // Printing, straight to the printer. The bank buttons print the face of every
    // marked cheque not yet printed that has a date; the menu's items the current
    // cheque's face. A face the printer took marks its cheque printed and unmarked,
    // with its rows of the register of printed cheques, in one transaction.
    void ImprimirMarcados(ModeloCheque modelo);
    void ImprimirEsteCheque(ModeloCheque modelo);
    void ImprimirVerso();
    // Copies and receipts change nothing: the batches cover every marked cheque.
    void ImprimirCopias();
    void ImprimirEstaCopia();
    void ImprimirRecibos();
    void ImprimirEsteRecibo();
    // The register of printed cheques, and the printers' adjustment of the forms.
    void ChequesImpressos();
    void AjusteImpressao();

    struct Grupo {
        int quantidade = 0;
        kit::Money valor;
    };
    // The totals last computed: all rows, the printed ones, the launched ones.
    Grupo total() const { return total_; }
    Grupo impresso() const { return impresso_; }
    Grupo lancado() const { return lancado_; }

    // Enter in the grid (the window sees it first); false when the page leaves the
    // key to the window.
    bool teclaEnter();
    // Posts the row being typed (the window is closing); false when it was refused.
    bool gravaLinha();
    // Fills the context menu of the grid.
    void montaMenu(QMenu& menu);

    // Instead of showing a picker modally (tests answer it here).
    std::function<void(TFrmEscolhe&)> pickerHook;
    // Instead of showing the register or the adjustment window modally.
    std::function<void(QDialog&)> dialogHook;

private:
    void buildPage();
    void calculaTotais();
    void mostraTotais();
    void novaLinha(kit::DataSet& ds);
    bool podeInserir();
    void antesDeGravar(kit::DataSet& ds);
    void depoisDeGravar(kit::DataSet& ds);
    // The rules a posted row goes through: a negative value deletes it with a word,
    // an untouched one (no value, history or payee) goes away.
    void regrasAposGravar(kit::DataSet& ds);
    // Applies the list's changes, with extra in the same transaction; false when they
    // were not written (the operator was told).
    bool aplica(const std::function<void(fb::Transaction&)>& extra = {});
    // Posts the row being typed; false when it was refused or went away when posted
    // (so the current row is no longer the one the operator was on).
    bool gravaLinhaAtual();
    // The cheques of the list that pass the test, from the first row.
    QVector<DadosCheque> cheques(const std::function<bool(int row)>& passa) const;
    QVector<DadosCheque> marcados() const;  // ACAO 'S'
    DadosCheque chequeAtual() const;
    // Marks the cheques printed (IMPRESSO 'S', ACAO 'N'), through the rules of a
    // posted row, and writes them with the register rows of the print.
    void marcaImpressos(const QVector<DadosCheque>& impressos, ImpressaoCheques& impressao);
    void mostraDialogo(QDialog& d);
    void recalculaValor();
    void abreSeletor(int coluna);
    // Space in the invoice column: the invoice picker for the row.
    void escolheNota();
    void saiuDaGrade(QWidget* old, QWidget* now);

    // The invoice test of one cheque row: the invoice missing, and its balance.
    struct Teste {
        bool notaFaltando = false;
        kit::Money saldo;
        bool passa = false;
    };
    class ConsultaNota;
    QString mensagemSaldo(const QVariantMap& cheque, kit::Money saldo) const;
    QVariantMap linha(int row) const;
    // Writes the entries, the invoice marks, the history rows and the cheque
    // deletions of one launch in one transaction, then reads the list again.
    void lanca(const QVector<QVariantMap>& cheques, bool umSo);

    Contexto& ctx_;
    TFrmCadLancamento& tela_;
    std::unique_ptr<kit::DataSet> tb_Cheque_;
    kit::EditGrid* grid_ = nullptr;
    kit::DateEdit* data_ = nullptr;
    kit::LookupCombo* recurso_ = nullptr;
    QLabel* totalQtd_ = nullptr;
    QLabel* totalValor_ = nullptr;
    QLabel* impressoQtd_ = nullptr;
    QLabel* impressoValor_ = nullptr;
    Grupo total_, impresso_, lancado_;
    // The cheque number of the row the cursor left last, and of the current row.
    QVariant numLembrado_;
    QVariant numAtual_;
    bool aplicando_ = false;
    bool aplicou_ = true;  // whether the last apply wrote the list's changes
};
