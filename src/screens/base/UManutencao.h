#pragma once

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/ui/widgets/datagrid.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// The maintenance screen of a table: a consultation tab with a read-only grid and a
// "Cadastro" tab with the boxes of the current row, the navigator buttons, the keys
// F4 to F8, the code as the highest code plus one, and the guards against losing
// unsaved changes. A screen built on it states its data, fields, required field and
// deviations.
class TFrmManutencao : public QWidget {
    Q_OBJECT
public:
    enum class FieldKind {
        Text,
        TextKeepCase,
        Integer,
        Date,
        Money,
        Mask,
        Choice,
        Lookup,
        Picture,
        Memo,  // several lines of text
        Check  // a check box storing 'S' or 'N'
    };

    // The list a Lookup field chooses from.
    struct Lookup {
        QString sql;           // "SELECT * FROM ATIVIDADE ORDER BY NOME"
        QString keyField;      // its key, stored in the field
        QString displayField;  // what the box shows
        QString title;         // the selection dialog's caption
        QVector<kit::GridColumn> columns;
    };

    struct Field {
        Field(const char* label_, const char* column_, FieldKind kind_ = FieldKind::Text,
              const char* group_ = nullptr, bool sameLine_ = false)
            : label(QString::fromUtf8(label_)),
              column(QString::fromLatin1(column_)),
              kind(kind_),
              group(group_ ? QString::fromUtf8(group_) : QString()),
              sameLine(sameLine_) {}
        Field(const QString& label_, const QString& column_, FieldKind kind_ = FieldKind::Text)
            : label(label_), column(column_), kind(kind_) {}
        QString label;
        QString column;
        FieldKind kind = FieldKind::Text;
        QString group;                           // title of the box that holds it
        bool sameLine = false;                   // beside the previous field
        QString mask;                            // Mask
        QList<QPair<QString, QString>> choices;  // Choice: stored value, text shown
        Lookup lookup;                           // Lookup
        bool readOnly = false;                   // shown only: never typed into, no tab stop
        int clearable = -1;  // Lookup: Delete clears it (1) or not (0); -1: unless required
    };

    // A field of the main data set looked up in the list of a Lookup field (its name,
    // the main data set's key field, the Lookup field's column, the list's field shown).
    struct LookupField {
        QString name;
        QString keyField;
        QString listColumn;
        QString displayField;
    };

    struct Definition {
        QString objectName;  // "FrmCadRecurso"
        QString caption;     // window caption
        QString sql;         // the main data set
        QString codeColumn;  // key, MAXID + 1
        QString maxSql;      // the code query Qry_MAX
        QVector<kit::GridColumn> grid;
        QVector<Field> fields;  // in tab order
        QString requiredColumn;
        QString requiredList;  // passed to AvisoCamposObrigatorios
        QString deleteQuestion = QStringLiteral("Deseja realmente deletar o registro ???");
        bool consultation = true;  // false: only the Cadastro tab, no movement buttons
        QString cadastroCaption = QStringLiteral("Cadastro");  // the edit page ("Manutenção")
        QString codeProcedure;       // the code from this server procedure (CODIGO), not maxSql
        QString focusColumn;         // the box to type in first (default: the required one)
        bool gridEdits = false;      // Enter on the grid edits its row, as a double click
        bool consultaPadrao = true;  // Inserir and Sair on the consultation panel
        QVector<LookupField> lookupFields;
    };

    // The screen works on its own data set, or on one it is given (kept open).
    TFrmManutencao(Contexto& contexto, Definition definition, kit::DataSet* external = nullptr,
                   QWidget* parent = nullptr);
    ~TFrmManutencao() override;

    kit::DataSet& dataSet() { return *ds_; }
    const Definition& definition() const { return def_; }
    QWidget* editor(const QString& column) const { return editors_.value(column.toUpper()); }
    kit::EditState& estado() { return *state_; }
    // The consultation list (null when the screen has a list of its own).
    kit::DataGrid* grade() const { return grid_; }

    // The commands of the navigator, as the buttons and keys call them.
    void Inserir();
    void Alterar();
    void Deletar();
    void Gravar();
    void Cancelar();

    // Tab switching as the operator does it (with the guard).
    void mostraConsulta();
    void mostraCadastro();
    bool cadastroVisivel() const;

    // The dialog mode: a window of its own (shown through kit::showModal), only the
    // edit page, its caption at the left edge.
    void modoDialogo();
    bool emDialogo() const { return dialogo_; }
    // The dialog mode for a document another screen names but did not find: a new row
    // with that number and supplier, neither to be changed. Saving or cancelling
    // closes the window; then aceito() tells whether it was saved, codigoAceito() its
    // code.
    void abreComoDialogo(const QString& numeroColumn, const QString& numero,
                         const QVariant& fornecedor);
    bool aceito() const { return aceito_; }
    QVariant codigoAceito() const { return codigoAceito_; }

protected:
    // Runs after the confirmation of a delete, before the row is deleted.
    virtual void antesDeDeletar() {}
    // Defaults of a new row, after its code is set.
    virtual void valoresIniciais() {}
    // Extra checks before a save; false refuses it (the screen shows its message).
    virtual bool podeGravar() { return true; }
    // Values that are not in an edit box (a picture), written before the row is posted.
    virtual void gravaValoresExtras() {}
    // Refreshes what the screen shows beyond the edit boxes.
    virtual void mostraValoresExtras() {}
    // Runs before a delete is confirmed; false keeps the row without asking (the
    // screen says why).
    virtual bool podeConfirmarDelecao() { return true; }
    // Runs after the confirmation of a delete; false keeps the row (the screen says why).
    virtual bool podeDeletar() { return true; }
    // Runs when an edit has started.
    virtual void aposAlterar() {}
    // Writes the posted row (and whatever goes with it, in the same transaction);
    // false when it was not written (the operator was told).
    virtual bool aplicaGravacao();
    virtual void depoisDeGravar() {}
    virtual void depoisDeCancelar() {}
    // The window is closing (its closing was not refused).
    virtual void aoFechar() {}
    // The lists of the Lookup fields, by column.
    kit::DataSet* lista(const QString& column) const { return lookups_.value(column.toUpper()); }

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QFrame* consultaPanel() const { return consultaTop_; }
    // The consultation page's layout: what a screen adds below the grid.
    QVBoxLayout* consultaLayout() const { return consultaLayout_; }
    QWidget* dataPanel() const { return dataPanel_; }
    kit::FieldBinder& binder() { return *binder_; }
    // The group box of the data panel with this title.
    QWidget* grupo(const QString& title) const { return groupBoxes_.value(title); }
    // Puts a widget (a button) beside the box of a field.
    void poeAoLado(const QString& column, QWidget* widget);
    // A list of the consultation page that is the screen's own: browsed only; a double
    // click (and, with gridEdits, Enter) edits the current row of the main data set.
    void adicionaGradeConsulta(kit::DataGrid* grid);
    Contexto& contexto() { return ctx_; }
    // Loads the current row into the edit boxes.
    void mostraRegistro();

private:
    void buildLayout();
    QWidget* makeEditor(const Field& f);
    void insere();
    void altera();
    void deleta();
    void grava();
    void cancela();
    bool requiredEmpty() const;
    void cancelPending();
    // Leaving the edit page while a row is edited asks first; Yes cancels the edit.
    bool deixaCadastro();

    Contexto& ctx_;
    Definition def_;
    std::unique_ptr<kit::DataSet> own_;
    kit::DataSet* ds_;
    QTabWidget* pages_ = nullptr;
    QVBoxLayout* consultaLayout_ = nullptr;
    QHash<QString, QWidget*> groupBoxes_;
    QHash<QString, QHBoxLayout*> cells_;
    QWidget* txtConsulta_ = nullptr;
    QVector<QPointer<kit::DataGrid>> gradesConsulta_;
    bool dialogo_ = false;
    bool aceito_ = false;
    QVariant codigoAceito_;
    QWidget* consultaTab_ = nullptr;
    QWidget* cadastroTab_ = nullptr;
    QFrame* consultaTop_ = nullptr;
    QFrame* dataPanel_ = nullptr;
    kit::DataGrid* grid_ = nullptr;
    QHash<QString, QPushButton*> buttons_;
    QHash<QString, QWidget*> editors_;
    QHash<QString, kit::DataSet*> lookups_;
    std::vector<std::unique_ptr<kit::DataSet>> lookupLists_;
    kit::FieldBinder* binder_ = nullptr;
    kit::EditState* state_ = nullptr;
    bool changingTab_ = false;
};
