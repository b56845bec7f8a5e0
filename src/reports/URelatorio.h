#pragma once

// The report screen every "TFrmRel…" is: a title, the choosers and the period, the
// button bar (Consultar, Imprimir, Localizar, the exports, Sair), the result list in a
// read-only grid and its totals. A screen states its query, choosers, columns, totals
// and texts, and its layout; the steps are written here once:
// - Consultar: the period and the screen's own parameters go to the query; the
//   choosers filter the rows in memory, so the grid, the totals and the printout see
//   the same rows; then the totals are counted from what is shown;
// - Imprimir: the layout filled from the screen's captions, in the print preview;
// - Localizar: a row of the result by its number;
// - the exports: the list as shown, as a spreadsheet or a CSV file.
// Nothing is written to the database.

#include <QWidget>
#include <functional>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"
#include "kit/report/report.h"
#include "kit/ui/widgets/datagrid.h"
#include "reports/UPadraoRelatorio.h"

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kit {
class DateEdit;
class LookupCombo;
}  // namespace kit

class TFrmRelatorio : public QWidget {
    Q_OBJECT
public:
    // A chooser of a resource, an activity or a supplier.
    struct Escolha {
        QString objectName;  // "edit_recurso"
        QString painel;      // its panel, "Pn_recurso"
        QString rotulo;      // "RECURSO"
        QString tabela;      // the list: every row of the table, by name
        QString chave;       // "CDRECURSO": the chosen value, and the field of the result
        QString dialogo;     // the selection dialog's caption
        QVector<kit::GridColumn> colunas;
        // How the filter reads with the chosen code ("CDRECURSO = %1"); empty: the
        // chooser does not filter the rows (the screen uses it otherwise).
        QString fragmento;
        QString legenda;       // printed before the chosen name (" RECURSO: ")
        bool limpavel = true;  // Delete clears it
    };
    // A count or a sum under the grid.
    struct Total {
        QString grupo;       // the group box's caption ("Crédito")
        QString legenda;     // "QUANT.:", "TOTAL:"
        QString objectName;  // "Lb_QNT"
        QString soma;        // the money field summed; empty: the rows are counted
        // The rows it takes (the data set and a visible row); null: all.
        std::function<bool(const kit::DataSet&, int)> conta;
    };
    struct Definicao {
        QString objectName;
        QString caption;
        QString titulo;  // PN_TITULO
        QString sql;     // with :PDTINI and :PDTFIN
        QVector<Escolha> escolhas;
        // The order in which the choosers' criteria are joined (their objectNames); by
        // default the order they are shown in.
        QStringList ordemFiltro;
        QVector<kit::GridColumn> colunas;
        QVector<Total> totais;
        // "L&ocalizar": the key field, the prompt and the not-found message; no key, no
        // button.
        QString chaveLocalizar, promptLocalizar, naoLocalizado;
        QString grupoEscolhas = QStringLiteral("DADOS DE PESQUISA");
        QString nomeDocumento = QStringLiteral("Relatorio");
    };

    TFrmRelatorio(Contexto& contexto, Definicao definicao, QWidget* parent = nullptr);
    ~TFrmRelatorio() override;

    kit::DataSet& qry_relgeral1() { return *lista_; }
    kit::LookupCombo* escolha(const QString& objectName) const;
    kit::DateEdit* dataInicial() const { return dataInicial_; }
    kit::DateEdit* dataFinal() const { return dataFinal_; }
    kit::DataGrid* grade() const { return grade_; }
    QLabel* titulo() const { return titulo_; }
    QLabel* total(const QString& objectName) const;
    // The filter of the last query as text, as it was applied ("CDATIVIDADE= 3 AND
    // CDFORNECEDOR = '7'"); empty when every row of the period passed.
    const QString& expressaoFiltro() const { return expressao_; }

    void Consultar();
    void Imprimir();
    void Localizar();
    void ExportarPlanilha();
    void ExportarCsv();

protected:
    // What must be filled before a query (the dates, by default); false when the
    // operator was told.
    virtual bool podeConsultar();
    // A criterion of the screen's own beyond the choosers (a paid/unpaid choice): its
    // text in the filter expression and the rows it lets through, read from the data.
    struct Criterio {
        QString texto;
        std::function<bool(const kit::DataSet&)> aceita;
    };
    virtual QVector<Criterio> outrosCriterios() const { return {}; }
    // Parameters of the query beyond the period.
    virtual void parametros(kit::DataSet& lista) { Q_UNUSED(lista); }
    // After the query and the totals.
    virtual void depoisDaConsulta() {}
    // Before a print looks at the list (a list that prints only its selected rows).
    virtual void antesDeImprimir(kit::DataSet& lista) { Q_UNUSED(lista); }
    // The operator came back to the screen (the focus came into it from elsewhere).
    virtual void ativada() {}
    // A group of exclusive options in the row of the filters, none chosen at first;
    // escolheOpcao(-1) clears it.
    QButtonGroup* grupoDeOpcoes(const QString& objectName, const QStringList& textos);
    static void escolheOpcao(QButtonGroup* grupo, int opcao);
    // A command of the screen's own in the button bar, above "Sair".
    QPushButton* adicionaBotao(const char* nome, const QString& texto, const QString& dica = {});
    // The layout, filled from what the screen shows.
    virtual std::unique_ptr<kit::report::Report> layout() = 0;

    Contexto& contexto() { return ctx_; }
    const Definicao& definicao() const { return def_; }
    DadosEmpresa empresa() const;
    // What the last query was made with, as the screen showed it then; the layouts and
    // the exports print these, whatever the boxes show since:
    // - a chooser's line: its legend and name, or empty when it showed nothing (or the
    //   mode had switched it off);
    QString linhaFiltro(const QString& objectName) const;
    // - a chooser's chosen code;
    QVariant valorConsultado(const QString& objectName) const;
    // - the title.
    const QString& tituloConsultado() const { return consultado_.titulo; }
    QString textoTotal(const QString& objectName) const;
    QWidget* painel(const QString& objectName) const;
    kit::DataSet* listaEscolha(const QString& objectName) const;
    // Where a screen adds boxes of its own: the row of the choosers and the dates,
    // and the row of the totals.
    QHBoxLayout* linhaFiltros() const { return filtros_; }
    QHBoxLayout* linhaTotais() const { return totais_; }
    // The period of the last query as it was typed (and as the layouts print it).
    const QString& textoInicial() const { return consultado_.inicial; }
    const QString& textoFinal() const { return consultado_.final_; }
    // Counts and sums the rows shown into the totals labels.
    void totaliza();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void monta();
    bool abreLista();

    Contexto& ctx_;
    Definicao def_;
    std::unique_ptr<kit::DataSet> lista_;
    std::vector<std::unique_ptr<kit::DataSet>> listas_;
    QHash<QString, kit::LookupCombo*> escolhas_;
    QHash<QString, QWidget*> paineis_;
    QHash<QString, QLabel*> rotulosTotais_;
    QLabel* titulo_ = nullptr;
    kit::DateEdit* dataInicial_ = nullptr;
    kit::DateEdit* dataFinal_ = nullptr;
    kit::DataGrid* grade_ = nullptr;
    QHBoxLayout* filtros_ = nullptr;
    QHBoxLayout* totais_ = nullptr;
    QWidget* botoes_ = nullptr;
    QString expressao_;
    bool consultando_ = false;
    struct Consultado {
        QString titulo, inicial, final_;
        QHash<QString, QString> linhas;
        QHash<QString, QVariant> valores;
    } consultado_;
};

// Finds a number in a result list, asked for in the box "Localizar": the first row
// whose field holds exactly what was typed becomes the current one and the grid takes
// the focus; otherwise the operator is told (an empty list: to run a query first).
void LocalizaNaConsulta(kit::DataSet& lista, const QString& campo, const QString& prompt,
                        const QString& naoLocalizado, QWidget* grade);
