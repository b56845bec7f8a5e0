/*
 * Runs the contract maintenance screen. The definition selects only CDCONTRATO 0, so the list
 * stays empty until Consultar reloads every contract and filters them in memory by the search
 * criteria. Each move or reload of the list reloads the invoices of the current contract's
 * commitments into notas_ and opens the strip that shows them. Leaving the number box checks the
 * number against other contracts, and podeGravar runs the same check. Leaving the value box
 * recomputes the balance from the invoiced total. preparaDialogo puts the screen into a dialog
 * mode, in which podeGravar only checks the required fields.
 */
#include "screens/commitments/UCadContratoEmpenho.h"
#include "screens/commitments/UDocumentos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/ui/widgets/captionlabel.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/commitments/UCadFornecEmpenho.h"

using kit::Money;
using Field = TFrmManutencao::Field;
using Kind = TFrmManutencao::FieldKind;

namespace {

const QColor kAzulClaro(0xB8, 0xDC, 0xF8);  // 16309688: a group the user may not change

TFrmManutencao::Definition definicao() {
    TFrmManutencao::Definition d;
    d.objectName = QStringLiteral("FrmCadContratoEmpenho");
    d.caption = QStringLiteral("Manutenção de Contratos");
    // Selects only code 0. Consultar replaces this SQL with the whole table.
    d.sql = QStringLiteral(
        "SELECT * FROM  CONTRATO WHERE CDCONTRATO = 0 ORDER BY NUMCONTRATO, DTABERTURA");
    d.codeColumn = QStringLiteral("CDCONTRATO");
    d.codeProcedure = QStringLiteral("INCREMENTA_CD_CONTRATO");
    d.cadastroCaption = QStringLiteral("Manutenção");
    d.focusColumn = QStringLiteral("NUMCONTRATO");
    d.gridEdits = true;
    d.consultaPadrao = false;
    d.deleteQuestion = QStringLiteral("Deseja realmente deletar este Contrato?");
    const QString money = QStringLiteral("#,##0.00");
    d.grid = {kit::GridColumn("NUMCONTRATO", "Nº CONTRATO", 14),
              kit::GridColumn("DTCONTRATO", "DATA", 10),
              kit::GridColumn("VENCIMENTO", "VENCIMENTO", 10),
              kit::GridColumn("fornecdedor", "FORNECEDOR", 35),
              kit::GridColumn("HISTORICO", "HISTÓRICO", 40),
              kit::GridColumn("VALORCONTRATO", "VALOR", 14).asMoney(money),
              kit::GridColumn("SALDOCONTRATO", "SALDO", 14).asMoney(money),
              kit::GridColumn("NUMLICITACAO", "Nº LICITACAO", 14),
              kit::GridColumn("DTABERTURA", "DT ABERTURA", 10)};
    // These group names are the fourth element of each field. The constructor finds the LICITAÇÃO
    // group by this exact text to lock it for users without permission.
    const char* contrato = "CONTRATO";
    const char* licitacao = "LICITAÇÃO";
    Field saldo{"SALDO CONTRATO", "SALDOCONTRATO", Kind::Money, contrato};
    // The balance is read-only because calculaSaldo derives it from VALORCONTRATO and the
    // invoices.
    saldo.readOnly = true;
    Field fornecedor{"FORNECEDOR", "CDFORNECEDOR", Kind::Lookup, contrato};
    fornecedor.lookup = documentos::fornecedores();
    fornecedor.clearable = 0;
    Field modalidade{"MODALIDADE", "CDMODALIDADE", Kind::Lookup, licitacao};
    modalidade.lookup = {QStringLiteral("SELECT * FROM MODALIDADE ORDER BY DESCRICAO"),
                         QStringLiteral("CDMODALIDADE"),
                         QStringLiteral("DESCRICAO"),
                         QStringLiteral("Escolha a Modalidade"),
                         {kit::GridColumn("DESCRICAO", "MODALIDADE", 50)}};
    modalidade.clearable = 0;
    d.fields = {{"Nº CONTRATO", "NUMCONTRATO", Kind::Text, contrato},
                {"DATA ", "DTCONTRATO", Kind::Date, contrato},
                {"VALOR", "VALORCONTRATO", Kind::Money, contrato},
                {"VENCIMENTO", "VENCIMENTO", Kind::Date, contrato},
                saldo,
                fornecedor,
                {"Nº LICITAÇÃO", "NUMLICITACAO", Kind::Text, licitacao},
                {"DATA ABERT.", "DTABERTURA", Kind::Date, licitacao},
                modalidade,
                {"Nº MODALID.", "NUMMODALIDADE", Kind::Text, licitacao},
                {"Nº PROC. ADM", "NUMPROCESSOADM", Kind::Text, licitacao},
                {"HISTÓRICO", "HISTORICO", Kind::Text, licitacao}};
    // Declares the display-only column fornecdedor. Its value is the supplier's NOME, found
    // through CDFORNECEDOR.
    d.lookupFields = {{QStringLiteral("fornecdedor"), QStringLiteral("CDFORNECEDOR"),
                       QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME")}};
    return d;
}

Money dinheiro(const QVariant& v) {
    // Null or invalid values become a zero Money, so sums and comparisons below need no null
    // checks.
    return v.isNull() || !v.isValid() ? Money() : v.value<Money>();
}

}  // namespace

QString TFrmCadContratoEmpenho::tituloFechado() {
    return QStringLiteral("     Notas/Parcelas do Contrato   »»");
}

TFrmCadContratoEmpenho::TFrmCadContratoEmpenho(Contexto& contexto, QWidget* parent)
    : TFrmManutencao(contexto, definicao(), nullptr, parent) {
    setProperty("abreMaximizada", true);
    setProperty("topicoAjuda", 530);  // also when opened as a dialog from another screen
    kit::DataSet& ds = dataSet();

    // The search.
    busca_ =
        new PainelBusca({QStringLiteral("DADOS PARA A CONSULTA"),
                         QStringLiteral("GroupBox_Consulta"), QStringLiteral("Nº CONTRATO"),
                         QStringLiteral("edit_NumContrato"), lista(QStringLiteral("CDFORNECEDOR"))},
                        consultaPanel(), estado(), [this] { Consultar(); });

    // Contracts due today or earlier, or without a due date, in red.
    grade()->setCellColours([](const kit::DataSet& d, int row, const QString&) {
        // A missing or invalid due date counts as overdue. With today as the 10th, a contract due
        // on the 10th is red and one due on the 11th is not.
        const QDate venc = d.valueAt(row, QStringLiteral("VENCIMENTO")).toDate();
        const bool vencido = !venc.isValid() || venc <= QDate::currentDate();
        // Overdue rows get red as the first colour. Every other case returns default colours.
        return std::pair<QColor, QColor>(vencido ? QColor(Qt::red) : QColor(), QColor());
    });

    // The invoices of the contract's commitments, in a strip below the list.
    notas_ = std::make_unique<kit::DataSet>(&contexto.DB_ZEL());
    notas_->setObjectName(QStringLiteral("TB_NotasDoContrato"));
    // Reaches the invoices through their commitment: only invoices whose EMPENHO has this
    // CDCONTRATO are listed.
    notas_->setSql(QStringLiteral(
        "SELECT N.CDEMPENHO, N.CDNOTAS, N.DTNOTA, N.SALDO, N.NUMNOTA, N.CDFORNECEDOR, N.CDLOCAL, "
        "E.NUMEMPENHO, N.HISTORICO, N.VALORBRUTO FROM NOTA N JOIN EMPENHO E ON E.CDEMPENHO = "
        "N.CDEMPENHO WHERE E.CDCONTRATO = :PCDCONTRATO ORDER BY N.DTNOTA, N.NUMNOTA"));
    auto* faixa = new QFrame(this);
    faixa->setObjectName(QStringLiteral("Pn_Notas"));
    auto* fl = new QVBoxLayout(faixa);
    fl->setContentsMargins(0, 0, 0, 0);
    // Clicking the heading label toggles the strip through alternaNotas.
    tituloNotas_ = new kit::CaptionLabel(
        tituloFechado(), [this] { alternaNotas(); }, faixa);
    tituloNotas_->setObjectName(QStringLiteral("lbl_NotasContrato"));
    fl->addWidget(tituloNotas_);
    const QString money = QStringLiteral("#,##0.00");
    auto* gradeNotas = new kit::DataGrid(notas_.get(),
                                         {kit::GridColumn("NUMNOTA", "Nº  NOTA", 14),
                                          kit::GridColumn("NUMEMPENHO", "Nº  EMPENHO", 14),
                                          kit::GridColumn("VALORBRUTO", "VALOR", 16).asMoney(money),
                                          kit::GridColumn("SALDO", "SALDO", 16).asMoney(money),
                                          kit::GridColumn("HISTORICO", "HISTORICO", 60)},
                                         faixa);
    gradeNotas->setObjectName(QStringLiteral("Grid_NotasContrato"));
    gradeNotas->setAccessibleName(QStringLiteral("Notas/Parcelas do Contrato"));
    gradeNotas->setFixedHeight(115 - 26);
    notasGrade_ = gradeNotas;
    fl->addWidget(gradeNotas);
    consultaLayout()->addWidget(faixa);
    // The strip starts closed, with the closed heading.
    mostraNotas(false);
    // Every move or reload of the list reloads the strip. A successful load opens it, even if the
    // user had closed it.
    connect(&ds, &kit::DataSet::currentChanged, this, &TFrmCadContratoEmpenho::carregaNotas);
    connect(&ds, &kit::DataSet::rowsReset, this, &TFrmCadContratoEmpenho::carregaNotas);

    // The quick supplier registration, beside the supplier.
    auto* f = documentos::botaoFornecedor(this, contexto, lista(QStringLiteral("CDFORNECEDOR")),
                                          editor(QStringLiteral("CDFORNECEDOR")));
    poeAoLado(QStringLiteral("CDFORNECEDOR"), f);

    // Leaving the number runs its check; leaving the value recomputes the balance.
    connect(qobject_cast<QLineEdit*>(editor(QStringLiteral("NUMCONTRATO"))),
            &QLineEdit::editingFinished, this, [this] {
                // Outside editing, or in dialog mode, leaving the box does no check. In dialog
                // mode podeGravar only checks the required fields.
                if (EmEdicao(dataSet()) && !emDialogo())
                    confereNumero();
            });
    connect(qobject_cast<kit::MoneyEdit*>(editor(QStringLiteral("VALORCONTRATO"))),
            &kit::MoneyEdit::left, this, &TFrmCadContratoEmpenho::calculaSaldo);

    // The procurement data only for those who may change it.
    if (contexto.usuario.alteraEmpLicitacao != QLatin1String("S"))
        if (QWidget* l = grupo(QStringLiteral("LICITAÇÃO"))) {
            l->setEnabled(false);
            for (QWidget* box : l->findChildren<QWidget*>()) {
                QPalette p = box->palette();
                p.setColor(QPalette::Base, kAzulClaro);
                box->setPalette(p);
            }
        }
    // The search box is where the window opens (it takes the focus once shown).
    busca_->numero()->setFocus();
}

TFrmCadContratoEmpenho::~TFrmCadContratoEmpenho() = default;

bool TFrmCadContratoEmpenho::notasAbertas() const {
    // Whether the strip is open is read from the grid's visibility, which mostraNotas sets.
    return !notasGrade_->isHidden();
}

void TFrmCadContratoEmpenho::mostraNotas(bool abertas) {
    // The grid's visibility is the strip's state. The heading text only follows it.
    notasGrade_->setVisible(abertas);
    if (!abertas) {
        tituloNotas_->setText(tituloFechado());
        return;
    }
    kit::DataSet& ds = dataSet();
    const bool temContrato = ds.isActive() && !ds.isEmpty();
    // When open, the heading names the current contract's number. The brackets are left empty when
    // the list has no row.
    tituloNotas_->setText(QStringLiteral("     Notas/Parcelas do Contrato Nº [ ") +
                          (temContrato ? ds.text(QStringLiteral("NUMCONTRATO")) : QString()) +
                          QStringLiteral(" ] «« "));
}

void TFrmCadContratoEmpenho::alternaNotas() {
    mostraNotas(notasGrade_->isHidden());
}

void TFrmCadContratoEmpenho::carregaNotas() {
    kit::DataSet& ds = dataSet();
    // With no current contract, or while a new one is being inserted, the invoice list is closed
    // and the strip's visibility is left as it is.
    if (!ds.isActive() || ds.isEmpty() || ds.state() == kit::DataSet::State::Insert) {
        notas_->close();
        return;
    }
    try {
        // The set is closed before the parameter changes, so the reopen runs with the new contract
        // code.
        notas_->close();
        notas_->setParam(QStringLiteral("PCDCONTRATO"), ds.value(QStringLiteral("CDCONTRATO")));
        notas_->open();
    } catch (const fb::Error& e) {
        // On a database error the strip is not opened, so it keeps whatever state it had.
        contexto().MostraErroBanco(e);
        return;
    }
    mostraNotas(true);
}

void TFrmCadContratoEmpenho::Consultar() {
    // The panel validates the criteria first. If they are refused, the current list is untouched.
    if (!busca_->confere(this))
        return;
    const QString numero = busca_->numero()->text().trimmed();
    const QDate inicio = busca_->inicio()->date(), fim = busca_->fim()->date();
    const QVariant fornecedor = busca_->fornecedor()->value();
    kit::DataSet& ds = dataSet();
    try {
        ds.close();
        // Filtering is turned off before the reload and back on only after the new filter is
        // installed, so earlier criteria never act on the reloaded rows.
        ds.setFiltered(false);
        ds.setSql(QStringLiteral("SELECT *    FROM CONTRATO   ORDER BY NUMCONTRATO,DTABERTURA"));
        ds.open();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return;
    }
    // The criteria are applied to the loaded contracts, not by the database.
    ds.setFilter([numero, inicio, fim, fornecedor](const kit::DataSet& d) {
        if (!numero.isEmpty() && !d.text(QStringLiteral("NUMCONTRATO")).startsWith(numero))
            return false;
        const QDate dia = d.value(QStringLiteral("DTCONTRATO")).toDate();
        // Both date bounds are inclusive. With either bound set, a contract without DTCONTRATO is
        // dropped.
        if (inicio.isValid() && (!dia.isValid() || dia < inicio))
            return false;
        if (fim.isValid() && (!dia.isValid() || dia > fim))
            return false;
        // Suppliers are compared as text, so the lookup value and the column match regardless of
        // their variant types.
        if (!fornecedor.isNull() &&
            d.value(QStringLiteral("CDFORNECEDOR")).toString() != fornecedor.toString())
            return false;
        return true;
    });
    ds.setFiltered(true);
    // Refreshes the state that depends on the list, now that its contents have changed.
    estado().update();
    kit::EditState::placeFocus(this, grade());
}

void TFrmCadContratoEmpenho::valoresIniciais() {
    kit::DataSet& ds = dataSet();
    ds.setValue(QStringLiteral("CDUSUARIO"), contexto().CdUsuarioAtual());
    // New contracts start with TIRAIMPRESSAO set to "S" and the current user's code.
    ds.setValue(QStringLiteral("TIRAIMPRESSAO"), QStringLiteral("S"));
    // Clearing the remembered number makes any number typed for a new contract go through
    // confereNumero.
    numeroLembrado_.clear();
}

void TFrmCadContratoEmpenho::aposAlterar() {
    // Remembers the number as it was when editing began, so saving it unchanged skips the
    // duplicate check.
    numeroLembrado_ = dataSet().text(QStringLiteral("NUMCONTRATO"));
}

bool TFrmCadContratoEmpenho::confereNumero() {
    // A check already in progress returns true, so re-entry while the question is open does not
    // start a second one.
    if (conferindo_)
        return true;
    const QString numero = dataSet().text(QStringLiteral("NUMCONTRATO")).trimmed();
    // An empty number, or the one the contract already had, is accepted without asking the
    // database.
    if (numero.isEmpty() || numero == numeroLembrado_)
        return true;
    conferindo_ = true;
    const bool aceito = documentos::numeroAceito(
        contexto(),
        QStringLiteral("SELECT CDCONTRATO,  F.NOME, DTCONTRATO, U.NOME AS NOME_USU, NUMCONTRATO "
                       "FROM CONTRATO C LEFT JOIN FORNECEDOR F ON C.CDFORNECEDOR = "
                       "F.CDFORNECEDOR LEFT JOIN USUARIO U ON C.CDUSUARIO = U.CDUSUARIO WHERE "
                       "NUMCONTRATO = :PNUMERO"),
        numero, QStringLiteral("NUMCONTRATO"), QStringLiteral("DTCONTRATO"),
        QStringLiteral("Contrato"));
    conferindo_ = false;
    // On refusal, focus returns to the number box so another number can be typed.
    if (!aceito)
        kit::EditState::placeFocus(this, editor(QStringLiteral("NUMCONTRATO")));
    return aceito;
}

void TFrmCadContratoEmpenho::calculaSaldo() {
    kit::DataSet& ds = dataSet();
    if (!EmEdicao(ds))
        return;
    const QVariant v = ds.value(QStringLiteral("VALORCONTRATO"));
    // A null, zero or negative value leaves the stored balance as it is.
    if (v.isNull() || dinheiro(v) <= Money())
        return;
    QVariant faturado;
    try {
        faturado = contexto().DB_ZEL().value(
            QStringLiteral("SELECT sum(N.valorbruto) as valor FROM NOTA N, EMPENHO E WHERE  "
                           "N.CDEMPENHO = E.CDEMPENHO AND    E.CDCONTRATO = :PCdContrato"),
            {{QStringLiteral("PCdContrato"), ds.value(QStringLiteral("CDCONTRATO"))}});
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return;
    }
    // Balance is the value minus the gross total of the invoices of all commitments for this
    // contract, floored at zero. A value of 1000 with 300 invoiced gives 700; with 1200 invoiced
    // it gives 0. A null total, as with no invoices, counts as zero through dinheiro.
    Money saldo = dinheiro(v) - dinheiro(faturado);
    if (saldo < Money())
        saldo = Money();
    ds.setValue(QStringLiteral("SALDOCONTRATO"), QVariant::fromValue(saldo));
}

bool TFrmCadContratoEmpenho::podeGravar() {
    kit::DataSet& ds = dataSet();
    const bool falta = ds.isNull(QStringLiteral("CDFORNECEDOR")) ||
                       ds.text(QStringLiteral("NUMCONTRATO")).trimmed().isEmpty() ||
                       ds.isNull(QStringLiteral("VALORCONTRATO"));
    // In dialog mode there is no number check. The missing fields get a plain warning instead of
    // the required-fields notice.
    if (emDialogo()) {
        if (falta) {
            kit::messages().warning(
                QStringLiteral("Digite o numero do Contrato, o Fornecedor e o Valor!"));
            return false;
        }
        return true;
    }
    // The number check runs before the required-field check, so a refused number stops the save
    // first.
    if (!confereNumero())
        return false;
    if (falta) {
        contexto().AvisoCamposObrigatorios(
            QStringLiteral("(Nº Contrato, Fornecedor, Valor Contrato)"));
        // Focus goes to the number box whichever field is missing.
        kit::EditState::placeFocus(this, editor(QStringLiteral("NUMCONTRATO")));
        return false;
    }
    return true;
}

bool TFrmCadContratoEmpenho::podeDeletar() {
    // The query runs on a local data set that lives only for this call.
    kit::DataSet q(&contexto().DB_ZEL());
    q.setSql(
        QStringLiteral("SELECT E.NUMEMPENHO FROM EMPENHO  E where E.CDCONTRATO = :pCDCONTRATO"));
    q.setParam(QStringLiteral("pCDCONTRATO"), dataSet().value(QStringLiteral("CDCONTRATO")));
    try {
        q.open();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return false;
    }
    // Deletion is refused while any commitment points at this contract. The message names the
    // first commitment returned. A query error also refuses.
    if (q.isEmpty())
        return true;
    kit::messages().warning(QStringLiteral("Este Contrato Não Pode ser Apagado! \n\nO Empenho nº") +
                            q.text(QStringLiteral("NUMEMPENHO")) +
                            QStringLiteral(" esta vinculado a este contrato!"));
    return false;
}

void TFrmCadContratoEmpenho::depoisDeGravar() {
    // The saved number becomes the remembered one, so later saves of the same number skip the
    // duplicate check.
    numeroLembrado_ = dataSet().text(QStringLiteral("NUMCONTRATO"));
}

void TFrmCadContratoEmpenho::preparaDialogo(const QString& numero, const QVariant& fornecedor) {
    // The base places the given number and supplier in the new record for dialog mode.
    abreComoDialogo(QStringLiteral("NUMCONTRATO"), numero, fornecedor);
    // Where the window opens (it takes the focus once shown).
    editor(QStringLiteral("DTCONTRATO"))->setFocus();
}
