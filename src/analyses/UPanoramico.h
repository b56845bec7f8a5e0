#pragma once

// The comparative analyses: the treasury entries of a period summed by month and by
// activity, resource or supplier in a pivot table the operator arranges, prints and
// exports (a spreadsheet, or an HTML page with the bar chart). The six screens are
// one: a row of the family table says what each reads, requires and shows first.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"
#include "kit/pivot/chart.h"
#include "kit/pivot/export.h"
#include "kit/pivot/pivotwidget.h"

class QFrame;
class QPushButton;

namespace kit {
class DateEdit;
class LookupCombo;
}  // namespace kit

class TFrmPanoramico : public QWidget {
    Q_OBJECT
public:
    enum class Tela {
        Analitico,        // Tfrm_relPanoramico
        Receitas,         // Tfrm_relPanoramico_Receitas
        Recurso,          // Tfrm_relPanoramicoRecurso (and its general mode)
        RecursoReceitas,  // Tfrm_relPanoramicoRecurso_C
        Atividade,        // TFrm_RelPanoramicoAtividade
        Fornecedor,       // TFrm_relPanoramicoFornecedor
    };
    // What the entries are summed by.
    enum class Campo { Atividade, Recurso, Fornecedor, Mes };
    struct Dimensao {
        Campo campo;
        QString alias, nome, vazio;
        bool ordenada;
    };
    // The chooser of the code a screen filters by.
    enum class Filtro { Nenhum, Recurso, Atividade, Fornecedor };
    struct Familia {
        QString classe;
        QString caption;
        int ajuda;         // the help topic
        QString sql;       // the entries of the period (and of the chosen code)
        QString sqlGeral;  // without a chosen code (the expense-per-resource screen)
        Filtro filtro;
        QString parametro;  // the code's parameter
        bool obrigatorio;   // the code must be chosen
        QString mensagem;   // what a search without its inputs says
        QVector<Dimensao> dimensoes;
        QVector<int> linhas, colunas;  // the initial map, by position in dimensoes
        kit::pivot::ChartAxis eixo;
        int larguraFixa;  // the line headers' width
    };
    static const Familia& familia(Tela tela);

    TFrmPanoramico(Contexto& contexto, Tela tela, QWidget* parent = nullptr);
    ~TFrmPanoramico() override;

    // The general mode of the expense-per-resource screen: every resource, no chooser.
    void modoGeral(bool geral);
    bool emModoGeral() const { return geral_; }

    void Buscar();
    void GerarExcel();
    void GerarHtml();
    void Imprimir();

    kit::DateEdit* edit_inicial() const { return inicial_; }
    kit::DateEdit* edit_final() const { return final_; }
    kit::LookupCombo* escolha() const { return escolha_; }
    QWidget* PN_RECURSO() const { return painelEscolha_; }
    kit::pivot::PivotWidget* PivotCube1() const { return pivot_; }
    kit::pivot::Chart* PivotChart1() const { return chart_; }
    // How many entries the last search read.
    qsizetype fatos() const { return fatos_; }

    // Opens a written file with the desktop's program for it; false when there is none.
    static bool abreNoDesktop(const QString& path);
    // What the exports open their files with (abreNoDesktop); tests put their own here.
    static std::function<bool(const QString& path)> abridor;
    // How many rows are read between two looks at the progress (and at Cancel).
    static int passoLeitura;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closed while a search reads: the reading stops first.
    void closeEvent(QCloseEvent* event) override;

private:
    void monta();
    bool confereEntradas();
    QString rotuloEscolha() const;
    // The table as the exports take it, with what the search was made with.
    kit::pivot::Sheet planilha() const;
    QString nomeArquivo() const;
    // The entries of the period as facts; false when the operator cancelled or the
    // database refused (the operator was told).
    bool leFatos(kit::pivot::FactTable& fatos);
    QString pastaExportacao() const;
    void lembraPasta(const QString& arquivo);
    std::optional<QString> perguntaArquivo(const QString& titulo, const QString& nome,
                                           const QString& filtro);

    Contexto& ctx_;
    Tela tela_;
    const Familia& fam_;
    bool geral_ = false;
    bool buscando_ = false;
    bool fechando_ = false;
    qsizetype fatos_ = 0;
    QStringList consultado_;               // the period and the choice of the last search
    std::unique_ptr<kit::DataSet> lista_;  // the chooser's list
    kit::DateEdit* inicial_ = nullptr;
    kit::DateEdit* final_ = nullptr;
    kit::LookupCombo* escolha_ = nullptr;
    QWidget* painelEscolha_ = nullptr;
    QPushButton* buscar_ = nullptr;
    kit::pivot::PivotWidget* pivot_ = nullptr;
    kit::pivot::Chart* chart_ = nullptr;
};
