/*
 * Runs the commitment maintenance screen, which edits one commitment at a time. A search by
 * commitment data or by invoice data fills one of two result sets, shown in a stacked pair of
 * grids. carregaEmpenho loads the commitment of the current result row, and carregaNotas then
 * loads its invoices into notas_. Invoices are edited in TFrmCadNotaEmp against notas_.
 * aplicaGravacao copies the commitment's number into each invoice and writes the commitment and
 * the invoices in one transaction. The contract number is tied to an existing contract through a
 * VinculoPorNumero. preparaDialogo lets another screen open this one as a dialog that registers a
 * commitment.
 */
#include "screens/commitments/UCadEmpenho.h"

#include "kit/report/printservice.h"
#include "reports/UImpEmpenhos.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/commitments/UCadContratoEmpenho.h"
#include "screens/commitments/UCadFornecEmpenho.h"
#include "screens/commitments/UCadNotaEmp.h"
#include "screens/commitments/URegrasNota.h"

using Field = TFrmManutencao::Field;
using Kind = TFrmManutencao::FieldKind;
using Command = kit::EditState::Command;

namespace {

const QColor kAzulClaro(0xB8, 0xDC, 0xF8);  // 16309688: a box that does not count

TFrmManutencao::Definition definicao() {
    TFrmManutencao::Definition d;
    d.objectName = QStringLiteral("FrmCadEmpenho");
    d.caption = QStringLiteral("Manutenção de Empenhos");
    // The commitment is loaded by code through pCDEMPENHO, which carregaEmpenho sets from the
    // current search result.
    d.sql = QStringLiteral("SELECT * FROM EMPENHO WHERE CDEMPENHO = :pCDEMPENHO");
    d.codeColumn = QStringLiteral("CDEMPENHO");
    d.codeProcedure = QStringLiteral("INCREMENTA_CD_EMPENHO");
    d.cadastroCaption = QStringLiteral("Manutenção");
    d.focusColumn = QStringLiteral("NUMEMPENHO");
    d.gridEdits = true;
    d.consultaPadrao = false;
    d.deleteQuestion = QStringLiteral("Deseja realmente deletar este Empenho?");
    const char* empenho = "EMPENHO";
    Field fornecedor{"FORNECEDOR", "CDFORNECEDOR", Kind::Lookup, empenho};
    fornecedor.lookup = documentos::fornecedores();
    fornecedor.clearable = 0;
    Field tipo{"TIPO EMPENHO", "TIPOLICITACAO", Kind::Choice, empenho};
    // Each choice stores the same text it shows.
    for (const char* t : {"ESTIMATIVO", "ORDINARIO", "GLOBAL"})
        tipo.choices.append({QString::fromLatin1(t), QString::fromLatin1(t)});
    Field pago{"VALOR PAGO", "VALORPAGO", Kind::Money, empenho};
    // VALORPAGO cannot be typed here. valoresIniciais starts it at zero for new commitments.
    pago.readOnly = true;
    Field secretaria{"SECRETARIA", "CDSECRETARIA", Kind::Lookup, empenho};
    secretaria.lookup = {QStringLiteral("SELECT * FROM SECRETARIA ORDER BY DESCRICAO"),
                         QStringLiteral("CDSECRETARIA"),
                         QStringLiteral("DESCRICAO"),
                         QStringLiteral("Escolha a Secretaria"),
                         {kit::GridColumn("DESCRICAO", "SECRETARIA", 50)}};
    d.fields = {{"Nº EMP.", "NUMEMPENHO", Kind::Text, empenho},
                fornecedor,
                {"Nº CONTRATO", "NUMCONTRATO", Kind::Text, empenho},
                {"DATA", "DTEMPENHO", Kind::Date, empenho},
                {"VALOR", "VALOREMPENHO", Kind::Money, empenho},
                tipo,
                pago,
                secretaria};
    // Both display-only columns, Fornencedor with NOME and Cpf_CnpjFornec with CPFCNPJ, are read
    // from FORNECEDOR through the commitment's CDFORNECEDOR.
    d.lookupFields = {{QStringLiteral("Fornencedor"), QStringLiteral("CDFORNECEDOR"),
                       QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME")},
                      {QStringLiteral("Cpf_CnpjFornec"), QStringLiteral("CDFORNECEDOR"),
                       QStringLiteral("CDFORNECEDOR"), QStringLiteral("CPFCNPJ")}};
    return d;
}

// This base query ends with a space, so the WHERE clauses passed to VinculoPorNumero can be
// appended directly.
const QString kContratos = QStringLiteral(
    "SELECT C.CDCONTRATO, F.NOME, DTABERTURA, C.NUMCONTRATO, C.VALORCONTRATO, C.VENCIMENTO, "
    "C.CDFORNECEDOR FROM CONTRATO C LEFT JOIN FORNECEDOR F ON C.CDFORNECEDOR = F.CDFORNECEDOR ");

}  // namespace

TFrmCadEmpenho::TFrmCadEmpenho(Contexto& contexto, QWidget* parent)
    : TFrmManutencao(contexto, definicao(), nullptr, parent) {
    setProperty("abreMaximizada", true);
    setProperty("topicoAjuda", 520);  // also when opened as a dialog from another screen
    kit::Database* db = &contexto.DB_ZEL();
    kit::DataSet& ds = dataSet();

    // The localities and the commitment's invoices.
    locais_ = std::make_unique<kit::DataSet>(db);
    locais_->setObjectName(QStringLiteral("tb_Localidade"));
    locais_->setSql(QStringLiteral("SELECT * FROM LOCALIDADE ORDER BY DESCRICAO"));
    // locais_ is opened before notas_ is set up, because notas_ takes its localidade lookup from
    // it.
    locais_->open();
    notas_ = std::make_unique<kit::DataSet>(db);
    notas_->setObjectName(QStringLiteral("Tb_Nota"));
    notas_->setSql(QStringLiteral("SELECT * FROM NOTA WHERE CDEMPENHO= :pCDEMPENHO"));
    notas_->addLookupField(QStringLiteral("localidade"), QStringLiteral("CDLOCAL"), locais_.get(),
                           QStringLiteral("CDLOCAL"), QStringLiteral("DESCRICAO"));
    // An invoice cannot be posted without CDNOTAS.
    notas_->setRequired(QStringLiteral("CDNOTAS"));
    // Rules 2 and 3 on every post of an invoice.
    notas_->beforePost = [this](kit::DataSet& n) {
        regrasNota::carimbaUsuario(n, this->contexto());
    };
    // An invoice judged incomplete right after posting is removed at once. aplicaGravacao's loop
    // allows for rows disappearing this way.
    notas_->afterPost = [](kit::DataSet& n) {
        if (!n.isEmpty() && regrasNota::incompleta(n))
            n.remove();
    };
    notas_->open();
    consultaNotas_ = std::make_unique<kit::DataSet>(db);
    consultaNotas_->setObjectName(QStringLiteral("TB_CONSULTA"));
    consultaEmpenhos_ = std::make_unique<kit::DataSet>(db);
    consultaEmpenhos_->setObjectName(QStringLiteral("TB_CONSULTA1"));
    // Gives the link the contract table and columns, the base query, the clauses for a search by
    // number and by supplier, and the question asked when the typed number has no contract.
    contrato_ = VinculoPorNumero::com<TFrmMostraContrato, TFrmCadContratoEmpenho>(
        contexto, ds,
        {QStringLiteral("CONTRATO"), QStringLiteral("CDCONTRATO"), QStringLiteral("NUMCONTRATO"),
         kContratos, QStringLiteral("WHERE C.NUMCONTRATO = :PNUMERO"),
         QStringLiteral("WHERE C.CDFORNECEDOR = :PCDFORNECEDOR"),
         QStringLiteral("Contrato não Cadastrado\n\nDeseja cadastrar contrato agora?")},
        this);
    contrato_->lista().setObjectName(QStringLiteral("TB_CONSULTA_NumCont"));

    // The search: by the commitment's data or by an invoice's.
    auto* painel = consultaPanel();
    auto* linha = qobject_cast<QHBoxLayout*>(painel->layout());
    auto* modo = new QGroupBox(QStringLiteral("LOCALIZAR POR:"), painel);
    modo->setObjectName(QStringLiteral("GroupBox_Localizar"));
    auto* ml = new QVBoxLayout(modo);
    porEmpenho_ = new QRadioButton(QStringLiteral("DADOS EMPENHO"), modo);
    porEmpenho_->setObjectName(QStringLiteral("Rb_Empenho"));
    // Searching by commitment data is the starting mode.
    porEmpenho_->setChecked(true);
    porNota_ = new QRadioButton(QStringLiteral("DADOS DA NOTA"), modo);
    porNota_->setObjectName(QStringLiteral("Rb_Nota"));
    ml->addWidget(porEmpenho_);
    ml->addWidget(porNota_);
    linha->addWidget(modo);
    busca_ = new PainelBusca(
        {QStringLiteral("DADOS DA [EMPENHO] PARA BUSCA"), QStringLiteral("GroupBox_Busca"),
         QStringLiteral("Nº EMPENHO"), QStringLiteral("edit_Numero"),
         lista(QStringLiteral("CDFORNECEDOR")), locais_.get()},
        painel, estado(), [this] { Consultar(); });
    // The two radio buttons are exclusive, so toggled on porEmpenho_ fires on any mode change, and
    // one connection covers both.
    connect(porEmpenho_, &QRadioButton::toggled, this, [this] { modoBusca(); });
    // Applies the starting mode's labels and locality state now, before any toggle.
    modoBusca();
    busca_->setTitle(QStringLiteral("DADOS DA [EMPENHO] PARA BUSCA"));  // until a choice

    // The results of each search mode.
    grades_ = new QStackedWidget(this);
    // Money columns in both result grids use this format.
    const QString money = QStringLiteral(",0.00");
    gradeEmpenhos_ =
        new kit::DataGrid(consultaEmpenhos_.get(),
                          {kit::GridColumn("NUMEMPENHO", "Nº EMPENHO", 14),
                           kit::GridColumn("FORNECEDOR", "FORNECEDOR", 35),
                           kit::GridColumn("DTEMPENHO", "DT EMPENHO", 10),
                           kit::GridColumn("VALOREMPENHO", "VALOR EMPENHO", 14).asMoney(money),
                           kit::GridColumn("VALORPAGO", "VALOR PAGO", 14).asMoney(money),
                           kit::GridColumn("NUMCONTRATO", "Nº CONTRATO", 14),
                           kit::GridColumn("VALORCONTRATO", "VALOR CONTRATO", 14).asMoney(money),
                           kit::GridColumn("SALDOCONTRATO", "SALDO CONTRATO", 14).asMoney(money)},
                          grades_);
    gradeEmpenhos_->setObjectName(QStringLiteral("Grid_Empenhos"));
    gradeEmpenhos_->setAccessibleName(QStringLiteral("Empenhos encontrados"));
    gradeNotas_ = new kit::DataGrid(
        consultaNotas_.get(),
        {kit::GridColumn("DTNOTA", "DT NOTA", 10), kit::GridColumn("FORNECEDOR", "FORNECEDOR", 30),
         kit::GridColumn("NUMNOTA", "Nº NOTA", 14),
         kit::GridColumn("VALORBRUTO", "VALOR", 14).asMoney(money),
         kit::GridColumn("SALDO", "SALDO", 14).asMoney(money),
         kit::GridColumn("DESCRICAO", "LOCALIZAÇÃO", 20),
         kit::GridColumn("NUMEMPENHO", "Nº EMPENHO", 14),
         kit::GridColumn("VALOREMPENHO", "VALOR EMPENHO", 14).asMoney(money),
         kit::GridColumn("NUMCONTRATO", "Nº CONTRATO", 14),
         kit::GridColumn("VALORCONTRATO", "VALOR CONTRATO", 14).asMoney(money),
         kit::GridColumn("SALDOCONTRATO", "SALDO CONTRATO", 14).asMoney(money),
         kit::GridColumn("PENDENCIA", "PENDENCIA", 30),
         kit::GridColumn("HISTORICO", "HISTORICO", 40)},
        grades_);
    gradeNotas_->setObjectName(QStringLiteral("Grid_Notas"));
    gradeNotas_->setAccessibleName(QStringLiteral("Notas encontradas"));
    // An invoice with a pending note in red.
    gradeNotas_->setCellColours([](const kit::DataSet& d, int row, const QString&) {
        const bool pendente = !d.valueAt(row, QStringLiteral("PENDENCIA")).isNull();
        return std::pair<QColor, QColor>(pendente ? QColor(Qt::red) : QColor(), QColor());
    });
    for (kit::DataGrid* grade : {gradeEmpenhos_, gradeNotas_}) {
        grades_->addWidget(grade);
        // Each grid is placed in the stack and registered with the base as a consultation grid.
        adicionaGradeConsulta(grade);
        // The invoices found, in their listing.
        grade->setContextMenuPolicy(Qt::ActionsContextMenu);
        // In either grid, Imprimir prints the invoice search results, not the commitment results.
        auto* imprimir = new QAction(QStringLiteral("Imprimir"), grade);
        imprimir->setObjectName(QStringLiteral("mi_Imprimir"));
        connect(imprimir, &QAction::triggered, this, &TFrmCadEmpenho::imprimeNotas);
        grade->addAction(imprimir);
    }
    consultaLayout()->addWidget(grades_, 1);
    for (kit::DataSet* r : {consultaEmpenhos_.get(), consultaNotas_.get()}) {
        // Every move or reload of either result set reloads the commitment. carregaEmpenho itself
        // reads only the set of the current mode.
        connect(r, &kit::DataSet::currentChanged, this, &TFrmCadEmpenho::carregaEmpenho);
        connect(r, &kit::DataSet::rowsReset, this, &TFrmCadEmpenho::carregaEmpenho);
    }
    // The navigator moves through what was found.
    estado().setAction(Command::First, [this] {
        if (kit::DataSet* r = consultaAtual())
            r->first();
    });
    estado().setAction(Command::Prior, [this] {
        if (kit::DataSet* r = consultaAtual())
            r->prior();
    });
    estado().setAction(Command::Next, [this] {
        if (kit::DataSet* r = consultaAtual())
            r->next();
    });
    estado().setAction(Command::Last, [this] {
        if (kit::DataSet* r = consultaAtual())
            r->last();
    });
    // Showing the consultation page runs its searches again.
    if (auto* pages = findChild<QTabWidget*>(QStringLiteral("PageControl")))
        connect(pages, &QTabWidget::currentChanged, this, [this] {
            // Refreshes only when the consultation page is the one showing and no edit is open, so
            // pending changes are never reloaded away.
            if (!cadastroVisivel() && !EmEdicao(dataSet()))
                reexecutaConsultas();
        });

    // The data panel's buttons.
    auto* f = documentos::botaoFornecedor(this, contexto, lista(QStringLiteral("CDFORNECEDOR")),
                                          editor(QStringLiteral("CDFORNECEDOR")));
    poeAoLado(QStringLiteral("CDFORNECEDOR"), f);
    auto* busca = documentos::botaoAoLado(this, "Bt_BuscaContrato", QStringLiteral("..."),
                                          QStringLiteral("Lista os contratos do fornecedor"));
    connect(busca, &QPushButton::clicked, this, &TFrmCadEmpenho::BuscaContrato);
    poeAoLado(QStringLiteral("NUMCONTRATO"), busca);
    auto* documentos = kit::commandButton(
        this, "Bt_InserirDocumentos", QStringLiteral("Inserir Documentos a Pagar"),
        QStringLiteral("Efetua Cadastro de Notas e Contratos a Pagar"));
    connect(documentos, &QPushButton::clicked, this, &TFrmCadEmpenho::InserirDocumentos);
    // The button is added as a row only when the EMPENHO group's layout is a form layout.
    if (auto* form = qobject_cast<QFormLayout*>(grupo(QStringLiteral("EMPENHO"))->layout()))
        form->addRow(documentos);
    // Kept so dialog mode can hide the button and InserirDocumentos can return focus to it.
    inserirDocumentos_ = documentos;

    // Leaving the number runs its check, leaving the contract number the contract link.
    connect(qobject_cast<QLineEdit*>(editor(QStringLiteral("NUMEMPENHO"))),
            &QLineEdit::editingFinished, this, [this] {
                // Outside editing, or in dialog mode, leaving the box does no check. In dialog
                // mode podeGravar only checks the required fields.
                if (EmEdicao(dataSet()) && !emDialogo())
                    confereNumero();
            });
    connect(qobject_cast<QLineEdit*>(editor(QStringLiteral("NUMCONTRATO"))),
            &QLineEdit::editingFinished, this, [this] {
                // The contract link is skipped while the number check is in progress.
                if (EmEdicao(dataSet()) && !conferindo_)
                    contrato_->confere();
            });
    // A reload of the commitment reloads its invoices as well.
    connect(&ds, &kit::DataSet::rowsReset, this, &TFrmCadEmpenho::carregaNotas);
    // The search box is where the window opens (it takes the focus once shown).
    busca_->numero()->setFocus();
}

TFrmCadEmpenho::~TFrmCadEmpenho() {
    // beforePost captures this. It is cleared because notas_ outlives this body as a member, and
    // no later post should call into the form.
    notas_->beforePost = nullptr;
    notas_->afterPost = nullptr;
    // The lists go before the data they show.
    delete gradeNotas_;
    delete gradeEmpenhos_;
}

kit::DataSet* TFrmCadEmpenho::consultaAtual() const {
    // The result set comes from the checked mode. Null means that set is not open, and callers
    // then act on nothing.
    kit::DataSet* r = porNota_->isChecked() ? consultaNotas_.get() : consultaEmpenhos_.get();
    return r->isActive() ? r : nullptr;
}

void TFrmCadEmpenho::modoBusca() {
    const bool nota = porNota_->isChecked();
    busca_->setTitle(nota ? QStringLiteral("DADOS DA [NOTA] PARA BUSCA")
                          : QStringLiteral("DADOS DO [EMPENHO] PARA BUSCA"));
    busca_->rotuloNumero()->setText(nota ? QStringLiteral("Nº NOTA")
                                         : QStringLiteral("Nº EMPENHO"));
    // Re-pairs the label with the number box after its text changes.
    kit::FieldBinder::label(busca_->rotuloNumero(), busca_->numero());
    // Locality is a criterion only when searching invoices. Otherwise its box is disabled and
    // painted kAzulClaro.
    busca_->localidade()->setEnabled(nota);
    QPalette p = busca_->localidade()->lineEdit()->palette();
    p.setColor(QPalette::Base, nota ? QColor(Qt::white) : kAzulClaro);
    busca_->localidade()->lineEdit()->setPalette(p);
    // Focus is set only once the window is visible, because the constructor also calls this
    // method.
    if (isVisible())
        kit::EditState::placeFocus(this, busca_->numero());
}

void TFrmCadEmpenho::Consultar() {
    if (!busca_->confere(this))
        return;
    const bool nota = porNota_->isChecked();
    // Each column is qualified with the alias of the searched table, N for NOTA and E for EMPENHO.
    const QString n = nota ? QStringLiteral("N.") : QStringLiteral("E.");
    // Each criterion filled in; every typed value bound as a parameter.
    QStringList onde;
    kit::DataSet& r = nota ? *consultaNotas_ : *consultaEmpenhos_;
    // The set is closed before its parameters are bound, so the new SQL and values take effect
    // together on open.
    r.close();
    const QString numero = busca_->numero()->text().trimmed();
    // Only filled criteria add a condition. In invoice mode, the number "45" plus a start date
    // give WHERE N.NUMNOTA STARTING WITH :PNUMERO AND N.DTNOTA >= :PINICIO.
    if (!numero.isEmpty()) {
        onde << n + (nota ? QStringLiteral("NUMNOTA") : QStringLiteral("NUMEMPENHO")) +
                    QStringLiteral(" STARTING WITH :PNUMERO");
        r.setParam(QStringLiteral("PNUMERO"), numero);
    }
    const QString campoData = nota ? QStringLiteral("DTNOTA") : QStringLiteral("DTEMPENHO");
    if (busca_->inicio()->date().isValid()) {
        onde << n + campoData + QStringLiteral(" >= :PINICIO");
        r.setParam(QStringLiteral("PINICIO"), busca_->inicio()->date());
    }
    if (busca_->fim()->date().isValid()) {
        onde << n + campoData + QStringLiteral(" <= :PFIM");
        r.setParam(QStringLiteral("PFIM"), busca_->fim()->date());
    }
    // Whether a supplier criterion applies depends on the box's text, while the bound value is the
    // lookup's value.
    if (!busca_->fornecedor()->text().trimmed().isEmpty()) {
        onde << n + QStringLiteral("CDFORNECEDOR = :PFORNECEDOR");
        r.setParam(QStringLiteral("PFORNECEDOR"), busca_->fornecedor()->value());
    }
    // Locality filters only invoice searches, and it is always on the NOTA alias.
    if (nota && !busca_->localidade()->value().isNull()) {
        onde << QStringLiteral("N.CDLOCAL = :PLOCAL");
        r.setParam(QStringLiteral("PLOCAL"), busca_->localidade()->value());
    }
    const QString clausula =
        onde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + onde.join(QStringLiteral(" AND "));
    if (nota)
        r.setSql(QStringLiteral(
                     "SELECT N.CDNOTAS, N.DTNOTA, N.VALORBRUTO, N.SALDO, N.PENDENCIA, N.HISTORICO, "
                     "N.NUMNOTA, L.DESCRICAO, F.NOME AS FORNECEDOR, E.CDEMPENHO, E.NUMEMPENHO, "
                     "E.VALOREMPENHO, C.NUMCONTRATO, C.VALORCONTRATO, C.SALDOCONTRATO FROM NOTA N "
                     "LEFT JOIN LOCALIDADE L ON L.CDLOCAL = N.CDLOCAL LEFT JOIN FORNECEDOR F ON "
                     "F.CDFORNECEDOR = N.CDFORNECEDOR LEFT JOIN EMPENHO E ON E.CDEMPENHO = "
                     "N.CDEMPENHO LEFT JOIN CONTRATO C ON C.CDCONTRATO = E.CDCONTRATO") +
                 clausula + QStringLiteral(" ORDER BY N.DTNOTA, N.NUMNOTA"));
    else
        r.setSql(QStringLiteral(
                     "SELECT E.CDEMPENHO, F.NOME AS FORNECEDOR, E.DTEMPENHO, E.VALORPAGO, "
                     "E.CDFORNECEDOR, E.NUMEMPENHO, C.NUMCONTRATO, C.VALORCONTRATO, "
                     "C.SALDOCONTRATO, E.VALOREMPENHO, E.CDUSUARIO FROM EMPENHO E LEFT JOIN "
                     "FORNECEDOR F ON F.CDFORNECEDOR = E.CDFORNECEDOR LEFT JOIN CONTRATO C ON "
                     "C.CDCONTRATO = E.CDCONTRATO") +
                 clausula + QStringLiteral(" ORDER BY E.DTEMPENHO, E.NUMEMPENHO"));
    // The grid of the chosen mode is shown before the open, so even a failed search leaves that
    // mode's grid visible.
    grades_->setCurrentWidget(nota ? gradeNotas_ : gradeEmpenhos_);
    try {
        r.open();
    } catch (const fb::Error& e) {
        // After a failure the set stays closed, so consultaAtual returns null and the navigator
        // does nothing.
        r.close();
        contexto().MostraErroBanco(e);
        return;
    }
    // Loads the commitment of the first result, or clears the commitment when nothing was found.
    carregaEmpenho();
    estado().update();
    kit::EditState::placeFocus(this, nota ? gradeNotas_ : gradeEmpenhos_);
}

void TFrmCadEmpenho::reexecutaConsultas() {
    // Refreshes each open result set on its own. An error in one is reported and the other is
    // still refreshed.
    for (kit::DataSet* r : {consultaEmpenhos_.get(), consultaNotas_.get()})
        if (r->isActive()) {
            try {
                r->refresh();
            } catch (const fb::Error& e) {
                contexto().MostraErroBanco(e);
            }
        }
    carregaEmpenho();
}

void TFrmCadEmpenho::carregaEmpenho() {
    kit::DataSet& ds = dataSet();
    // Moving through the results while a commitment is being edited does not replace the record
    // under edit.
    if (EmEdicao(ds))
        return;
    kit::DataSet* r = consultaAtual();
    // cd is null when there is no open result set or it is empty.
    const QVariant cd = r && !r->isEmpty() ? r->value(QStringLiteral("CDEMPENHO")) : QVariant();
    // An invoice without commitment leaves no commitment shown.
    if (ds.isActive() && !ds.isEmpty() && !cd.isNull() &&
        ds.value(QStringLiteral("CDEMPENHO")).toString() == cd.toString())
        return;
    try {
        ds.close();
        // A null code opens an empty commitment set. The invoices are then reloaded for no
        // commitment.
        ds.setParam(QStringLiteral("pCDEMPENHO"), cd);
        ds.open();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
    }
    carregaNotas();
}

void TFrmCadEmpenho::carregaNotas() {
    kit::DataSet& ds = dataSet();
    // The code is read while the set has a row or an edit is open, so an insert on an empty set
    // still counts. Otherwise a null code opens an empty invoice list.
    const QVariant cd = ds.isActive() && (!ds.isEmpty() || EmEdicao(ds))
                            ? ds.value(QStringLiteral("CDEMPENHO"))
                            : QVariant();
    try {
        notas_->close();
        notas_->setParam(QStringLiteral("pCDEMPENHO"), cd);
        notas_->open();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
    }
}

void TFrmCadEmpenho::valoresIniciais() {
    kit::DataSet& ds = dataSet();
    ds.setValue(QStringLiteral("CDUSUARIO"), contexto().CdUsuarioAtual());
    ds.setValue(QStringLiteral("VALORPAGO"), QVariant::fromValue(kit::Money()));
    numeroLembrado_.clear();
    // A new commitment starts with no remembered number and no remembered contract, so both are
    // checked when typed.
    contrato_->esquece();
    carregaNotas();  // a new commitment has no invoices yet
}

void TFrmCadEmpenho::aposAlterar() {
    numeroLembrado_ = dataSet().text(QStringLiteral("NUMEMPENHO"));
    // Remembers the number and the contract as they were when editing began, so unchanged values
    // are not checked again.
    contrato_->lembra();
}

bool TFrmCadEmpenho::confereNumero() {
    // While a check is in progress, re-entry returns the last result instead of asking again.
    // numeroAceito_ is that cached result.
    if (conferindo_)
        return numeroAceito_;
    const QString numero = dataSet().text(QStringLiteral("NUMEMPENHO")).trimmed();
    // An empty number, or the one the commitment already had, is accepted without a query, and the
    // cache is updated.
    if (numero.isEmpty() || numero == numeroLembrado_)
        return numeroAceito_ = true;
    conferindo_ = true;
    numeroAceito_ = documentos::numeroAceito(
        contexto(),
        QStringLiteral("SELECT E.CDEMPENHO, F.NOME, E.DTEMPENHO, U.NOME AS NOME_USU, E.NUMEMPENHO "
                       "FROM EMPENHO E LEFT JOIN FORNECEDOR F ON E.CDFORNECEDOR = "
                       "F.CDFORNECEDOR LEFT JOIN USUARIO U ON E.CDUSUARIO = U.CDUSUARIO WHERE "
                       "NUMEMPENHO = :PNUMERO"),
        numero, QStringLiteral("NUMEMPENHO"), QStringLiteral("DTEMPENHO"),
        QStringLiteral("Empenho"));
    conferindo_ = false;
    // On refusal, focus returns to the number box.
    if (!numeroAceito_)
        kit::EditState::placeFocus(this, editor(QStringLiteral("NUMEMPENHO")));
    return numeroAceito_;
}

void TFrmCadEmpenho::BuscaContrato() {
    // Hands the link the supplier, contract-number and date editors to work with when listing the
    // supplier's contracts.
    contrato_->buscaDoFornecedor(this, editor(QStringLiteral("CDFORNECEDOR")),
                                 editor(QStringLiteral("NUMCONTRATO")),
                                 editor(QStringLiteral("DTEMPENHO")));
}

bool TFrmCadEmpenho::podeGravar() {
    kit::DataSet& ds = dataSet();
    // The contract check comes first, in dialog mode too. A typed contract number with no contract
    // behind it blocks the save.
    if (!contrato_->confereParaGravar()) {
        const QString contrato = ds.text(QStringLiteral("NUMCONTRATO")).trimmed();
        kit::messages().error(
            QStringLiteral("Impossivel Gravar este Empenho.\n\nNão existe Contrato cadastrado com "
                           "o Nº [") +
            contrato + QStringLiteral("]"));
        return false;
    }
    const bool semFornecedor = ds.isNull(QStringLiteral("CDFORNECEDOR"));
    // In dialog mode the number and the supplier are required and no duplicate check runs.
    if (emDialogo()) {
        if (semFornecedor || ds.text(QStringLiteral("NUMEMPENHO")).trimmed().isEmpty()) {
            kit::messages().warning(QStringLiteral("Digite o numero do Empenho e o Fornecedor"));
            return false;
        }
        return true;
    }
    // The duplicate check runs only when the number differs from the remembered one.
    if (ds.text(QStringLiteral("NUMEMPENHO")).trimmed() != numeroLembrado_ && !confereNumero())
        return false;
    if (semFornecedor) {
        contexto().AvisoCamposObrigatorios(QStringLiteral("(Fornecedor)"));
        kit::EditState::placeFocus(this, editor(QStringLiteral("NUMEMPENHO")));
        return false;
    }
    return true;
}

bool TFrmCadEmpenho::aplicaGravacao() {
    kit::DataSet& ds = dataSet();
    kit::DataSet& notas = *notas_;
    // The invoices carry the commitment's number (rules 2 and 3 as each is posted).
    const QVariant numero = ds.value(QStringLiteral("NUMEMPENHO"));
    try {
        // An invoice left mid-edit is posted first, so its changes are written with the others.
        if (notas.isEditing())
            notas.post();
        int i = 0;
        // The count is compared before and after each row. afterPost may remove an incomplete
        // invoice, which moves the next row into index i. With three invoices where the second is
        // incomplete, the count drops to two at i = 1, so i stays 1 and the former third row is
        // handled next.
        while (i < notas.recordCount()) {
            const int antes = notas.recordCount();
            if (notas.valueAt(i, QStringLiteral("NUMEMPENHO")).toString() != numero.toString() ||
                notas.valueAt(i, QStringLiteral("NUMEMPENHO")).isNull() != numero.isNull()) {
                notas.setCurrentIndex(i);
                notas.edit();
                notas.setValue(QStringLiteral("NUMEMPENHO"), numero);
                notas.post();
            }
            if (notas.recordCount() == antes)
                ++i;
        }
    } catch (const kit::DataSetError& e) {
        // If a post fails, the open invoice edit is cancelled and the message is shown. Nothing is
        // written, and the commitment stays pending.
        if (notas.isEditing())
            notas.cancel();
        kit::messages().warning(e.message());
        return false;
    }
    // The commitment and its invoices in one transaction: all of it or none.
    if (AplicaAtualizacoes(ds, [&notas](fb::Transaction& tr) { notas.writePending(tr); })) {
        notas.markApplied();
        return true;
    }
    // If the commitment still has pending changes, the invoice changes are kept for another try.
    // If the commitment's changes are gone, the invoices are reloaded from the database.
    if (!ds.hasPendingChanges()) {
        // The commitment's change was dropped: its invoices' go with it.
        notas.cancelUpdates();
        carregaNotas();
    }
    return false;
}

void TFrmCadEmpenho::depoisDeGravar() {
    kit::DataSet& ds = dataSet();
    numeroLembrado_ = ds.text(QStringLiteral("NUMEMPENHO"));
    contrato_->lembra();
    // A saved number counts as accepted, so a later confereNumero during re-entry returns true.
    numeroAceito_ = true;
}

void TFrmCadEmpenho::depoisDeCancelar() {
    // Every invoice change since the edit began goes too.
    notas_->cancel();
    // Drops the invoices' cached updates, then reloads the commitment's invoices as stored.
    notas_->cancelUpdates();
    carregaNotas();
    if (emDialogo())
        numeroAceito_ = false;
}

bool TFrmCadEmpenho::podeDeletar() {
    kit::DataSet q(&contexto().DB_ZEL());
    // Deletion is refused while any row in lancamento refers to this commitment. The message names
    // the first returned numnota. A query error also refuses.
    q.setSql(QStringLiteral("SELECT E.numnota FROM lancamento E where e.cdempenho = :pcdempenho"));
    q.setParam(QStringLiteral("pcdempenho"), dataSet().value(QStringLiteral("CDEMPENHO")));
    try {
        q.open();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return false;
    }
    if (q.isEmpty())
        return true;
    kit::messages().warning(
        QStringLiteral("Este Empenho Não Pode ser Apagado! \n\nPorque a nota nº ") +
        q.text(QStringLiteral("NUMNOTA")) + QStringLiteral(" já foi paga!"));
    return false;
}

void TFrmCadEmpenho::aoFechar() {
    // Closes the invoice list when the screen closes.
    notas_->close();
}

void TFrmCadEmpenho::InserirDocumentos() {
    kit::DataSet& ds = dataSet();
    // Invoices can be entered only while the commitment is being edited. Their changes in notas_
    // are then written or dropped with the commitment.
    if (!EmEdicao(ds))
        return;
    // The dialog works on the screen's own data sets, passed by reference, not on copies it opens
    // itself.
    TFrmCadNotaEmp dialogo(contexto(), *notas_, ds, *locais_, this);
    kit::showModal(dialogo);
    kit::EditState::placeFocus(this, inserirDocumentos_);
}

void TFrmCadEmpenho::preparaDialogo(const QString& numero, const QVariant& fornecedor) {
    // In dialog mode the button is hidden, so no invoices can be entered.
    inserirDocumentos_->hide();
    abreComoDialogo(QStringLiteral("NUMEMPENHO"), numero, fornecedor);
    // Starts unaccepted, so a number is accepted only after confereNumero or a save.
    numeroAceito_ = false;
    // Where the window opens (it takes the focus once shown).
    editor(QStringLiteral("NUMCONTRATO"))->setFocus();
}

void TFrmCadEmpenho::imprimeNotas() {
    // The invoices of the last search by invoice, as the listing has always printed them.
    auto r = TFrmImpEmpenhos::monta(DadosEmpresa::de(contexto().tb_Empresa()), *consultaNotas_);
    kit::report::printService().preview(*r, this);
}
