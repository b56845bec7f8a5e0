/*
 * Shows resource balances in one of two read-only lists, then prints or exports them. The
 * constructor builds both data sets, the resource chooser, the two date boxes and a stack of two
 * grids; the checkbox decides which inputs count. Buscar checks the inputs, rebinds and reopens
 * the list for the mode, brings its grid to the front and records the texts it searched with.
 * Imprimir picks its list by the checkbox's current state and prints those recorded texts. Both
 * exports take the list whose grid is on top.
 */
#include "reports/URelConsultaSaldoRecurso.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/report/printservice.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"
#include "reports/UExporta.h"
#include "reports/UImpLancamentos.h"

namespace {

// Both grids and both exports share this column set, so an exported file has the same fields and
// headers as the grid. A fresh vector is built on each call.
QVector<kit::GridColumn> colunas() {
    const QString dinheiro = QStringLiteral(",0.00");
    return {kit::GridColumn("NOME", "RECURSO", 15),
            kit::GridColumn("NUMCONTA", "Nº CONTA", 8),
            kit::GridColumn("DTSALDO", "DATA", 11),
            kit::GridColumn("TOTCREDITO", "CRÉDITO", 15).asMoney(dinheiro),
            kit::GridColumn("TOTDEBITO", "DÉBITO", 15).asMoney(dinheiro),
            kit::GridColumn("SALDOATUAL", "SALDO TOTAL", 16).asMoney(dinheiro)};
}

// Message shown when Imprimir finds no rows in its list.
QString semItens() {
    return QStringLiteral("Não Existe Itens para Impressão !");
}

}  // namespace

TFrmRelConsultaSaldoRecurso::TFrmRelConsultaSaldoRecurso(Contexto& contexto, QWidget* parent)
    : QWidget(parent), ctx_(contexto) {
    aparencia::tela(this, QStringLiteral("FrmRelConsultaSaldoRecurso"),
                    QStringLiteral("Saldo de Recursos"));
    kit::Database* db = &ctx_.DB_ZEL();
    // List behind the resource chooser: every resource, ordered by name.
    recursos_ = aparencia::lista(ctx_, QStringLiteral("tb_RECURSO_SALDO"),
                                 QStringLiteral("SELECT * FROM RECURSO ORDER BY NOME ASC"));
    umRecurso_ = std::make_unique<kit::DataSet>(db);
    umRecurso_->setObjectName(QStringLiteral("Tb_Saldo"));
    // Returns the chosen resource's rows dated from pDATAINICIAL to pDATAFINAL. Through the OR
    // branch it also returns that resource's latest balance dated on or before pDATAFINAL1, so a
    // period with no rows of its own still shows the last balance before it. Each resource
    // placeholder appears only once in the text, which is why Buscar binds the same key to three
    // names.
    umRecurso_->setSql(QStringLiteral(
        "SELECT R.NOME, S.DTSALDO, S.TOTCREDITO, S.TOTDEBITO, S.SALDOATUAL,R.NUMCONTA FROM "
        "RECURSO R, SALDOCAIXA S WHERE (R.CDRECURSO = S.CDRECURSO AND S.CDRECURSO = :pRECURSO "
        "AND DTSALDO >= :pDATAINICIAL AND DTSALDO <= :pDATAFINAL ) OR (DtSaldo = (select "
        "max(DtSaldo) from SaldoCaixa s, recurso r where DtSaldo <= :pDATAFINAL1 and "
        "s.cdrecurso =:pRECURSO1 and r.cdrecurso = s.cdrecurso) and s.cdrecurso =:pRECURSO2 and "
        "r.cdrecurso = s.cdrecurso ) ORDER BY S.DTSALDO ASC"));
    todosRecursos_ = std::make_unique<kit::DataSet>(db);
    todosRecursos_->setObjectName(QStringLiteral("TB_saldoTodos"));
    // For each resource, returns the row at its latest balance date on or before pDATA, found by a
    // subquery correlated on the resource code. A resource with no balance by that date is not
    // listed.
    todosRecursos_->setSql(QStringLiteral(
        "SELECT r.nome,s.SaldoAtual,s.dtsaldo,s.totcredito,s.totdebito,R.NUMCONTA from "
        "Saldocaixa s, recurso r where DtSaldo = (select max(DtSaldo) from SaldoCaixa s where "
        "DtSaldo <= :pDATA and r.cdrecurso = s.cdrecurso) and r.cdrecurso = s.cdrecurso order "
        "by r.nome asc"));

    auto* root = new QVBoxLayout(this);
    auto* titulo = aparencia::titulo(this, QStringLiteral("Saldo de Recursos"));
    root->addWidget(titulo);

    auto* topo = new QHBoxLayout;
    auto* gr = new QGroupBox(QStringLiteral("RECURSO"), this);
    aparencia::grupo(gr);
    auto* grl = new QVBoxLayout(gr);
    // Chooser keyed by CDRECURSO and showing NOME; its value is the key Buscar binds.
    recurso_ = new kit::LookupCombo(recursos_.get(), QStringLiteral("CDRECURSO"),
                                    QStringLiteral("NOME"), gr);
    recurso_->setObjectName(QStringLiteral("LKP_RecursoSALDO"));
    recurso_->setDialogTitle(QStringLiteral("Escolha o Recurso"));
    recurso_->setDialogColumns(
        {kit::GridColumn("NOME", "RECURSO", 40), kit::GridColumn("NUMCONTA", "Nº CONTA", 10)});
    recurso_->setClearable(false);
    recurso_->setOpensOnEntry(true);
    recurso_->setMinimumWidth(320);
    recurso_->setAccessibleName(QStringLiteral("RECURSO"));
    todos_ = new QCheckBox(QStringLiteral("TODOS RECURSOS"), gr);
    todos_->setObjectName(QStringLiteral("CBoxTRecurso"));
    grl->addWidget(recurso_);
    grl->addWidget(todos_);
    grl->addStretch();
    topo->addWidget(gr, 2);
    auto* gd = new QGroupBox(QStringLiteral("DATAS"), this);
    aparencia::grupo(gd);
    auto* gdl = new QGridLayout(gd);
    inicial_ = new kit::DateEdit(gd);
    inicial_->setObjectName(QStringLiteral("Edit_dataINICIAL_SALDO"));
    final_ = new kit::DateEdit(gd);
    final_->setObjectName(QStringLiteral("Edit_dataFINAL_SALDO"));
    rotuloInicial_ = new QLabel(QStringLiteral("INICIAL"), gd);
    rotuloInicial_->setObjectName(QStringLiteral("LB_dataINICIAL_SALDO"));
    auto* rotuloFinal = new QLabel(QStringLiteral("FINAL"), gd);
    kit::FieldBinder::label(rotuloInicial_, inicial_);
    kit::FieldBinder::label(rotuloFinal, final_);
    gdl->addWidget(rotuloInicial_, 0, 0);
    gdl->addWidget(inicial_, 1, 0);
    gdl->addWidget(rotuloFinal, 0, 1);
    gdl->addWidget(final_, 1, 1);
    gdl->setRowStretch(2, 1);
    topo->addWidget(gd);
    auto* botoes = new QVBoxLayout;
    // Makes a command button, connects its click to a member action and adds it to the button
    // column. It captures botoes by reference, so it is used only inside the constructor.
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica,
                           void (TFrmRelConsultaSaldoRecurso::*acao)()) {
        QPushButton* b = kit::commandButton(this, nome, texto, dica);
        connect(b, &QPushButton::clicked, this, acao);
        botoes->addWidget(b);
    };
    botao("Buscar", QStringLiteral("Buscar"), QStringLiteral("Busca os saldos"),
          &TFrmRelConsultaSaldoRecurso::Buscar);
    botao("Imprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprime os saldos"),
          &TFrmRelConsultaSaldoRecurso::Imprimir);
    botao("ExportarPlanilha", QStringLiteral("Excel"),
          QStringLiteral("Grava os saldos numa planilha (.xlsx)"),
          &TFrmRelConsultaSaldoRecurso::ExportarPlanilha);
    botao("ExportarCsv", QStringLiteral("CSV"), QStringLiteral("Grava os saldos num arquivo .csv"),
          &TFrmRelConsultaSaldoRecurso::ExportarCsv);
    QPushButton* sair = kit::commandButton(this, "Abandonar", QStringLiteral("Sair"),
                                           QStringLiteral("Fecha esta janela de cadastro"));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    botoes->addWidget(sair);
    botoes->addStretch();
    topo->addLayout(botoes);
    topo->addStretch();
    root->addLayout(topo);

    auto* resultado = new QGroupBox(QStringLiteral("Resultado"), this);
    aparencia::grupo(resultado);
    auto* rl = new QVBoxLayout(resultado);
    grades_ = new QStackedWidget(resultado);
    // Both grids sit in one stack. gradeUm_ is added first, so it is on top until a search
    // switches the stack.
    gradeUm_ = new kit::DataGrid(umRecurso_.get(), colunas(), grades_);
    gradeUm_->setObjectName(QStringLiteral("DBGrid_Saldo"));
    gradeTodos_ = new kit::DataGrid(todosRecursos_.get(), colunas(), grades_);
    gradeTodos_->setObjectName(QStringLiteral("DBGrid_SaldoTodos"));
    for (kit::DataGrid* g : {gradeUm_, gradeTodos_}) {
        g->setReportLook();
        // The names take the width the figures leave.
        g->horizontalHeader()->setStretchLastSection(false);
        g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        g->setAccessibleName(QStringLiteral("Resultado"));
        grades_->addWidget(g);
    }
    rl->addWidget(grades_);
    root->addWidget(resultado, 1);

    // Connected before the explicit call below; that call sets up the unchecked state before any
    // toggle happens.
    connect(todos_, &QCheckBox::toggled, this, &TFrmRelConsultaSaldoRecurso::alternaTodos);
    alternaTodos();
    recurso_->setFocus();
}

TFrmRelConsultaSaldoRecurso::~TFrmRelConsultaSaldoRecurso() {
    // Members are destroyed before the QWidget base deletes its children. Without this line the
    // grids would outlive the data sets they display. Deleting the stack first removes both grids
    // while their lists still exist.
    delete grades_;  // the grids before their lists
}

kit::DataGrid* TFrmRelConsultaSaldoRecurso::grade() const {
    // The stack holds only the two grids, so the cast returns whichever one is on top.
    return qobject_cast<kit::DataGrid*>(grades_->currentWidget());
}

kit::DataSet* TFrmRelConsultaSaldoRecurso::listaMostrada() const {
    // Exports follow the grid on top, which is the one set by the last search that got past
    // validation. They do not follow the checkbox's current state.
    return grades_->currentWidget() == gradeTodos_ ? todosRecursos_.get() : umRecurso_.get();
}

void TFrmRelConsultaSaldoRecurso::alternaTodos() {
    // When the box is checked, only one date counts. The chooser and the final date are disabled,
    // the final box takes the form background, and the start label reads DATA.
    const bool tudo = todos_->isChecked();
    recurso_->setEnabled(!tudo);
    final_->setEnabled(!tudo);
    QPalette p = final_->palette();
    p.setColor(QPalette::Base, tudo ? aparencia::kFundo : QColor(Qt::white));
    final_->setPalette(p);
    rotuloInicial_->setText(tudo ? QStringLiteral("DATA") : QStringLiteral("INICIAL"));
    // Called again after the label text changes, in the same way the constructor calls it after
    // creating each label.
    kit::FieldBinder::label(rotuloInicial_, inicial_);
}

void TFrmRelConsultaSaldoRecurso::Buscar() {
    const bool tudo = todos_->isChecked();
    // The all-resources mode needs only the start date; the single mode needs a resource and both
    // dates.
    const bool falta = tudo
                           ? inicial_->isEmpty()
                           : recurso_->value().isNull() || inicial_->isEmpty() || final_->isEmpty();
    if (falta) {
        kit::messages().information(QStringLiteral("Digite as datas e o recurso!"));
        // Focus goes to the first field the mode needs. The cast gives both branches of the
        // conditional one pointer type.
        kit::EditState::placeFocus(this, tudo ? static_cast<QWidget*>(inicial_) : recurso_);
        return;
    }
    // Disabled boxes are skipped, so the final date is never checked in the all mode.
    for (kit::DateEdit* d : {inicial_, final_})
        if (d->isEnabled() && !d->isAcceptable()) {
            kit::messages().warning(
                QStringLiteral("A data \"%1\" não é uma data válida!").arg(d->text()));
            kit::EditState::placeFocus(this, d);
            return;
        }
    // Equal dates pass: 05/03 to 05/03 lists that single day.
    if (!tudo && final_->date() < inicial_->date()) {
        kit::messages().warning(
            QStringLiteral("A DATA FINAL não pode ser anterior à DATA INICIAL!"));
        kit::EditState::placeFocus(this, final_);
        return;
    }
    try {
        if (tudo) {
            // The stack is switched before the open, so even when the open throws, it already
            // shows the grid for the chosen mode.
            grades_->setCurrentWidget(gradeTodos_);
            // Closed before binding so the new parameter values apply when the list reopens.
            todosRecursos_->close();
            todosRecursos_->setParam(QStringLiteral("pDATA"), inicial_->date());
            todosRecursos_->open();
        } else {
            grades_->setCurrentWidget(gradeUm_);
            umRecurso_->close();
            const QVariant r = recurso_->value();
            // Example: resource 7 from 01/03 to 31/03 binds 7 to pRECURSO, pRECURSO1 and
            // pRECURSO2, binds 01/03 to pDATAINICIAL, and binds 31/03 to pDATAFINAL and
            // pDATAFINAL1.
            for (const char* p : {"pRECURSO", "pRECURSO1", "pRECURSO2"})
                umRecurso_->setParam(QString::fromLatin1(p), r);
            umRecurso_->setParam(QStringLiteral("pDATAINICIAL"), inicial_->date());
            umRecurso_->setParam(QStringLiteral("pDATAFINAL"), final_->date());
            umRecurso_->setParam(QStringLiteral("pDATAFINAL1"), final_->date());
            umRecurso_->open();
        }
    } catch (const fb::Error& e) {
        // On a database error the recorded texts keep their previous values and focus does not
        // move.
        ctx_.MostraErroBanco(e);
        return;
    }
    // The texts are saved only after a successful open, so the printed header matches the last
    // fetch of that list rather than whatever the boxes show later.
    if (tudo) {
        dataTodos_ = inicial_->text();
    } else {
        recursoConsultado_ = recurso_->text();
        inicioUm_ = inicial_->text();
        fimUm_ = final_->text();
    }
    // Focus lands on the grid that was just filled.
    kit::EditState::placeFocus(this, grade());
}

void TFrmRelConsultaSaldoRecurso::Imprimir() {
    // The list of the box's current state, whatever the grid shows.
    const bool tudo = todos_->isChecked();
    kit::DataSet& lista = tudo ? *todosRecursos_ : *umRecurso_;
    // A list never opened in that mode and a list with no rows both give the no-items message.
    if (!lista.isActive() || lista.isEmpty()) {
        kit::messages().information(semItens());
        return;
    }
    TFrmImpSALDOCAIXA::Textos t;
    // Textos holds, in order, the resource title, the first date caption, the first date, the
    // second date caption and the second date. The all mode leaves the second pair empty.
    if (tudo)
        t = {QStringLiteral("TODOS"), QStringLiteral("      DATA:"), dataTodos_, QString(),
             QString()};
    else
        t = {recursoConsultado_, QStringLiteral("DATA INICIAL:"), inicioUm_,
             QStringLiteral("DATA FINAL:"), fimUm_};
    // Company data come from the context's company table. The built report is shown in preview.
    auto r = TFrmImpSALDOCAIXA::monta(DadosEmpresa::de(ctx_.tb_Empresa()), lista, t);
    kit::report::printService().preview(*r, this);
}

void TFrmRelConsultaSaldoRecurso::ExportarPlanilha() {
    // Uses the list whose grid is on top, with the grid's own columns.
    exporta::exportaLista(*listaMostrada(), colunas(), QStringLiteral("Saldo de Recursos"),
                          QStringLiteral("Saldo de Recursos"), exporta::Formato::Planilha);
}

void TFrmRelConsultaSaldoRecurso::ExportarCsv() {
    exporta::exportaLista(*listaMostrada(), colunas(), QStringLiteral("Saldo de Recursos"),
                          QStringLiteral("Saldo de Recursos"), exporta::Formato::Csv);
}
