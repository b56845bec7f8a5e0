#pragma once

// "Relatório de Controle de Empenhos/Contratos": the commitments of a period with their
// contracts, the payments made against the current one (a panel that opens on demand)
// and, from the list's menu, the invoices of a commitment and the details of an
// invoice.

#include <QDialog>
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
}

class TFrmRelGeralEmpenho : public TFrmRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelGeralEmpenho(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmRelGeralEmpenho() override;

    // The option group: -1 none, 0 "NÃO PAGO  ", 1 "PAGO ", 2 "TODOS".
    void escolheTipo(int opcao);
    // The payments panel: opened or closed as a click on its header does.
    void alternaPagamentos();
    bool pagamentosAbertos() const { return aberto_; }
    kit::DataSet& qry_Lancamentos() { return *pagamentos_; }
    QLabel* cabecalhoPagamentos() const { return cabecalho_; }
    QAction* visualizarNotas() const { return verNotas_; }
    void ImprimirPagamentos();
    // The invoices of the current commitment, in their window.
    void VisualizarNotas();

protected:
    QVector<Criterio> outrosCriterios() const override;
    std::unique_ptr<kit::report::Report> layout() override;

private:
    void carregaPagamentos();
    void atualizaAcoes();

    std::unique_ptr<kit::DataSet> pagamentos_;
    QButtonGroup* tipo_ = nullptr;
    QFrame* painel_ = nullptr;
    QLabel* cabecalho_ = nullptr;
    QPushButton* imprimePagamentos_ = nullptr;
    kit::DataGrid* gradePagamentos_ = nullptr;
    QAction* verNotas_ = nullptr;
    bool aberto_ = false;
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

private:
    std::unique_ptr<kit::DataSet> empenho_;
    QHash<QString, QWidget*> caixas_;
};
