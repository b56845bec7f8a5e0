#pragma once

// "Relatório de Controle de Empenhos/Contratos": the commitments of a period with their
// contracts, the payments made against the current one (a panel that opens on demand)
// and, from the list's menu, the invoices of a commitment and the details of an
// invoice.

#include <QDialog>
#include <QFrame>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"
#include "reports/URelatorio.h"

class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;

namespace kit {
class DataGrid;
struct GridColumn;
}  // namespace kit

// The payments panel under a report's list: a header that opens and closes it, its
// print button, and the payments (treasury entries) of the list's current document.
class PainelPagamentos : public QFrame {
    Q_OBJECT
public:
    struct Textos {
        QString fechado;  // the header while closed
        QString aberto;   // its beginning while open ("     Pagamentos do Empenho  Nº [ ")
        // The header names the current document while closed too.
        bool segueFechado = false;
    };
    PainelPagamentos(Contexto& contexto, const QString& sql, const QString& parametro,
                     QVector<kit::GridColumn> colunas, Textos textos, QWidget* parent);
    ~PainelPagamentos() override;

    kit::DataSet& lista() { return *pagamentos_; }
    QLabel* cabecalho() const { return cabecalho_; }
    QPushButton* imprimir() const { return imprimir_; }
    bool aberto() const { return aberto_; }
    // The current document changed: its code and number (null when there is none).
    void segue(const QVariant& chave, const QString& numero);
    // Opens or closes it, as a click on the header does.
    void alterna();

private:
    void carrega();

    Contexto& ctx_;
    QString parametro_;
    Textos textos_;
    std::unique_ptr<kit::DataSet> pagamentos_;
    QLabel* cabecalho_ = nullptr;
    QPushButton* imprimir_ = nullptr;
    kit::DataGrid* grade_ = nullptr;
    QVariant chave_;
    QString numero_;
    bool aberto_ = false;
};

class TFrmRelGeralEmpenho : public TFrmRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelGeralEmpenho(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmRelGeralEmpenho() override;

    // The option group: -1 none, 0 "NÃO PAGO  ", 1 "PAGO ", 2 "TODOS".
    void escolheTipo(int opcao);
    // The payments panel: opened or closed as a click on its header does.
    void alternaPagamentos() { painel_->alterna(); }
    bool pagamentosAbertos() const { return painel_->aberto(); }
    kit::DataSet& qry_Lancamentos() { return painel_->lista(); }
    QLabel* cabecalhoPagamentos() const { return painel_->cabecalho(); }
    QAction* visualizarNotas() const { return verNotas_; }
    void ImprimirPagamentos();
    // The invoices of the current commitment, in their window.
    void VisualizarNotas();

protected:
    QVector<Criterio> outrosCriterios() const override;
    std::unique_ptr<kit::report::Report> layout() override;

private:
    void atualizaAcoes();

    QButtonGroup* tipo_ = nullptr;
    PainelPagamentos* painel_ = nullptr;
    QAction* verNotas_ = nullptr;
};

// "Notas do Empenho": the invoices of one commitment, with their totals.
class TFrmRelGeralEmpMostraNotas : public QDialog {
    Q_OBJECT
public:
    TFrmRelGeralEmpMostraNotas(Contexto& contexto, const QVariant& cdEmpenho,
                               const QString& numEmpenho, QWidget* parent = nullptr);
    ~TFrmRelGeralEmpMostraNotas() override;

    kit::DataSet& qry_notas() { return *notas_; }
    kit::DataGrid* grade() const { return grade_; }
    QAction* maisInformacoes() const { return detalhes_; }
    QString total(const char* objectName) const;
    void ImprimirNotas();
    void MaisInformacoes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Contexto& ctx_;
    std::unique_ptr<kit::DataSet> notas_;
    kit::DataGrid* grade_ = nullptr;
    QAction* detalhes_ = nullptr;
};

// "Detalhes": one invoice with its commitment, contract and bidding data, read only.
class TFrmRelMostraDetalhesEmpenho : public QDialog {
    Q_OBJECT
public:
    // The invoice's code and its gross value (shown with one decimal, as the callers
    // have always given it).
    TFrmRelMostraDetalhesEmpenho(Contexto& contexto, const QVariant& cdNotas,
                                 const QVariant& valorBruto, QWidget* parent = nullptr);
    ~TFrmRelMostraDetalhesEmpenho() override;

    kit::DataSet& Tb_Empenho() { return *empenho_; }
    // What a box shows, by its field.
    QString campo(const QString& field) const;
    // Opens the window for an invoice, modally.
    static void mostra(Contexto& contexto, const QVariant& cdNotas, const QVariant& valorBruto,
                       QWidget* parent);
    // The item "Mais Informações Nota/Contrato ..." in a list's context menu, for its
    // current invoice (CDNOTAS, VALORBRUTO); enabled while the list has rows.
    static QAction* noMenu(kit::DataGrid* grade, Contexto& contexto, kit::DataSet& lista);

private:
    std::unique_ptr<kit::DataSet> empenho_;
    QHash<QString, QWidget*> caixas_;
};
