/*
 * Runs the cheque schedule page of the entry screen: a grid over the CHEQUE table, read by date
 * and/or resource, where cheques are typed, totalled, printed, deleted and launched as entries.
 * Each posted row passes through antesDeGravar (net value and new code) and then depoisDeGravar,
 * which applies the after-post rules and writes the change at once through aplica. The aplicando_
 * flag stops that per-post write while a batch of deletions or print marks runs, and the batch
 * calls aplica itself at the end. Launching tests each cheque's invoice with ConsultaNota; lanca
 * then deletes each cheque, only if it is unchanged, and inserts its LANCAMENTO row in one
 * transaction. Lookup lists, the invoice picker and the quick-registration dialogs come from the
 * owning TFrmCadLancamento.
 */
#include "screens/treasury/UCheques.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/ui/widgets/editgrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "printing/UAjusteCheque.h"
#include "printing/UChequesImpressos.h"
#include "printing/UImpressaoCheques.h"
#include "screens/treasury/UCadLancamento.h"
#include "screens/treasury/UEscolhe.h"

using kit::Money;

namespace {

// A null or invalid value counts as zero, so sums and comparisons below treat an empty money cell
// as R$ 0,00.
Money moneyOf(const QVariant& v) {
    return v.isNull() || !v.isValid() ? Money() : v.value<Money>();
}

// Empty means invalid, null, or text of no characters; a value of 0 is not empty.
bool vazio(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// The cheque columns an entry is made of; a launch deletes the cheque only while
// they still hold what this screen read.
const char* const kColunasLancadas[] = {"CDATIVIDADE", "CDRECURSO", "CDFORNECEDOR", "CDEMPENHO",
                                        "CDNOTAS",     "NUMNOTA",   "NUMCHEQUE",    "DATA",
                                        "DESCRICAO",   "VALOR",     "VALORBRUTO",   "IRPF",
                                        "ISS",         "OUTROS",    "TIPO"};

}  // namespace

// The lists named here are taken from the owning screen through lista, which dereferences what it
// finds, so the screen must have opened them before this page is built. The CD = 0 statement is
// only a starting one; Localizar replaces it on every search.
PaginaCheques::PaginaCheques(Contexto& contexto, TFrmCadLancamento& tela, QWidget* parent)
    : QWidget(parent), ctx_(contexto), tela_(tela) {
    setProperty("topicoAjuda", 412);
    tb_Cheque_ = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
    kit::DataSet& ds = *tb_Cheque_;
    ds.setObjectName(QStringLiteral("tb_Cheque"));
    ds.setSql(QStringLiteral("SELECT * FROM CHEQUE WHERE CD = 0"));
    kit::DataSet* ativ = &tela_.lista(QStringLiteral("tb_AtividadeL"));
    kit::DataSet* forn = &tela_.lista(QStringLiteral("tb_FornecedorL"));
    kit::DataSet* rec = &tela_.lista(QStringLiteral("tb_RecursoCheque"));
    // Lookup fields add the activity name, the supplier name and the supplier's CPF/CNPJ to each
    // cheque row, found by its codes.
    ds.addLookupField(QStringLiteral("Atividade"), QStringLiteral("CDATIVIDADE"), ativ,
                      QStringLiteral("CDATIVIDADE"), QStringLiteral("NOME"));
    ds.addLookupField(QStringLiteral("Fornecedor"), QStringLiteral("CDFORNECEDOR"), forn,
                      QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME"));
    ds.addLookupField(QStringLiteral("cpf"), QStringLiteral("CDFORNECEDOR"), forn,
                      QStringLiteral("CDFORNECEDOR"), QStringLiteral("CPFCNPJ"));
    const struct {
        const char* name;
        const char* column;
    } recursoFields[] = {{"recurso", "NOME"},
                         {"conta", "NUMCONTA"},
                         {"agencia", "AGENCIA"},
                         {"digitoAgencia", "DIGITOAGENCIA"},
                         {"banco", "BANCO"}};
    // A resource lookup is added only for a column the resource list has; a column it lacks, for
    // example DIGITOAGENCIA, is skipped rather than failing. The grid's N. CONTA column shows the
    // "conta" lookup.
    for (const auto& f : recursoFields)
        if (rec->hasField(QString::fromLatin1(f.column)))
            ds.addLookupField(QString::fromLatin1(f.name), QStringLiteral("CDRECURSO"), rec,
                              QStringLiteral("CDRECURSO"), QString::fromLatin1(f.column));
    // CD must be filled to post; antesDeGravar supplies it for new rows.
    ds.setRequired(QStringLiteral("CD"));
    ds.beforePost = [this](kit::DataSet& d) { antesDeGravar(d); };
    ds.afterPost = [this](kit::DataSet& d) { depoisDeGravar(d); };
    // Remembers the number of the row just left so that novaLinha can propose the next one:
    // leaving a row with cheque 1050 makes the new row 1051.
    connect(&ds, &kit::DataSet::currentChanged, this, [this] {
        // The number of the row just left, for the next new row.
        numLembrado_ = numAtual_;
        numAtual_ = tb_Cheque_->isActive() && !tb_Cheque_->isEmpty()
                        ? tb_Cheque_->value(QStringLiteral("NUMCHEQUE"))
                        : QVariant();
    });
    // While a number is typed, numAtual_ follows it, so the typed number, not the one read, is the
    // one remembered.
    connect(&ds, &kit::DataSet::fieldChanged, this, [this](const QString& name) {
        if (name.compare(QLatin1String("NUMCHEQUE"), Qt::CaseInsensitive) == 0)
            numAtual_ = tb_Cheque_->value(QStringLiteral("NUMCHEQUE"));
    });
    buildPage();
    // Focus moves are watched so that a row being typed is posted when the operator leaves the
    // grid (saiuDaGrade).
    connect(qApp, &QApplication::focusChanged, this, &PaginaCheques::saiuDaGrade);
}

// Disconnecting first keeps focus changes during teardown from reaching saiuDaGrade. The grid is
// deleted here, before tb_Cheque_ is destroyed with the other members.
PaginaCheques::~PaginaCheques() {
    disconnect(qApp, nullptr, this, nullptr);
    // The grid goes before the data set it shows.
    delete grid_;
    grid_ = nullptr;
}

void PaginaCheques::buildPage() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* dataLabel = new QLabel(QStringLiteral("DATA"), this);
    top->addWidget(dataLabel);
    data_ = new kit::DateEdit(this);
    data_->setObjectName(QStringLiteral("edit_DataCheque"));
    data_->setMaximumWidth(130);
    kit::FieldBinder::label(dataLabel, data_);
    // A day chosen in the calendar searches at once.
    connect(data_, &kit::DateEdit::dateChosen, this, &PaginaCheques::Localizar);
    top->addWidget(data_);
    top->addSpacing(20);
    auto* recursoLabel = new QLabel(QStringLiteral("RECURSO"), this);
    top->addWidget(recursoLabel);
    recurso_ = new kit::LookupCombo(&tela_.lista(QStringLiteral("tb_RecursoCheque")),
                                    QStringLiteral("CDRECURSO"), QStringLiteral("NOME"), this);
    recurso_->setObjectName(QStringLiteral("edit_RecursoCheque"));
    recurso_->setDialogTitle(QStringLiteral("Escolha o Recurso"));
    recurso_->setDialogColumns(
        {kit::GridColumn("NUMCONTA", "Nº CONTA", 10), kit::GridColumn("NOME", "RECURSO", 40)});
    recurso_->setClearable(true);
    recurso_->setMinimumWidth(320);
    kit::FieldBinder::label(recursoLabel, recurso_);
    // Closing the resource dialog searches only when a resource was chosen; a cleared box does not
    // search.
    connect(recurso_, &kit::LookupCombo::dialogClosed, this, [this] {
        if (!recurso_->value().isNull())
            Localizar();
    });
    // A resource typed into the box is chosen as one picked from the dialog.
    connect(recurso_, &kit::LookupCombo::typedChoice, this, [this] {
        if (!recurso_->value().isNull())
            Localizar();
    });
    top->addWidget(recurso_);
    auto* r = new QPushButton(QStringLiteral("R"), this);
    r->setObjectName(QStringLiteral("Bt_CadRecursoCheque"));
    r->setToolTip(QStringLiteral("Efetua Cadastro de Recurso"));
    r->setAccessibleName(QStringLiteral("Efetua Cadastro de Recurso"));
    r->setFocusPolicy(Qt::NoFocus);
    r->setFixedWidth(28);
    // Opens the screen's resource registration, then puts focus back on the resource box. The
    // button takes no focus itself, so clicking it does not pull focus away from where the
    // operator was typing.
    connect(r, &QPushButton::clicked, this, [this] {
        tela_.cadastraRecurso();
        kit::EditState::placeFocus(this, recurso_);
    });
    top->addWidget(r);
    auto* localizar = new QPushButton(QStringLiteral("Localizar"), this);
    localizar->setObjectName(QStringLiteral("Bt_Localizar"));
    localizar->setToolTip(
        QStringLiteral("Localiza recursos com a data maior ou igual a data "
                       "informada"));
    localizar->setAutoDefault(false);
    connect(localizar, &QPushButton::clicked, this, &PaginaCheques::Localizar);
    top->addWidget(localizar);
    top->addStretch();
    layout->addLayout(top);

    kit::DataSet* ativ = &tela_.lista(QStringLiteral("tb_AtividadeL"));
    kit::DataSet* forn = &tela_.lista(QStringLiteral("tb_FornecedorL"));
    kit::DataSet* rec = &tela_.lista(QStringLiteral("tb_RecursoCheque"));
    // Thousands separators with at most two decimals, for the grid's money columns.
    const QString money = QStringLiteral(",0.##");
    // The grid's column positions follow this list. onKey and teclaEnter compare positions with
    // NumNota, ValorBruto, ValorCheque, Nominal, Atividade, Recurso and NumColunas, so reordering
    // or adding columns changes what those tests match.
    QVector<kit::GridColumn> columns = {
        kit::GridColumn("ACAO", "MARCAR", 7).asCheckBox(),
        kit::GridColumn("NUMNOTA", "Nº NOTA/CONTR", 14).asText().setReadOnly(),
        kit::GridColumn("VALORBRUTO", "VALOR BRUTO", 12).asMoney(money),
        kit::GridColumn("ISS", "VALOR ISS", 10).asMoney(money),
        kit::GridColumn("IRPF", "VALOR IRPF", 10).asMoney(money),
        kit::GridColumn("VALOR", "VALOR CHEQUE", 12).asMoney(money).setReadOnly(),
        kit::GridColumn("NUMCHEQUE", "Nº CHQ", 9).asInteger(9),
        kit::GridColumn("CDFORNECEDOR", "NOMINAL", 30)
            .asLookup(forn, QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME")),
        kit::GridColumn("CDATIVIDADE", "ATIVIDADE", 25)
            .asLookup(ativ, QStringLiteral("CDATIVIDADE"), QStringLiteral("NOME")),
        kit::GridColumn("CDRECURSO", "RECURSO", 20)
            .asLookup(rec, QStringLiteral("CDRECURSO"), QStringLiteral("NOME")),
        kit::GridColumn("DTVENC", "DT VENC", 10).asDate(),
        kit::GridColumn("IMPRESSO", "IMPRESSO", 8).asCheckBox(),
        kit::GridColumn("DATA", "DT LANÇAMENTO", 12).asDate(),
        kit::GridColumn("DESCRICAO", "HISTÓRICO", 30).asText(50),
        kit::GridColumn("conta", "N. CONTA", 10).setReadOnly()};
    grid_ = new kit::EditGrid(tb_Cheque_.get(), columns, this);
    grid_->setObjectName(QStringLiteral("wwDBGrid_Cheques"));
    grid_->setProperty("topicoAjuda", 412);
    grid_->setCaption(QStringLiteral("Cheques"));
    grid_->setToolTip(
        QStringLiteral("ATENÇÃO:\n"
                       "1- O CHEQUE SÓ É BAIXADO QUANDO FOR LANÇADO \n"
                       "2- PARA MELHORAR O CONTROLE É NECESSARIO ESCOLHER A "
                       "ATIVIDADE \n"
                       "3- PARA OUTRAS OPÇÕES CLIQUE COM O BOTÃO DIREITO DO MOUSE "
                       "SOBRE\nESSA GRADE "));
    // A row can be appended only once a date is set, and the new row gets its defaults from
    // novaLinha.
    grid_->canAppend = [this] { return podeInserir(); };
    grid_->onAppend = [this](kit::DataSet& d) { novaLinha(d); };
    grid_->onContextMenu = [this](QMenu& menu, int) { montaMenu(menu); };
    grid_->onLookupEditor = [](kit::LookupCombo& box, int column) {
        if (column == Nominal)
            box.setDialogTitle(QStringLiteral("Escolha o Fornecedor"));
        else if (column == Atividade)
            box.setDialogTitle(QStringLiteral("Escolha a Atividade"));
        else
            box.setDialogTitle(QStringLiteral("Escolha o Recurso"));
    };
    // Space with no modifier opens the full picker on the NOMINAL, ATIVIDADE and RECURSO columns,
    // and the invoice picker on the invoice number column. Returning false leaves any other key or
    // column to the grid's own handling.
    grid_->onKey = [this](QKeyEvent& e, int, int column) {
        if (e.key() != Qt::Key_Space || e.modifiers() != Qt::NoModifier)
            return false;
        if (column == Nominal || column == Atividade || column == Recurso) {
            abreSeletor(column);
            return true;
        }
        if (column == NumNota) {
            escolheNota();
            return true;
        }
        return false;
    };
    layout->addWidget(grid_, 1);

    // The totals.
    auto* totals = new QHBoxLayout;
    // Builds one titled box with a quantity label and a value label, and hands both labels back
    // through the reference parameters, so the calls below fill the four total members.
    const auto group = [this, totals](const QString& title, QLabel*& qtd, QLabel*& valor) {
        auto* box = new QGroupBox(title, this);
        auto* g = new QHBoxLayout(box);
        g->addWidget(new QLabel(QStringLiteral("Quantidade"), box));
        qtd = new QLabel(QStringLiteral("0"), box);
        qtd->setAccessibleName(title + QStringLiteral(" Quantidade"));
        g->addWidget(qtd);
        g->addSpacing(12);
        g->addWidget(new QLabel(QStringLiteral("Valor"), box));
        valor = new QLabel(QStringLiteral("R$ 0,00"), box);
        valor->setAccessibleName(title + QStringLiteral(" Valor"));
        g->addWidget(valor);
        totals->addWidget(box);
    };
    // The TOTAL box counts every listed cheque; the IMPRESSO box counts only those marked printed.
    group(QStringLiteral("TOTAL"), totalQtd_, totalValor_);
    totalQtd_->setObjectName(QStringLiteral("lbl_TotalQuantidade"));
    totalValor_->setObjectName(QStringLiteral("lbl_TotalValor"));
    group(QStringLiteral("IMPRESSO"), impressoQtd_, impressoValor_);
    impressoQtd_->setObjectName(QStringLiteral("lbl_ImpressoQuantidade"));
    impressoValor_->setObjectName(QStringLiteral("lbl_ImpressoValor"));
    auto* totalizar = new QPushButton(QStringLiteral("Totalizar"), this);
    totalizar->setObjectName(QStringLiteral("Bt_Totalizar"));
    totalizar->setAutoDefault(false);
    connect(totalizar, &QPushButton::clicked, this, &PaginaCheques::Totalizar);
    totals->addWidget(totalizar);
    totals->addStretch();
    layout->addLayout(totals);

    // The buttons.
    auto* buttons = new QHBoxLayout;
    // Added to each bank button's tooltip, warning that those buttons only print.
    const QString printHint = QStringLiteral("\n\nATENÇÃO: ESTÁ AÇÃO SOMENTE IMPRIME");
    const struct {
        const char* name;
        const char* caption;
        QString hint;
        bool apart;  // after the row's stretch
    } defs[] = {
        {"Bt_Bradesco", "Banco Bradesco",
         QStringLiteral("Imprime todos os Cheques Marcados pelo Banco Bradesco") + printHint,
         false},
        {"Bt_Brasil", "Banco Brasil",
         QStringLiteral("Imprime todos os Cheques Marcados pelo Banco Brasil") + printHint, false},
        {"Bt_CEF", "Banco CEF",
         QStringLiteral("Imprime todos os Cheques Marcados pelo Banco Caixa Economica Federal") +
             printHint,
         false},
        {"Bt_ImprimirCopia", "Imprimir Cópia", QString(), false},
        {"Bt_LancarMarcados", "Lançar Marcados",
         QStringLiteral("Esta opção lança os CHEQUES marcados\nnas devidas Atividades e Recurso "
                        "escolhido"),
         false},
        {"Bt_ApagarMarcados", "Apagar Marcados",
         QStringLiteral("APAGA O CHEQUE SEM NENHUM EFEITO NO SISTEMA"), false},
        {"Bt_ImprimirRecibo", "Imprimir Recibo", QString(), false},
        // The register of printed cheques and the adjustment of the forms on the printer.
        {"Bt_ChequesImpressos", "Cheques Impressos",
         QStringLiteral("Lista os cheques impressos de um período e cancela um cheque impresso"),
         true},
        {"Bt_AjusteImpressao", "Ajuste de Impressão",
         QStringLiteral("Ajusta a posição da impressão nos formulários de cheque desta "
                        "impressora"),
         true}};
    // A single stretch goes before the first button marked apart, which pushes the printed-cheques
    // register and the print adjustment to the right end of the row.
    bool apart = false;
    for (const auto& d : defs) {
        if (d.apart && !apart)
            buttons->addStretch();
        apart = d.apart;
        buttons->addWidget(kit::commandButton(this, d.name, QString::fromUtf8(d.caption), d.hint));
    }
    layout->addLayout(buttons);
    // Finds each button by its object name, so every name used here must match one in defs
    // exactly.
    const auto clicked = [this](const char* name, auto slot) {
        connect(findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this, slot);
    };
    clicked("Bt_Bradesco", [this] { ImprimirMarcados(ModeloCheque::Bradesco); });
    clicked("Bt_Brasil", [this] { ImprimirMarcados(ModeloCheque::BancoBrasil); });
    clicked("Bt_CEF", [this] { ImprimirMarcados(ModeloCheque::BancoBrasil); });
    clicked("Bt_ImprimirCopia", [this] { ImprimirCopias(); });
    clicked("Bt_LancarMarcados", [this] { LancarMarcados(); });
    clicked("Bt_ApagarMarcados", [this] { ApagarMarcados(); });
    clicked("Bt_ImprimirRecibo", [this] { ImprimirRecibos(); });
    clicked("Bt_ChequesImpressos", [this] { ChequesImpressos(); });
    clicked("Bt_AjusteImpressao", [this] { AjusteImpressao(); });
    // The tab order runs from the date to the resource, then Localizar, then the grid.
    setTabOrder(data_, recurso_);
    setTabOrder(recurso_, localizar);
    setTabOrder(localizar, grid_);
}

// True only while a new row has not yet been posted.
bool PaginaCheques::inserindo() const {
    return tb_Cheque_->state() == kit::DataSet::State::Insert;
}

// ---------------------------------------------------------------- search and totals

void PaginaCheques::Localizar() {
    // Text that is not a date stops the search. An empty date box passes and counts as no date.
    if (!data_->isAcceptable()) {
        kit::messages().warning(
            QStringLiteral("A data \"%1\" não é uma data válida!").arg(data_->text()));
        kit::EditState::placeFocus(this, data_);
        return;
    }
    const QDate dia = data_->date();
    const QVariant recurso = recurso_->value();
    // At least one of the date and the resource is needed to build a query.
    if (!dia.isValid() && recurso.isNull()) {
        kit::messages().information(QStringLiteral("Digite a data, (e/ou) o recurso do cheque!"));
        kit::EditState::placeFocus(this, data_);
        return;
    }
    kit::DataSet& ds = *tb_Cheque_;
    // A row being typed is kept first; when it cannot be, the list stays.
    if (ds.isActive() && ds.isEditing() && !grid_->postRow())
        return;
    // One of three queries is chosen, each ordered by due date. With both filters, it reads that
    // resource's cheques dated from the day on. With a date only, it reads every cheque dated from
    // the day on, plus every cheque whose lancado is 'N' whatever its date, so an unlaunched
    // cheque from an earlier month is listed too. With a resource only, it reads all of that
    // resource's cheques.
    QString sql;
    if (dia.isValid() && !recurso.isNull())
        sql = QStringLiteral(
            " SELECT * FROM CHEQUE WHERE CDRECURSO = :pRECURSO AND DATA >= :pDATA "
            "ORDER BY DTVENC");
    else if (dia.isValid())
        sql = QStringLiteral(
            " SELECT * FROM CHEQUE WHERE DATA >= :pDATA  OR (lancado ='N') ORDER "
            "BY DTVENC ");
    else
        sql = QStringLiteral(" SELECT * FROM CHEQUE WHERE CDRECURSO = :pRECURSO ORDER BY DTVENC");
    try {
        // The set is closed before its statement and parameters change. A database error is shown,
        // focus goes back to the date, and the list stays closed when the query cannot be opened.
        ds.close();
        ds.setSql(sql);
        if (!recurso.isNull())
            ds.setParam(QStringLiteral("pRECURSO"), recurso);
        if (dia.isValid())
            ds.setParam(QStringLiteral("pDATA"), dia);
        ds.open();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        kit::EditState::placeFocus(this, data_);
        return;
    }
    // A freshly read list has no row left behind, so the next new row is not numbered from the
    // previous list; numAtual_ starts at the first row's number.
    numLembrado_ = QVariant();
    numAtual_ = ds.isEmpty() ? QVariant() : ds.value(QStringLiteral("NUMCHEQUE"));
    calculaTotais();
    grid_->setFocus();
}

// Sums VALOR over every row loaded, and separately counts the rows with IMPRESSO 'S' and those
// with LANCADO 'S'. Rows of 100, 50 (printed) and 25 give a total of 3 and R$ 175,00, and a
// printed group of 1 and R$ 50,00. A closed set gives zeros.
void PaginaCheques::calculaTotais() {
    total_ = impresso_ = lancado_ = Grupo();
    const kit::DataSet& ds = *tb_Cheque_;
    if (ds.isActive())
        for (int i = 0; i < ds.recordCount(); ++i) {
            const Money v = moneyOf(ds.valueAt(i, QStringLiteral("VALOR")));
            ++total_.quantidade;
            total_.valor += v;
            if (ds.valueAt(i, QStringLiteral("IMPRESSO")).toString() == QLatin1String("S")) {
                ++impresso_.quantidade;
                impresso_.valor += v;
            }
            if (ds.valueAt(i, QStringLiteral("LANCADO")).toString() == QLatin1String("S")) {
                ++lancado_.quantidade;
                lancado_.valor += v;
            }
        }
    mostraTotais();
}

void PaginaCheques::mostraTotais() {
    const QString pattern = QStringLiteral("#,##0.00");
    totalQtd_->setText(QString::number(total_.quantidade));
    totalValor_->setText(QStringLiteral("R$ ") + total_.valor.format(pattern));
    impressoQtd_->setText(QString::number(impresso_.quantidade));
    impressoValor_->setText(QStringLiteral("R$ ") + impresso_.valor.format(pattern));
}

void PaginaCheques::Totalizar() {
    // The labels are recomputed only when both a date and a resource are filled; otherwise they
    // keep what they showed.
    if (data_->date().isValid() && !recurso_->value().isNull())
        calculaTotais();
}

// ---------------------------------------------------------------- rows

bool PaginaCheques::podeInserir() {
    // Only the date is checked. A row can be appended with an empty resource box, which leaves
    // that row's CDRECURSO null.
    if (!data_->date().isValid()) {
        kit::messages().information(
            QStringLiteral("ANTES DE INSERIR ESCOLHA A [DATA] E OU [RECURSO]"));
        return false;
    }
    return true;
}

void PaginaCheques::novaLinha(kit::DataSet& ds) {
    const QDate dia = data_->date();
    // The proposed number is the remembered one plus one, so 1050 gives 1051. No number is
    // proposed when nothing is remembered or the remembered number is 0.
    if (!numLembrado_.isNull() && numLembrado_.toLongLong() != 0)
        ds.setValue(QStringLiteral("NUMCHEQUE"), numLembrado_.toLongLong() + 1);
    // The new row takes the searched resource, and the searched date as both date and due date. It
    // is type 'D', not printed, not launched, marked for the batch actions, has no activity or
    // supplier, and holds zero in every money value.
    ds.setValue(QStringLiteral("CDRECURSO"), recurso_->value());
    ds.setValue(QStringLiteral("DATA"), dia);
    ds.setValue(QStringLiteral("DTVENC"), dia);
    ds.setValue(QStringLiteral("TIPO"), QStringLiteral("D"));
    ds.setValue(QStringLiteral("IMPRESSO"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("LANCADO"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("ACAO"), QStringLiteral("S"));
    ds.setValue(QStringLiteral("CDATIVIDADE"), QVariant());
    ds.setValue(QStringLiteral("CDFORNECEDOR"), QVariant());
    for (const char* f : {"VALOR", "VALORBRUTO", "ISS", "OUTROS", "IRPF"})
        ds.setValue(QString::fromLatin1(f), QVariant::fromValue(Money()));
}

void PaginaCheques::antesDeGravar(kit::DataSet& ds) {
    // The net value follows the gross value and its deductions however the cell was
    // left (Enter, Tab, a click), so a stale value is never written.
    const Money bruto = moneyOf(ds.value(QStringLiteral("VALORBRUTO")));
    if (bruto > Money())
        ds.setValue(QStringLiteral("VALOR"),
                    QVariant::fromValue(bruto - moneyOf(ds.value(QStringLiteral("ISS"))) -
                                        moneyOf(ds.value(QStringLiteral("IRPF"))) -
                                        moneyOf(ds.value(QStringLiteral("OUTROS")))));
    // Only a new row gets a code: the table's highest CD plus one at post time. A highest code of
    // 230 gives 231; an empty table gives 1.
    if (ds.state() != kit::DataSet::State::Insert)
        return;
    // The code: the table's highest plus one (fb::Error refuses the post).
    const QVariant max =
        ctx_.DB_ZEL().value(QStringLiteral("select max(cd) as cd_max from Cheque"));
    ds.setValue(QStringLiteral("CD"), max.isNull() ? 1 : max.toInt() + 1);
}

void PaginaCheques::depoisDeGravar(kit::DataSet& ds) {
    // Each posted row is written at once. aplicando_ keeps a post made by a batch, or by the write
    // itself, from starting another round; the batch applies its changes once when it ends.
    if (aplicando_ || ds.isEmpty())
        return;
    aplicando_ = true;
    regrasAposGravar(ds);
    aplica();
    aplicando_ = false;
}

// A negative net value removes the row with a message; for example, gross 100 with ISS 60 and IRPF
// 50 gives -10. A zero value with empty DESCRICAO and NOMINAL removes the row silently. The
// removal is written by the aplica that follows.
void PaginaCheques::regrasAposGravar(kit::DataSet& ds) {
    if (ds.isEmpty())
        return;
    const Money valor = moneyOf(ds.value(QStringLiteral("VALOR")));
    if (valor < Money()) {
        kit::messages().information(
            QStringLiteral("O valor do cheque não pode ser NEGATIVO, este cheque será APAGADO!"));
        ds.remove();
    } else if (valor.isZero() && vazio(ds.value(QStringLiteral("DESCRICAO"))) &&
               vazio(ds.value(QStringLiteral("NOMINAL")))) {
        ds.remove();  // an untouched row goes away
    }
}

// Writes the pending rows, together with the extra step in the same write when one is given, and
// keeps the outcome in aplicou_ for gravaLinhaAtual. A first failure on a row changed elsewhere
// discards the changes and rereads the list. Any other failure gets a second try through
// AplicaAtualizacoes; if that also fails, the changes stay pending for the next save and nothing
// is reread. The totals are recounted only after a reread.
bool PaginaCheques::aplica(const std::function<void(fb::Transaction&)>& extra) {
    aplicou_ = false;
    kit::DataSet& ds = *tb_Cheque_;
    // With an extra step, the write goes ahead even with no pending rows, so that step still runs.
    if (!ds.hasPendingChanges() && !extra)
        return aplicou_ = true;
    const kit::ApplyResult first = ds.applyUpdates(extra);
    if (first.ok)
        return aplicou_ = true;
    if (first.error && first.error->isRowChanged()) {
        // A cheque another workstation changed or deleted since the list was read: the
        // list shows it as it is now (a deleted one goes away, it is not written back).
        kit::messages().warning(
            QStringLiteral("Este cheque foi alterado ou apagado em outra estação depois que a "
                           "lista foi lida.\nNada foi gravado: a lista foi lida novamente; "
                           "confira o cheque e, se ainda for preciso, faça a alteração de "
                           "novo."));
        ds.cancelUpdates();
    } else if (AplicaAtualizacoes(ds, extra)) {
        return aplicou_ = true;  // written the second time
    } else if (ds.hasPendingChanges()) {
        // Kept for the next save (the connection, a value to correct, another
        // workstation busy with the same rows).
        return false;
    }
    // The reread shows the table as it now is; a failing reread is reported.
    try {
        ds.refresh();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }
    calculaTotais();
    return false;
}

// True when no list is open. Otherwise the post must succeed and the row must leave edit mode, so
// a post that leaves the row still editing counts as a failure.
bool PaginaCheques::gravaLinha() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive())
        return true;
    return grid_->postRow() && !ds.isEditing();
}

// With a positive gross value, VALOR becomes gross minus ISS, IRPF and OUTROS: 1000 - 50 - 75 - 0
// gives 875. With a gross of zero or less, VALOR and all three deductions are zeroed. Outside edit
// mode nothing changes.
void PaginaCheques::recalculaValor() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isEditing())
        return;
    const Money bruto = moneyOf(ds.value(QStringLiteral("VALORBRUTO")));
    try {
        if (bruto > Money()) {
            const Money v = bruto - moneyOf(ds.value(QStringLiteral("ISS"))) -
                            moneyOf(ds.value(QStringLiteral("IRPF"))) -
                            moneyOf(ds.value(QStringLiteral("OUTROS")));
            ds.setValue(QStringLiteral("VALOR"), QVariant::fromValue(v));
        } else {
            for (const char* f : {"VALOR", "ISS", "IRPF", "OUTROS"})
                ds.setValue(QString::fromLatin1(f), QVariant::fromValue(Money()));
        }
    } catch (const kit::DataSetError& e) {
        kit::messages().warning(e.message());
    }
}

// Returns true when it handled Enter. An editor whose value is refused keeps the focus, and an
// empty list or a missing current cell appends a row. After a column from VALOR BRUTO to VALOR
// CHEQUE the net is recalculated. Focus then moves one column right, wrapping to the first column
// after the last; leaving the RECURSO column also appends a row, when one can be appended, and
// starts it at the invoice number.
bool PaginaCheques::teclaEnter() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive())
        return false;
    if (!grid_->commitEditor())
        return true;
    const QModelIndex cur = grid_->currentIndex();
    if (!cur.isValid() || ds.isEmpty()) {
        grid_->appendRow();
        return true;
    }
    const int column = cur.column();
    const int row = cur.row();
    if (column >= ValorBruto && column <= ValorCheque)
        recalculaValor();
    grid_->setCurrentCell(row, (column + 1) % NumColunas);
    if (column == Recurso && grid_->appendRow())
        grid_->setCurrentCell(ds.currentIndex(), NumNota);
    return true;
}

// Posts the row being typed when focus goes from the grid to another control of the same window.
// Nothing happens while aplicando_ is set, for an empty list, or when the open editor refuses its
// value. Post errors are reported.
void PaginaCheques::saiuDaGrade(QWidget* old, QWidget* now) {
    if (!old || !now || !grid_ || aplicando_)
        return;
    const auto inGrid = [this](QWidget* w) { return w == grid_ || grid_->isAncestorOf(w); };
    if (!inGrid(old) || inGrid(now))
        return;
    // Only a move to another control of this window counts (not a dialog or a menu).
    if (now->window() != grid_->window())
        return;
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!grid_->commitEditor()) {
        return;
    }
    // Only a row being typed is posted: a saved cheque nobody touched is not run
    // through the after-post rules (which would delete one of value 0).
    if (!ds.isEditing())
        return;
    try {
        ds.post();
    } catch (const kit::DataSetError& e) {
        kit::messages().warning(e.message());
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }
}

// Puts the current row in edit and hands it to the screen's invoice picker, checked against the
// page's date (null when none is set). When the operator goes on, the cursor moves to VALOR BRUTO
// so the value can be typed.
void PaginaCheques::escolheNota() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive() || ds.isEmpty() || !grid_->commitEditor())
        return;
    try {
        if (!ds.isEditing())
            ds.edit();
    } catch (const kit::DataSetError& e) {
        kit::messages().warning(e.message());
        return;
    }
    // Checked against the date of the cheques being scheduled.
    const QDate dia = data_->date();
    const bool segue = tela_.escolheNotaCheque(ds, dia.isValid() ? QVariant(dia) : QVariant());
    grid_->setFocus();
    if (segue)
        grid_->setCurrentCell(ds.currentIndex(), ValorBruto);
}

// Opens the supplier, activity or resource picker on the current row, which is put in edit first
// because the picker is given the data set to fill. When pickerHook is set, it receives the dialog
// instead of exec. The dialog is destroyed before focus returns to the grid.
void PaginaCheques::abreSeletor(int coluna) {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!grid_->commitEditor())
        return;
    try {
        if (!ds.isEditing())
            ds.edit();
    } catch (const kit::DataSetError& e) {
        kit::messages().warning(e.message());
        return;
    }
    std::unique_ptr<TFrmEscolhe> dialog;
    QWidget* owner = &tela_;
    if (coluna == Nominal)
        dialog = std::make_unique<TFrmEscolheFornecedor>(
            tela_.lista(QStringLiteral("tb_FornecedorL")), ds, owner);
    else if (coluna == Atividade)
        dialog = std::make_unique<TFrmEscolheAtividade>(
            tela_.lista(QStringLiteral("tb_AtividadeL")), ds, owner);
    else
        dialog = std::make_unique<TFrmEscolheRecurso>(
            tela_.lista(QStringLiteral("tb_RecursoEscolhe")), ds, owner);
    if (pickerHook)
        pickerHook(*dialog);
    else
        dialog->exec();
    dialog.reset();
    grid_->setFocus();
}

// ---------------------------------------------------------------- context menu, delete

void PaginaCheques::montaMenu(QMenu& menu) {
    // Row actions are enabled only when the list has a row, and launching this cheque also needs
    // LANCADO other than 'S'. The three registration items are always enabled and give focus back
    // to the grid.
    const kit::DataSet& ds = *tb_Cheque_;
    const bool temLinha = ds.isActive() && !ds.isEmpty();
    const auto add = [&menu](const QString& caption, const char* name, bool enabled) {
        QAction* a = menu.addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
        return a;
    };
    connect(
        add(QStringLiteral("Imprimir este Cheque - (BRADESCO) "), "mi_ImprimeBradesco", temLinha),
        &QAction::triggered, this, [this] { ImprimirEsteCheque(ModeloCheque::Bradesco); });
    connect(add(QStringLiteral("Imprimir este Cheque - (BANCO BRASIL)              "),
                "mi_ImprimeBrasil", temLinha),
            &QAction::triggered, this, [this] { ImprimirEsteCheque(ModeloCheque::BancoBrasil); });
    connect(add(QStringLiteral("Imprimir este Cheque - ( CEF) "), "mi_ImprimeCEF", temLinha),
            &QAction::triggered, this, [this] { ImprimirEsteCheque(ModeloCheque::BancoBrasil); });
    menu.addSeparator();
    connect(add(QStringLiteral("Imprimir Verso"), "mi_ImprimeVerso", temLinha), &QAction::triggered,
            this, &PaginaCheques::ImprimirVerso);
    connect(add(QStringLiteral("Imprimir Cópia "), "mi_ImprimeCopia", temLinha),
            &QAction::triggered, this, &PaginaCheques::ImprimirEstaCopia);
    connect(add(QStringLiteral("Imprimir Recibo"), "mi_ImprimeRecibo", temLinha),
            &QAction::triggered, this, &PaginaCheques::ImprimirEsteRecibo);
    menu.addSeparator();
    connect(add(QStringLiteral("Apagar este cheque           "), "mi_ApagaCheque", temLinha),
            &QAction::triggered, this, &PaginaCheques::ApagarEsteCheque);
    connect(add(QStringLiteral("Lançar este cheque"), "mi_LancaCheque",
                temLinha && ds.value(QStringLiteral("LANCADO")).toString() != QLatin1String("S")),
            &QAction::triggered, this, &PaginaCheques::LancarEsteCheque);
    menu.addSeparator();
    connect(add(QStringLiteral("Cadastrar Fornecedor (Nominal)"), "mi_CadFornecedor", true),
            &QAction::triggered, this, [this] {
                tela_.cadastraFornecedor();
                grid_->setFocus();
            });
    connect(add(QStringLiteral("Cadastrar Atividade"), "mi_CadAtividade", true),
            &QAction::triggered, this, [this] {
                tela_.cadastraAtividade();
                grid_->setFocus();
            });
    connect(add(QStringLiteral("Cadastrar Empenho"), "mi_CadEmpenho", true), &QAction::triggered,
            this, [this] {
                tela_.cadastraNota();
                grid_->setFocus();
            });
}

// After confirmation, inserindo is read before cancelRow because cancelling changes the state. A
// row never posted simply vanishes with the cancel. A saved row first loses its pending edits, and
// is then removed and written at once.
void PaginaCheques::ApagarEsteCheque() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!kit::messages().ask(kit::MessageService::Kind::Warning,
                             QStringLiteral("Deseja Apagar este Cheque ?"), true)) {
        grid_->setFocus();
        return;
    }
    // A row not yet posted just goes away; a row being changed goes with its changes.
    const bool nova = inserindo();
    grid_->cancelRow();
    if (!nova && !ds.isEmpty()) {
        ds.remove();
        aplica();
    }
    grid_->setFocus();
}

// Posts the row being typed, then removes every row with ACAO 'S'. The index does not advance
// after a removal because the next row moves into its place: with rows 0 and 1 marked, the removal
// at index 0 runs twice. aplicando_ keeps each removal from being written alone, and a single
// aplica writes them all.
void PaginaCheques::ApagarMarcados() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive())
        return;
    if (!kit::messages().ask(kit::MessageService::Kind::Warning,
                             QStringLiteral("Deseja Apagar os Cheques marcados ?"), true)) {
        grid_->setFocus();
        return;
    }
    if (ds.isEditing() && !grid_->postRow())
        return;
    aplicando_ = true;
    int i = 0;
    while (i < ds.recordCount()) {
        if (ds.valueAt(i, QStringLiteral("ACAO")).toString() == QLatin1String("S")) {
            ds.setCurrentIndex(i);
            ds.remove();
        } else {
            ++i;
        }
    }
    aplicando_ = false;
    aplica();
    calculaTotais();
    grid_->setFocus();
}

// ---------------------------------------------------------------- launching

QVariantMap PaginaCheques::linha(int row) const {
    // Copies only the stored columns of a row, not the lookups, into a map: a snapshot that is not
    // affected by later changes to the list.
    QVariantMap m;
    for (const kit::FieldDef& f : tb_Cheque_->fields())
        if (f.kind == kit::FieldDef::Kind::Data)
            m.insert(f.name, tb_Cheque_->valueAt(row, f.name));
    return m;
}

// The invoice test of the cheques of one launch, its two queries prepared once in one
// read-only transaction. fb::Error goes to the caller: nothing is launched then.
class PaginaCheques::ConsultaNota {
public:
    // A read-only transaction is held for the object's whole life. Each query is prepared on its
    // first use and reused for the following cheques.
    explicit ConsultaNota(kit::Database& db)
        : tr_(db.connection(), fb::Transaction::Access::ReadOnly) {}

    // notaFaltando is set when NUMNOTA is given and no invoice of that number has a balance above
    // zero. The balance comes from the invoice named by CDNOTAS, and is 0 when there is none. The
    // cheque passes when that balance covers VALORBRUTO: a balance of 500 with a gross of 300
    // passes, a balance of 200 fails, and a cheque with no CDNOTAS passes only with a gross of 0
    // or less.
    Teste testa(const QVariantMap& cheque) {
        Teste t;
        // Is there an invoice of this number with a balance (no number: nothing to find).
        const QVariant numnota = cheque.value(QStringLiteral("NUMNOTA"));
        if (!vazio(numnota)) {
            if (!existe_)
                existe_ = std::make_unique<fb::Statement>(
                    tr_, QStringLiteral("SELECT N.NUMNOTA FROM nota N WHERE N.NUMNOTA = "
                                        ":pNUMNOTA AND N.saldo > 0"));
            existe_->bind(QStringLiteral("pNUMNOTA"), numnota);
            existe_->execute();
            t.notaFaltando = !existe_->fetch();
        }
        // The invoice's balance (no invoice: 0).
        const QVariant cdnotas = cheque.value(QStringLiteral("CDNOTAS"));
        if (!cdnotas.isNull()) {
            if (!saldo_)
                saldo_ = std::make_unique<fb::Statement>(
                    tr_, QStringLiteral("SELECT N.SALDO FROM nota N WHERE N.cdnotas = :pcdnotas"));
            saldo_->bind(QStringLiteral("pcdnotas"), cdnotas);
            saldo_->execute();
            if (saldo_->fetch())
                t.saldo = moneyOf(saldo_->value(0));
        }
        t.passa = t.saldo >= moneyOf(cheque.value(QStringLiteral("VALORBRUTO")));
        return t;
    }

private:
    fb::Transaction tr_;
    std::unique_ptr<fb::Statement> existe_, saldo_;
};

// Builds the refusal shown when a cheque's gross value exceeds its invoice's balance, giving the
// cheque number and that balance.
QString PaginaCheques::mensagemSaldo(const QVariantMap& cheque, Money saldo) const {
    return QStringLiteral("O Valor do Cheque nº ") +
           cheque.value(QStringLiteral("NUMCHEQUE")).toString() +
           QStringLiteral(" Não Pode exceder o saldo de  R$") +
           saldo.format(QStringLiteral("##,#0.0")) +
           QStringLiteral(" que é o valor  a pagar da nota");
}

// After posting the row being typed and a confirmation, every marked row not yet launched is
// tested. A refused row gets its own message and is skipped, and the rest are launched together.
// When the page has both a date and a resource filled, rows are not checked for a due date or a
// resource. A database error in any test launches nothing.
void PaginaCheques::LancarMarcados() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive())
        return;
    if (ds.isEditing() && !grid_->postRow())
        return;
    if (!kit::messages().ask(kit::MessageService::Kind::Warning,
                             QStringLiteral("Deseja lançar os Cheques Marcados ?"))) {
        grid_->setFocus();
        return;
    }
    const bool caixasCheias = data_->date().isValid() && !recurso_->value().isNull();
    QVector<QVariantMap> aLancar;
    try {
        ConsultaNota consulta(ctx_.DB_ZEL());
        for (int i = 0; i < ds.recordCount(); ++i) {
            const QVariantMap c = linha(i);
            if (c.value(QStringLiteral("LANCADO")).toString() == QLatin1String("S") ||
                c.value(QStringLiteral("ACAO")).toString() != QLatin1String("S"))
                continue;
            const Teste t = consulta.testa(c);
            if (!caixasCheias && (c.value(QStringLiteral("DTVENC")).isNull() ||
                                  c.value(QStringLiteral("CDRECURSO")).isNull())) {
                kit::messages().information(
                    QStringLiteral("Impossivel lançar cheque sem a data e o recurso!"));
                continue;
            }
            if (t.notaFaltando) {
                kit::messages().information(
                    QStringLiteral("O cheque ") + c.value(QStringLiteral("NUMCHEQUE")).toString() +
                    QStringLiteral(" não pode ser lançado porque a nota/contrato ") +
                    c.value(QStringLiteral("NUMNOTA")).toString() +
                    QStringLiteral(" Não EXISTE ou já foi PAGA! "));
                continue;
            }
            if (!t.passa) {
                kit::messages().information(mensagemSaldo(c, t.saldo));
                continue;
            }
            aLancar.append(c);
        }
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        grid_->setFocus();
        return;
    }
    lanca(aLancar, false);
}

// Launches the current row alone, after the due date, resource, already-launched and invoice
// checks; each refusal returns focus to the grid.
void PaginaCheques::LancarEsteCheque() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive() || ds.isEmpty())
        return;
    // The count taken before posting is what shows that the posted row went away.
    const int antes = ds.recordCount();
    if (ds.isEditing() && !grid_->postRow())
        return;
    // The row went away when it was posted (an untouched or negative one): nothing to
    // launch, and never the row that took its place.
    if (ds.isEmpty() || ds.currentIndex() < 0 || ds.recordCount() < antes)
        return;
    const QVariantMap c = linha(ds.currentIndex());
    if (c.value(QStringLiteral("DTVENC")).isNull() ||
        c.value(QStringLiteral("CDRECURSO")).isNull()) {
        kit::messages().information(QStringLiteral("Digite a [data] e/ou [Recurso] !"));
        grid_->setFocus();
        return;
    }
    if (c.value(QStringLiteral("LANCADO")).toString() == QLatin1String("S")) {
        kit::messages().information(QStringLiteral("Este Cheque Já foi Lançado"));
        grid_->setFocus();
        return;
    }
    Teste t;
    try {
        t = ConsultaNota(ctx_.DB_ZEL()).testa(c);
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        grid_->setFocus();
        return;
    }
    if (t.notaFaltando) {
        kit::messages().information(QStringLiteral("Esta Nota Já foi PAGA ou não EXISTE"));
        grid_->setFocus();
        return;
    }
    if (!t.passa) {
        kit::messages().information(mensagemSaldo(c, t.saldo));
        grid_->setFocus();
        return;
    }
    lanca({c}, true);
}

// Runs all launches in one database write, and the body clears both lists at its start so each run
// of it starts afresh. For each cheque, the deletion comes first and decides whether it is
// launched. Then a new entry code is drawn, the LANCAMENTO row is inserted, the invoice is checked
// and flagged, and a history record is written. Messages for skipped cheques come after the write,
// and then the list is reread.
void PaginaCheques::lanca(const QVector<QVariantMap>& cheques, bool umSo) {
    if (cheques.isEmpty()) {
        grid_->setFocus();
        return;
    }
    kit::Database& db = ctx_.DB_ZEL();
    QVector<QVariantMap> sumidos;  // no longer in the schedule as this screen read them
    // Cheques that would take their invoice below zero (with what the invoice has left).
    QVector<QPair<QVariantMap, Money>> excedem;
    try {
        db.write([&](fb::Transaction& tr) {
            sumidos.clear();
            excedem.clear();
            // The deletion matches the CD and each column in kColunasLancadas with IS NOT DISTINCT
            // FROM, so a null that was read matches a null that is stored. For example, the clause
            // for VALOR reads " AND VALOR IS NOT DISTINCT FROM :VALOR".
            QString sql = QStringLiteral("DELETE FROM CHEQUE WHERE CD = :CD");
            for (const char* col : kColunasLancadas)
                sql += QStringLiteral(" AND %1 IS NOT DISTINCT FROM :%1")
                           .arg(QString::fromLatin1(col));
            fb::Statement del(tr, sql);
            // The procedure returns the next entry code in CODIGO; when it returns no row, the
            // entry gets code 0.
            fb::Statement proc(tr, QStringLiteral("EXECUTE PROCEDURE INCREMENTA_CD_LANCAMENTO"));
            fb::Statement ins(
                tr, QStringLiteral(
                        "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, CDRECURSO, "
                        "CDFORNECEDOR, CDEMPENHO, CDNOTAS, NUMNOTA, CDUSUARIO, NUMCHEQUE, "
                        "DATA, OBS, VALOR, VALORBRUTO, IRPF, ISS, OUTROS, TIPO, LANCADO) "
                        "VALUES (:CDLANCAMENTO, :CDATIVIDADE, :CDRECURSO, :CDFORNECEDOR, "
                        ":CDEMPENHO, :CDNOTAS, :NUMNOTA, :CDUSUARIO, :NUMCHEQUE, :DATA, :OBS, "
                        ":VALOR, :VALORBRUTO, :IRPF, :ISS, :OUTROS, :TIPO, 'N')"));
            std::unique_ptr<fb::Statement> nota, saldo;
            // Records an "L" history entry under the current user for each launched cheque.
            GravadorHistorico historico(tr, ctx_.CdUsuarioAtual());
            for (const QVariantMap& c : cheques) {
                // A cheque charged to an invoice can be undone alone when, with the
                // invoice's row now held, its balance no longer covers it (another
                // cheque of this launch or another workstation charged it meanwhile).
                const bool confere = !c.value(QStringLiteral("CDNOTAS")).isNull() &&
                                     moneyOf(c.value(QStringLiteral("VALORBRUTO"))) > Money();
                // The savepoint marks where this cheque's deletion, insertion and later changes
                // can be undone without losing the cheques already launched in the same write.
                if (confere)
                    tr.executeImmediate(QStringLiteral("SAVEPOINT CHEQUE_LANCADO"));
                // The deletion first: the cheque is launched once, whoever gets to it.
                del.bind(QStringLiteral("CD"), c.value(QStringLiteral("CD")));
                for (const char* col : kColunasLancadas)
                    del.bind(QString::fromLatin1(col), c.value(QString::fromLatin1(col)));
                del.execute();
                // No deleted row means the cheque was changed, deleted or launched elsewhere since
                // it was read. It is reported after the write instead of being launched.
                if (del.rowsAffected() == 0) {
                    sumidos.append(c);
                    continue;
                }
                int codigo = 0;
                proc.execute();
                if (proc.fetch())
                    codigo = proc.value(QStringLiteral("CODIGO")).toInt();
                ins.bind(QStringLiteral("CDLANCAMENTO"), codigo);
                for (const char* col :
                     {"CDATIVIDADE", "CDRECURSO", "CDFORNECEDOR", "CDEMPENHO", "CDNOTAS", "NUMNOTA",
                      "NUMCHEQUE", "DATA", "VALOR", "VALORBRUTO", "IRPF", "ISS", "OUTROS", "TIPO"})
                    ins.bind(QString::fromLatin1(col), c.value(QString::fromLatin1(col)));
                ins.bind(QStringLiteral("CDUSUARIO"), ctx_.CdUsuarioAtual());
                ins.bind(QStringLiteral("OBS"), c.value(QStringLiteral("DESCRICAO")));
                ins.execute();
                // The balance is read after the insertion. When it is below zero, rolling back to
                // the savepoint restores the cheque and undoes its entry, and the message shows
                // what the invoice had before: a balance of -30 after a gross of 100 reports 70.
                if (confere) {
                    if (!saldo)
                        saldo = std::make_unique<fb::Statement>(
                            tr, QStringLiteral(
                                    "SELECT N.SALDO FROM nota N WHERE N.cdnotas = :pcdnotas"));
                    saldo->bind(QStringLiteral("pcdnotas"), c.value(QStringLiteral("CDNOTAS")));
                    saldo->execute();
                    const Money resta = saldo->fetch() ? moneyOf(saldo->value(0)) : Money();
                    if (resta < Money()) {
                        tr.executeImmediate(QStringLiteral("ROLLBACK TO SAVEPOINT CHEQUE_LANCADO"));
                        excedem.append({c, resta + moneyOf(c.value(QStringLiteral("VALORBRUTO")))});
                        continue;
                    }
                }
                // An invoice that has a cheque launched against it gets AGENDADA 'N'.
                if (!c.value(QStringLiteral("CDNOTAS")).isNull()) {
                    if (!nota)
                        nota = std::make_unique<fb::Statement>(
                            tr, QStringLiteral("UPDATE NOTA SET AGENDADA = :PAGENDADA WHERE "
                                               "CDNOTAS = :PCDNOTAS"));
                    nota->bind(QStringLiteral("PAGENDADA"), QStringLiteral("N"));
                    nota->bind(QStringLiteral("PCDNOTAS"), c.value(QStringLiteral("CDNOTAS")));
                    nota->execute();
                }
                historico.grava(QStringLiteral("L"), codigo);
            }
        });
    } catch (const fb::Error& e) {
        // The failure is recorded and explained by its kind: a lost connection, a conflict with
        // another workstation, or a refusal carrying the database's message. Each message says no
        // cheque was launched, and the list is not reread.
        db.noteError(e);
        if (e.isConnectionLost())
            kit::messages().error(
                QStringLiteral("A conexão com o banco de dados foi perdida e "
                               "nenhum cheque foi lançado."));
        else if (e.isConflict())
            kit::messages().warning(
                QStringLiteral("Nenhum cheque foi lançado: outra estação está gravando os "
                               "mesmos registros neste momento.\nLance-os novamente em "
                               "instantes."));
        else
            kit::messages().warning(
                QStringLiteral("Nenhum cheque foi lançado: o banco de dados recusou o "
                               "lançamento.\n") +
                e.message());
        grid_->setFocus();
        return;
    }
    // Balance refusals are shown only after the write, each with the balance its invoice had.
    for (const auto& [c, resta] : excedem) kit::messages().information(mensagemSaldo(c, resta));
    // Cheques another workstation launched, changed or deleted meanwhile.
    for (const QVariantMap& c : sumidos) {
        const QString num = c.value(QStringLiteral("NUMCHEQUE")).toString();
        QString texto;
        try {
            // Each skipped cheque is classified by two counts. If its CD still exists, it was
            // changed elsewhere. If it does not, and a LANCAMENTO has the same number, resource
            // and value (nulls matching), it was launched elsewhere, which a single launch reports
            // as "Este Cheque Já foi Lançado". Otherwise it was deleted. A failing count gives a
            // general message.
            const bool existe =
                db.value(QStringLiteral("SELECT COUNT(*) FROM CHEQUE WHERE CD = :CD"),
                         {{QStringLiteral("CD"), c.value(QStringLiteral("CD"))}})
                    .toInt() > 0;
            const bool lancado =
                !existe &&
                db.value(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE NUMCHEQUE IS NOT "
                                        "DISTINCT FROM :N AND CDRECURSO IS NOT DISTINCT FROM :R "
                                        "AND VALOR IS NOT DISTINCT FROM :V"),
                         {{QStringLiteral("N"), c.value(QStringLiteral("NUMCHEQUE"))},
                          {QStringLiteral("R"), c.value(QStringLiteral("CDRECURSO"))},
                          {QStringLiteral("V"), c.value(QStringLiteral("VALOR"))}})
                        .toInt() > 0;
            if (existe)
                texto = QStringLiteral(
                            "O cheque %1 foi alterado em outra estação e não foi "
                            "lançado. Confira-o e lance-o novamente.")
                            .arg(num);
            else if (lancado)
                texto =
                    umSo ? QStringLiteral("Este Cheque Já foi Lançado")
                         : QStringLiteral("O cheque %1 já foi lançado em outra estação.").arg(num);
            else
                texto =
                    QStringLiteral("O cheque %1 foi apagado em outra estação e não foi lançado.")
                        .arg(num);
        } catch (const fb::Error&) {
            texto =
                QStringLiteral("O cheque %1 não está mais na agenda e não foi lançado.").arg(num);
        }
        kit::messages().information(texto);
    }
    // Rereading removes the launched cheques from the list.
    try {
        tb_Cheque_->refresh();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }
    grid_->setFocus();
}

// ---------------------------------------------------------------- printing

bool PaginaCheques::gravaLinhaAtual() {
    // Returns true when no row is being edited. aplicou_ is set before posting because the aplica
    // run from depoisDeGravar clears it when a write fails, while a post with nothing to write
    // leaves it set. A smaller count after the post means the posted row went away, and then false
    // is returned so nothing is printed.
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isEditing())
        return true;
    // When the list had to be read again (the row was changed elsewhere), the row now
    // current may be another one.
    const int antes = ds.recordCount();
    aplicou_ = true;
    if (!grid_->postRow() || !aplicou_)
        return false;
    return !ds.isEmpty() && ds.currentIndex() >= 0 && ds.recordCount() >= antes;
}

// Returns one DadosCheque for each row that passa accepts, in list order.
QVector<DadosCheque> PaginaCheques::cheques(const std::function<bool(int row)>& passa) const {
    QVector<DadosCheque> out;
    const kit::DataSet& ds = *tb_Cheque_;
    for (int i = 0; i < ds.recordCount(); ++i)
        if (passa(i))
            out.append(DadosCheque::daLinha(ds, i));
    return out;
}

DadosCheque PaginaCheques::chequeAtual() const {
    return DadosCheque::daLinha(*tb_Cheque_, tb_Cheque_->currentIndex());
}

// Marks each printed cheque, found again by CD, as printed and no longer marked. Each one is
// posted and run through the after-post rules directly, because aplicando_ stops depoisDeGravar.
// One aplica then writes the marks together with the print register. If that fails, the register
// is written alone and the operator is warned; if that fails too, the cheque numbers are shown so
// they can be noted.
void PaginaCheques::marcaImpressos(const QVector<DadosCheque>& impressos,
                                   ImpressaoCheques& impressao) {
    kit::DataSet& ds = *tb_Cheque_;
    const QVector<ImpressaoCheque> registro = impressao.impressoes();
    const auto registra = [&registro](fb::Transaction& tr) { registro::grava(tr, registro); };
    // The current row is kept by its code because locate moves the cursor; it is restored at the
    // end.
    const QVariant atual = ds.isEmpty() ? QVariant() : ds.value(QStringLiteral("CD"));
    aplicando_ = true;
    try {
        for (const DadosCheque& c : impressos) {
            if (!ds.locate(QStringLiteral("CD"), c.cd))
                continue;
            ds.edit();
            ds.setValue(QStringLiteral("IMPRESSO"), QStringLiteral("S"));
            ds.setValue(QStringLiteral("ACAO"), QStringLiteral("N"));
            ds.post();
            regrasAposGravar(ds);
        }
    } catch (const kit::DataSetError& e) {
        // A failing mark stops the loop, drops that row's edit and is reported. The marks already
        // posted are still written by the aplica below.
        if (ds.isEditing())
            ds.cancel();
        kit::messages().warning(e.message());
    } catch (const fb::Error& e) {
        if (ds.isEditing())
            ds.cancel();
        ctx_.MostraErroBanco(e);
    }
    const bool marcados = aplica(registra);
    aplicando_ = false;
    if (!marcados) {
        // The cheques went to the printer whatever happened to their marks: the register
        // keeps them.
        try {
            ctx_.DB_ZEL().write(registra);
            kit::messages().warning(
                QStringLiteral("Os cheques foram impressos e anotados no registro de cheques "
                               "impressos, mas não foram marcados como impressos na lista.\n"
                               "Confira a lista antes de imprimir de novo."));
        } catch (const fb::Error& e) {
            ctx_.MostraErroBanco(e);
            QStringList numeros;
            for (const ImpressaoCheque& i : registro) numeros << i.descricao();
            kit::messages().error(
                QStringLiteral("Os cheques foram impressos, mas não foi possível anotá-los no "
                               "registro de cheques impressos nem marcá-los como impressos.\n"
                               "Anote-os: ") +
                numeros.join(QStringLiteral("; ")));
        }
    }
    if (!atual.isNull())
        ds.locate(QStringLiteral("CD"), atual);
    // The printed cheques' totals follow the marks.
    calculaTotais();
}

// Prints every marked row not yet printed that has a due date, after posting the row being typed.
void PaginaCheques::ImprimirMarcados(ModeloCheque modelo) {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive())
        return;
    if (ds.isEditing() && !grid_->postRow())
        return;
    QVector<DadosCheque> lista = cheques([&ds](int i) {
        return ds.valueAt(i, QStringLiteral("IMPRESSO")).toString() != QLatin1String("S") &&
               ds.valueAt(i, QStringLiteral("ACAO")).toString() == QLatin1String("S") &&
               !ds.valueAt(i, QStringLiteral("DTVENC")).isNull();
    });
    // The faces go to the printer in the order of the cheque book's leaves: by account,
    // then by cheque number (the list's order among equals; no number last).
    std::stable_sort(lista.begin(), lista.end(), [](const DadosCheque& a, const DadosCheque& b) {
        // Sort key: rows without a resource come after those with one, then rows go by resource
        // code, then by cheque number with no number last. So (rec 2, 1051), (rec 1, none), (rec
        // 1, 1049) print as (1, 1049), (1, none), (2, 1051).
        const auto chave = [](const DadosCheque& c) {
            return std::tuple(c.cdRecurso.isNull(), c.cdRecurso.toLongLong(), c.numCheque.isNull(),
                              c.numCheque.toLongLong());
        };
        return chave(a) < chave(b);
    });
    if (!lista.isEmpty()) {
        ImpressaoCheques impressao(ctx_);
        // Only the cheques that imprimeFaces reports as printed are marked.
        const QVector<DadosCheque> feitos = impressao.imprimeFaces(modelo, lista);
        if (!feitos.isEmpty())
            marcaImpressos(feitos, impressao);
    }
    grid_->setFocus();
}

// Prints the current row alone, which needs a due date. The row is posted first, and printed only
// when gravaLinhaAtual confirms it is still the current row.
void PaginaCheques::ImprimirEsteCheque(ModeloCheque modelo) {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive() || ds.isEmpty() || !grid_->commitEditor())
        return;
    if (ds.value(QStringLiteral("DTVENC")).isNull()) {
        kit::messages().information(
            modelo == ModeloCheque::Bradesco
                ? QStringLiteral("Digite a data de Vencimento e o recurso do cheque!")
                : QStringLiteral("Digite a data do cheque!"));
        grid_->setFocus();
        return;
    }
    // A row that goes away when posted is not printed, nor the one in its place.
    if (gravaLinhaAtual()) {
        ImpressaoCheques impressao(ctx_);
        const QVector<DadosCheque> feitos = impressao.imprimeFaces(modelo, {chequeAtual()});
        if (!feitos.isEmpty())
            marcaImpressos(feitos, impressao);
    }
    grid_->setFocus();
}

// Prints the back of the current cheque; nothing is marked.
void PaginaCheques::ImprimirVerso() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive() || ds.isEmpty() || !grid_->commitEditor())
        return;
    if (ds.value(QStringLiteral("DTVENC")).isNull())
        kit::messages().information(QStringLiteral("Digite a data do cheque!"));
    else
        ImpressaoCheques(ctx_).imprimeVerso(chequeAtual());
    grid_->setFocus();
}

// Returns every row with ACAO 'S', whether or not it is printed or launched.
QVector<DadosCheque> PaginaCheques::marcados() const {
    const kit::DataSet& ds = *tb_Cheque_;
    return cheques([&ds](int i) {
        return ds.valueAt(i, QStringLiteral("ACAO")).toString() == QLatin1String("S");
    });
}

// Prints copies of every marked row as one batch; an empty selection prints nothing.
void PaginaCheques::ImprimirCopias() {
    if (!tb_Cheque_->isActive() || !grid_->commitEditor())
        return;
    const QVector<DadosCheque> lista = marcados();
    if (!lista.isEmpty())
        ImpressaoCheques(ctx_).imprimeCopias(lista, TFrmImpCopiaCheque::Variante::Lote);
    grid_->setFocus();
}

void PaginaCheques::ImprimirEstaCopia() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive() || ds.isEmpty() || !grid_->commitEditor())
        return;
    if (ds.value(QStringLiteral("DTVENC")).isNull())
        kit::messages().information(QStringLiteral("Digite a data e o recurso do cheque!"));
    else
        ImpressaoCheques(ctx_).imprimeCopias({chequeAtual()}, TFrmImpCopiaCheque::Variante::Atual);
    grid_->setFocus();
}

// Prints the receipts of every marked row; an empty selection prints nothing.
void PaginaCheques::ImprimirRecibos() {
    if (!tb_Cheque_->isActive() || !grid_->commitEditor())
        return;
    const QVector<DadosCheque> lista = marcados();
    if (!lista.isEmpty())
        ImpressaoCheques(ctx_).imprimeRecibos(lista);
    grid_->setFocus();
}

void PaginaCheques::ImprimirEsteRecibo() {
    kit::DataSet& ds = *tb_Cheque_;
    if (!ds.isActive() || ds.isEmpty() || !grid_->commitEditor())
        return;
    ImpressaoCheques(ctx_).imprimeRecibos({chequeAtual()});
    grid_->setFocus();
}

// When dialogHook is set, it receives the dialog instead of exec.
void PaginaCheques::mostraDialogo(QDialog& d) {
    if (dialogHook)
        dialogHook(d);
    else
        d.exec();
}

// Both dialogs live on the stack, parented to the owning screen, and the grid takes focus back
// when they close.
void PaginaCheques::ChequesImpressos() {
    TFrmChequesImpressos tela(ctx_, &tela_);
    mostraDialogo(tela);
    grid_->setFocus();
}

void PaginaCheques::AjusteImpressao() {
    TFrmAjusteCheque tela(ctx_, &tela_);
    mostraDialogo(tela);
    grid_->setFocus();
}
