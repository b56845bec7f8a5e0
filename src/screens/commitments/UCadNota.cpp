/*
 * Implements the invoice maintenance screen on TFrmManutencao. definicao supplies the table, grid
 * and editable fields. The constructor wires the post hooks, the commitment link by number, the
 * search panel and the buttons beside the supplier and commitment fields. Consultar rebuilds the
 * WHERE from whichever search values are filled in. Saving passes podeGravar, which checks the
 * commitment number and the required fields and recomputes SALDO; podeDeletar refuses an invoice
 * that an entry paid. empenho_ gets esquece for every new record, and lembra when a record is
 * edited or saved.
 */
#include "screens/commitments/UCadNota.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/commitments/UCadEmpenho.h"
#include "screens/commitments/UCadFornecEmpenho.h"
#include "screens/commitments/UCadNotaEmp.h"
#include "screens/commitments/URegrasNota.h"

using kit::Money;
using Field = TFrmManutencao::Field;
using Kind = TFrmManutencao::FieldKind;
using Command = kit::EditState::Command;

namespace {

// Shared by the initial query and every Consultar query. Each appends its own WHERE, so the list
// must end at FROM with the N alias.
const QString kColunas = QStringLiteral(
    "SELECT N.CDEMPENHO, N.CDNOTAS, N.DTNOTA, N.VALORNOTA, N.SALDO, N.NUMNOTA, N.CDLOCAL, "
    "N.PENDENCIA, N.HISTORICO, N.VALORBRUTO, N.NOTAELETRONICA, N.NOTAAVULSA, N.DTCADASTRO, "
    "N.CDUSUARIO, N.NUMEMPENHO, N.CDFORNECEDOR, N.TIRAIMPRESSAO FROM NOTA N");

// The left join keeps a commitment in the list even when no supplier matches. The link appends one
// of the WHERE clauses it is given.
const QString kEmpenhos = QStringLiteral(
    "SELECT E.CDEMPENHO, F.NOME, E.DTEMPENHO,  E.NUMEMPENHO,E.VALOREMPENHO,E.CDFORNECEDOR FROM "
    "EMPENHO E LEFT JOIN FORNECEDOR F ON E.CDFORNECEDOR = F.CDFORNECEDOR ");

TFrmManutencao::Definition definicao() {
    TFrmManutencao::Definition d;
    d.objectName = QStringLiteral("FrmCadNota");
    d.caption = QStringLiteral("Manutenção de Notas");
    // Filtering on code 0 keeps the whole table from loading until Consultar replaces the SQL.
    d.sql = kColunas + QStringLiteral(" WHERE N.CDNOTAS = 0");
    d.codeColumn = QStringLiteral("CDNOTAS");
    d.codeProcedure = QStringLiteral("INCREMENTA_CD_NOTA");
    d.cadastroCaption = QStringLiteral("Manutenção");
    d.focusColumn = QStringLiteral("CDFORNECEDOR");
    d.gridEdits = true;
    d.consultaPadrao = false;
    d.deleteQuestion = QStringLiteral("Deseja realmente deletar esta nota?");
    const QString money = QStringLiteral("#,##0.00");
    // fornecedor and localidade are the lookup fields declared below, not NOTA columns. SALDO is
    // shown here but is not an editable field.
    d.grid = {kit::GridColumn("NUMNOTA", "Nº  NOTA", 14),
              kit::GridColumn("NUMEMPENHO", "Nº EMPENHO", 14),
              kit::GridColumn("fornecedor", "FORNECEDOR", 35),
              kit::GridColumn("DTNOTA", "DT NOTA", 10),
              kit::GridColumn("VALORBRUTO", "VALOR", 14).asMoney(money),
              kit::GridColumn("HISTORICO", "HISTÓRICO", 35),
              kit::GridColumn("SALDO", "SALDO ", 14).asMoney(money),
              kit::GridColumn("NOTAELETRONICA", "NT ELET.", 8).asCheckBox(),
              kit::GridColumn("NOTAAVULSA", "NT AVULSA", 9).asCheckBox(),
              kit::GridColumn("localidade", "LOCALIDADE", 20)};
    const char* nota = "NOTA";
    // The supplier and the locality have clearable set to 0, and podeGravar requires both of them
    // anyway.
    Field fornecedor{"FORNECEDOR", "CDFORNECEDOR", Kind::Lookup, nota};
    fornecedor.lookup = documentos::fornecedores();
    fornecedor.clearable = 0;
    Field local{"LOCALIZAÇÃO DA NOTA", "CDLOCAL", Kind::Lookup, nota};
    local.lookup = documentos::localidades();
    local.clearable = 0;
    d.fields = {fornecedor,
                {"Nº NOTA", "NUMNOTA", Kind::Text, nota},
                {"Nº EMP.", "NUMEMPENHO", Kind::Text, nota},
                {"DT NOTA", "DTNOTA", Kind::Date, nota},
                {"VALOR NOTA", "VALORBRUTO", Kind::Money, nota},
                local,
                {"NOTA ELETRONICA", "NOTAELETRONICA", Kind::Check, nota},
                {"NOTA AVULSA", "NOTAAVULSA", Kind::Check, nota},
                {"HISTÓRICO", "HISTORICO", Kind::Memo, nota},
                {"PENDENCIA", "PENDENCIA", Kind::Memo, nota}};
    // Each entry maps a NOTA key column to a lookup list column. For example, fornecedor shows the
    // NOME of the CDFORNECEDOR.
    d.lookupFields = {{QStringLiteral("fornecedor"), QStringLiteral("CDFORNECEDOR"),
                       QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME")},
                      {QStringLiteral("localidade"), QStringLiteral("CDLOCAL"),
                       QStringLiteral("CDLOCAL"), QStringLiteral("DESCRICAO")}};
    return d;
}

// Null or invalid values become a zero Money, so an empty VALORBRUTO fails the above-zero check in
// podeGravar.
Money dinheiro(const QVariant& v) {
    return v.isNull() || !v.isValid() ? Money() : v.value<Money>();
}

}  // namespace

TFrmCadNota::TFrmCadNota(Contexto& contexto, QWidget* parent)
    : TFrmManutencao(contexto, definicao(), nullptr, parent) {
    setProperty("abreMaximizada", true);
    setProperty("topicoAjuda", 510);  // also when opened as a dialog from another screen
    kit::DataSet& ds = dataSet();
    // Posts write only to NOTA and match rows by CDNOTAS.
    ds.setUpdateTable(QStringLiteral("NOTA"), {QStringLiteral("CDNOTAS")});
    // Rules 2 and 3 of an invoice on every post.
    ds.beforePost = [this](kit::DataSet& n) { regrasNota::carimbaUsuario(n, this->contexto()); };
    // After each post, the current row is removed if regrasNota::incompleta flags it. The set is
    // skipped when it is empty.
    ds.afterPost = [](kit::DataSet& n) {
        if (!n.isEmpty() && regrasNota::incompleta(n))
            n.remove();
    };
    // Ties NUMEMPENHO to EMPENHO. The first WHERE looks up one number and the second lists a
    // supplier's commitments. The message offers to register a missing commitment through the two
    // screen types given.
    empenho_ = VinculoPorNumero::com<TFrmMostraEmpenho, TFrmCadEmpenho>(
        contexto, ds,
        {QStringLiteral("EMPENHO"), QStringLiteral("CDEMPENHO"), QStringLiteral("NUMEMPENHO"),
         kEmpenhos, QStringLiteral("WHERE e.NUMEMPENHO = :PNUMERO"),
         QStringLiteral("WHERE e.CDFORNECEDOR = :PCDFORNECEDOR"),
         QStringLiteral("Empenho não Cadastrado\n\nDeseja cadastrar empenho agora?")},
        this);
    empenho_->lista().setObjectName(QStringLiteral("TB_CONSULTANUMEMP"));

    // The search.
    busca_ = new PainelBusca(
        {QStringLiteral("DADOS DA [NOTA] PARA BUSCA"), QStringLiteral("GroupBox_Busca"),
         QStringLiteral("Nº NOTA"), QStringLiteral("edit_NumNota"),
         lista(QStringLiteral("CDFORNECEDOR")), lista(QStringLiteral("CDLOCAL"))},
        consultaPanel(), estado(), [this] { Consultar(); });

    // Beside the supplier and the commitment number.
    auto* f = documentos::botaoFornecedor(this, contexto, lista(QStringLiteral("CDFORNECEDOR")),
                                          editor(QStringLiteral("CDFORNECEDOR")));
    poeAoLado(QStringLiteral("CDFORNECEDOR"), f);
    auto* empenho = documentos::botaoAoLado(this, "Bt_BuscaEmpenho", QStringLiteral("..."),
                                            QStringLiteral("Lista os empenhos do fornecedor"));
    connect(empenho, &QPushButton::clicked, this, &TFrmCadNota::BuscaEmpenho);
    poeAoLado(QStringLiteral("NUMEMPENHO"), empenho);
    // Leaving the number field checks it at once, before any save; podeGravar checks it again
    // through confereParaGravar.
    connect(qobject_cast<QLineEdit*>(editor(QStringLiteral("NUMEMPENHO"))),
            &QLineEdit::editingFinished, this, [this] { empenho_->confere(); });
    // The search box is where the window opens (it takes the focus once shown).
    busca_->numero()->setFocus();
}

TFrmCadNota::~TFrmCadNota() {
    // beforePost captures this, so both hooks are cleared here and no later post runs them against
    // a destroyed screen.
    dataSet().beforePost = nullptr;
    dataSet().afterPost = nullptr;
}

void TFrmCadNota::executaModal(Contexto& contexto, QWidget* parent) {
    TFrmCadNota tela(contexto);
    tela.setWindowFlag(Qt::Dialog, true);
    if (parent)
        tela.move(parent->window()->geometry().center() - QPoint(450, 300));
    tela.resize(1000, 640);
    // Inserir runs before showModal, so the dialog opens on a new invoice.
    tela.Inserir();
    kit::showModal(tela);
}

void TFrmCadNota::Consultar() {
    // When busca_ rejects the typed values, the current rows stay open and nothing is queried.
    if (!busca_->confere(this))
        return;
    // Invoices without a locality are never found; every typed value is bound.
    kit::DataSet& ds = dataSet();
    // The set is closed before its parameters and SQL are replaced.
    ds.close();
    QStringList onde{QStringLiteral("N.CDLOCAL > 0")};
    const QString numero = busca_->numero()->text().trimmed();
    if (!numero.isEmpty()) {
        // STARTING WITH is a prefix match: typing 12 finds the invoices 12, 123 and 1200.
        onde << QStringLiteral("N.NUMNOTA STARTING WITH :PNUMERO");
        ds.setParam(QStringLiteral("PNUMERO"), numero);
    }
    if (busca_->inicio()->date().isValid()) {
        onde << QStringLiteral("N.DTNOTA >= :PINICIO");
        ds.setParam(QStringLiteral("PINICIO"), busca_->inicio()->date());
    }
    if (busca_->fim()->date().isValid()) {
        onde << QStringLiteral("N.DTNOTA <= :PFIM");
        ds.setParam(QStringLiteral("PFIM"), busca_->fim()->date());
    }
    // The supplier filter is chosen by the combo's text but bound by its value. The locality
    // filter is chosen by its value.
    if (!busca_->fornecedor()->text().trimmed().isEmpty()) {
        onde << QStringLiteral("N.CDFORNECEDOR = :PFORNECEDOR");
        ds.setParam(QStringLiteral("PFORNECEDOR"), busca_->fornecedor()->value());
    }
    if (!busca_->localidade()->value().isNull()) {
        onde << QStringLiteral("N.CDLOCAL = :PLOCAL");
        ds.setParam(QStringLiteral("PLOCAL"), busca_->localidade()->value());
    }
    // With only a number typed, this yields N.CDLOCAL > 0 AND N.NUMNOTA STARTING WITH :PNUMERO.
    // With nothing typed, only the locality condition remains, so every invoice that has a
    // locality is listed.
    ds.setSql(kColunas + QStringLiteral(" WHERE ") + onde.join(QStringLiteral(" AND ")) +
              QStringLiteral(" ORDER BY N.NUMNOTA, N.DTNOTA"));
    try {
        ds.open();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return;
    }
    // The commands are refreshed for the new rows before focus moves to the grid.
    estado().update();
    kit::EditState::placeFocus(this, grade());
}

void TFrmCadNota::valoresIniciais() {
    kit::DataSet& ds = dataSet();
    // Defaults come first. VALORNOTA, which has no editor, starts at zero.
    regrasNota::padroes(ds);
    ds.setValue(QStringLiteral("CDUSUARIO"), contexto().CdUsuarioAtual());
    ds.setValue(QStringLiteral("VALORNOTA"), QVariant::fromValue(Money()));
    empenho_->esquece();
}

void TFrmCadNota::aposAlterar() {
    empenho_->lembra();
}

// Hands the supplier, commitment number and invoice date editors to the link's listing of that
// supplier's commitments.
void TFrmCadNota::BuscaEmpenho() {
    empenho_->buscaDoFornecedor(this, editor(QStringLiteral("CDFORNECEDOR")),
                                editor(QStringLiteral("NUMEMPENHO")),
                                editor(QStringLiteral("DTNOTA")));
}

bool TFrmCadNota::podeGravar() {
    kit::DataSet& ds = dataSet();
    // The commitment check runs first, and its message shows the trimmed number, so " 45 " appears
    // as [45].
    if (!empenho_->confereParaGravar()) {
        kit::messages().error(
            QStringLiteral(
                "Impossivel Gravar esta nota.\n\nNão existe Empenho cadastrado com o Nº [") +
            ds.text(QStringLiteral("NUMEMPENHO")).trimmed() + QStringLiteral("]"));
        return false;
    }
    // A VALORBRUTO that is empty, zero or negative counts as missing alongside the null fields.
    // Focus then returns to the supplier field.
    if (ds.isNull(QStringLiteral("CDFORNECEDOR")) ||
        ds.text(QStringLiteral("NUMNOTA")).trimmed().isEmpty() ||
        dinheiro(ds.value(QStringLiteral("VALORBRUTO"))) <= Money() ||
        ds.isNull(QStringLiteral("CDLOCAL")) || ds.isNull(QStringLiteral("DTNOTA"))) {
        contexto().AvisoCamposObrigatorios(QStringLiteral("Fornecedor,Nº Nota,Valor,Local,Data"));
        kit::EditState::placeFocus(this, editor(QStringLiteral("CDFORNECEDOR")));
        return false;
    }
    // Rule 4: the balance from what the treasury already paid on it.
    try {
        // SALDO is written only here, just before the post, so it follows the latest VALORBRUTO. A
        // database error cancels the save.
        const Money pago = regrasNota::pago(contexto(), ds.value(QStringLiteral("CDNOTAS")));
        ds.setValue(QStringLiteral("SALDO"),
                    QVariant::fromValue(
                        regrasNota::saldo(dinheiro(ds.value(QStringLiteral("VALORBRUTO"))), pago)));
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return false;
    }
    return true;
}

bool TFrmCadNota::podeDeletar() {
    std::optional<QString> paga;
    try {
        // No result allows the deletion. A result is shown through mensagemPaga and blocks the
        // deletion, and a database error blocks it too.
        paga = regrasNota::entradaQuePagou(contexto(), dataSet().value(QStringLiteral("CDNOTAS")));
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return false;
    }
    if (!paga)
        return true;
    kit::messages().warning(regrasNota::mensagemPaga(*paga));
    return false;
}

void TFrmCadNota::depoisDeGravar() {
    // The saved record becomes the one the link compares against, as when an edit starts in
    // aposAlterar.
    empenho_->lembra();
}
