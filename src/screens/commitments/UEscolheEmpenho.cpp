/*
 * Runs the invoice picker: three search boxes, each tied to a Criterio (box name, label, width,
 * SQL parameter and query), a grid over the caller's invoice list, and OK, Remover and Sair
 * buttons. Enter in a box goes through eventFilter to pesquisa, which reopens the caller's list
 * with that criterion's query. ok and remover then write the chosen invoice, or blanks, into the
 * caller's row through escreve. The static escolhe drives a whole choice: it closes the list,
 * shows the dialog modally, then runs confereJaLancada against the treasury entries of the given
 * date and, on refusal, shows the picker once more. caixas_ is indexed by Busca, so the enum
 * order, the criterio table and the box loop must stay in step.
 */
#include "screens/commitments/UEscolheEmpenho.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "kit/core/messages.h"
#include "kit/core/money.h"
#include "kit/edit/binder.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"

using kit::Money;

namespace {

// Every search lists only invoices with an open balance. By the invoice's number it
// finds also invoices without a commitment and takes the supplier from the invoice;
// by the commitment's number or supplier only invoices with a commitment, with the
// commitment's supplier.
const QString kPorNota = QStringLiteral(
    "SELECT N.CDNOTAS, N.CDEMPENHO, N.DTNOTA, N.VALORNOTA, N.NOTAELETRONICA, N.SALDO, F.NOME AS "
    "FORNECEDOR, E.NUMEMPENHO, N.NUMNOTA, N.HISTORICO, N.CDFORNECEDOR, N.IRPF,N.ISS,N.OUTROS,"
    "N.VALORBRUTO FROM NOTA N LEFT JOIN FORNECEDOR F ON F.CDFORNECEDOR = N.CDFORNECEDOR LEFT "
    "JOIN EMPENHO E ON E.CDEMPENHO = N.CDEMPENHO WHERE N.SALDO > 0 AND N.NUMNOTA STARTING WITH "
    ":PNUMNOTA ORDER BY N.NUMNOTA, N.DTNOTA ");

// Ends with a space and no ORDER BY, so each criterion in criterio can append its own AND clause
// and ordering. The join through the WHERE drops invoices that have no commitment.
const QString kComEmpenho = QStringLiteral(
    "SELECT N.CDNOTAS, N.CDEMPENHO, N.DTNOTA, N.VALORNOTA, N.NOTAELETRONICA, N.SALDO, F.NOME AS "
    "FORNECEDOR, E.NUMEMPENHO, N.NUMNOTA, N.HISTORICO, F.CDFORNECEDOR, N.IRPF,N.ISS,N.OUTROS,"
    "N.VALORBRUTO FROM NOTA N, EMPENHO E LEFT JOIN FORNECEDOR F ON F.CDFORNECEDOR = "
    "E.CDFORNECEDOR WHERE N.CDEMPENHO = E.CDEMPENHO AND N.SALDO > 0 ");

// A missing or null value counts as zero money, so the comparisons and the formatting in
// confereJaLancada never see an invalid variant.
Money dinheiro(const QVariant& v) {
    return v.isValid() && !v.isNull() ? v.value<Money>() : Money();
}

// A search box; what it starts with stays, the cursor after it, when it first gets
// the focus (a box taking the focus otherwise selects its text, for typing over).
class CaixaBusca : public kit::TextEdit {
public:
    using kit::TextEdit::TextEdit;
    // insert keeps the text the operator typed before the dialog opened. mantem_ is set only when
    // something was actually inserted, so an empty start keeps the usual select-on-focus
    // behaviour.
    void comeca(const QString& texto) {
        insert(texto);
        mantem_ = !text().isEmpty();
    }

protected:
    // Runs the base handler first so its selection happens, then undoes it once. The flag is
    // cleared so later focus changes select as usual, and end(false) puts the cursor after the
    // text without selecting it.
    void focusInEvent(QFocusEvent* e) override {
        kit::TextEdit::focusInEvent(e);
        if (mantem_) {
            mantem_ = false;
            deselect();
            end(false);
        }
    }

private:
    bool mantem_ = false;
};

// One row per Busca value: the box's object name, its label, its width in characters, the SQL
// parameter name without the colon, and the full query.
struct Criterio {
    const char* objectName;
    const char* rotulo;
    int tamanho;
    const char* parametro;
    QString sql;
};

// Indexed directly by the Busca value, so the array order must be PorNota, PorEmpenho,
// PorFornecedor. Being static, the concatenated queries are built only once.
const Criterio& criterio(TFrmEscolheEmpenho::Busca busca) {
    static const Criterio criterios[] = {
        {"edit_NumNota", "N. NOTA/CONTRATO", 14, "PNUMNOTA", kPorNota},
        {"edit_NumEmpenho", "N. EMPENHO", 14, "PNUMEMPENHO",
         kComEmpenho + QStringLiteral("AND E.NUMEMPENHO STARTING WITH :PNUMEMPENHO ORDER BY "
                                      "E.NUMEMPENHO, N.DTNOTA ")},
        {"edit_Fornecedor", "FORNECEDOR", 50, "PFORNECEDOR",
         kComEmpenho + QStringLiteral("AND F.NOME STARTING WITH :PFORNECEDOR ORDER BY F.NOME, "
                                      "N.DTNOTA ")},
    };
    return criterios[busca];
}

}  // namespace

TFrmEscolheEmpenho::TFrmEscolheEmpenho(Contexto& contexto, kit::DataSet& notas, kit::DataSet* linha,
                                       const QString& descricao, QWidget* parent,
                                       const QString& digitado)
    : QDialog(parent), contexto_(contexto), notas_(notas), linha_(linha), descricao_(descricao) {
    setObjectName(QStringLiteral("FrmEscolheEmpenho"));
    setWindowTitle(QStringLiteral("Localização de Nota/Contrato"));
    setWindowFlag(Qt::Tool, true);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setObjectName(QStringLiteral("lbl_Titulo"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    layout->addWidget(heading);

    // Grid columns 0 to 2 each hold a label above its box; column 3 takes the stretch (set after
    // the loop), so the boxes keep their fitted widths.
    auto* boxes = new QGridLayout;
    for (int i = PorNota; i <= PorFornecedor; ++i) {
        const Criterio& c = criterio(static_cast<Busca>(i));
        auto* box = new CaixaBusca(c.tamanho, true, this);
        box->setObjectName(QString::fromLatin1(c.objectName));
        // The fitted width is capped at 30 characters even for the 50-character supplier box,
        // which still accepts all 50.
        kit::fitWidth(box, kit::longestText(std::min(c.tamanho, 30)));
        auto* l = new QLabel(QString::fromUtf8(c.rotulo), this);
        kit::FieldBinder::label(l, box);
        boxes->addWidget(l, 0, i);
        boxes->addWidget(box, 1, i);
        box->installEventFilter(this);
        // Only one criterion is ever filled.
        connect(box, &QLineEdit::editingFinished, this, [this, i] {
            // Leaving a blank box clears nothing, so tabbing through an empty box keeps the
            // criterion typed in another one.
            if (caixas_[i]->text().trimmed().isEmpty())
                return;
            for (int j = PorNota; j <= PorFornecedor; ++j)
                if (j != i)
                    caixas_[j]->clear();
        });
        // caixas_ is filled in Busca order, which the lambda above and eventFilter index by.
        caixas_[i] = box;
    }
    boxes->setColumnStretch(3, 1);
    layout->addLayout(boxes);

    const QString money = QStringLiteral("#,##0.00");
    // The grid shows the caller's list itself, so each pesquisa that reopens notas_ refreshes it,
    // and the current row of notas_ is what ok reads.
    grade_ = new kit::DataGrid(
        &notas_,
        {kit::GridColumn("NUMNOTA", "Nº NOTA/CONTR.", 10),
         kit::GridColumn("NUMEMPENHO", "Nº EMPENHO", 10),
         kit::GridColumn("FORNECEDOR", "FORNECEDOR", 32), kit::GridColumn("DTNOTA", "DATA ", 13),
         kit::GridColumn("VALORBRUTO", "VALOR BRUTO", 12).asMoney(money),
         kit::GridColumn("SALDO", "SALDO", 13).asMoney(money),
         kit::GridColumn("HISTORICO", "HISTÓRICO", 60)},
        this);
    grade_->setObjectName(QStringLiteral("wwDBGrid1"));
    grade_->setAccessibleName(windowTitle());
    grade_->installEventFilter(this);
    // A double-click charges the row just as OK does.
    connect(grade_, &QAbstractItemView::doubleClicked, this, &TFrmEscolheEmpenho::ok);
    layout->addWidget(grade_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        const char* name;
        const char* caption;
    } defs[] = {{"Bt_OK", "&OK"}, {"Bt_Remover", "&Remover"}, {"Bt_Sair", "&Sair"}};
    QPushButton* b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = new QPushButton(QString::fromLatin1(defs[i].caption), this);
        b[i]->setObjectName(QString::fromLatin1(defs[i].name));
        // With autoDefault off, a focused button does not become the dialog's default, so Enter in
        // a box never clicks one; eventFilter handles Enter instead.
        b[i]->setAutoDefault(false);
        b[i]->installEventFilter(this);
        buttons->addWidget(b[i]);
    }
    layout->addLayout(buttons);
    connect(b[0], &QPushButton::clicked, this, &TFrmEscolheEmpenho::ok);
    connect(b[1], &QPushButton::clicked, this, &TFrmEscolheEmpenho::remover);
    // Sair rejects without touching the row.
    connect(b[2], &QPushButton::clicked, this, &QDialog::reject);

    // Wide enough for every column, as far as the screen allows.
    int largura = 60;
    // The width is the sum of the grid's column widths plus 60 pixels, capped at the screen's
    // available width less 40. For example, columns summing 1100 on a 1024-wide screen give 984.
    // The height is a fixed 460.
    for (int i = 0; i < grade_->model()->columnCount(); ++i) largura += grade_->columnWidth(i);
    const QRect tela = screen()->availableGeometry();
    resize(std::min(largura, tela.width() - 40), 460);
    // The cast holds because every entry of caixas_ was created as a CaixaBusca in the loop above.
    static_cast<CaixaBusca*>(caixas_[PorNota])->comeca(digitado);
    caixas_[PorNota]->setFocus();
}

bool TFrmEscolheEmpenho::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Enter or Return taken alone, or from the keypad, is handled; any other modifier
        // falls through to QDialog.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            // Enter runs the box's search and goes on to the next control; after a
            // search by invoice number, to the list.
            for (int i = PorNota; i <= PorFornecedor; ++i)
                if (watched == caixas_[i]) {
                    // A box that holds only spaces runs no search, but Enter still moves the
                    // focus.
                    if (!caixas_[i]->text().trimmed().isEmpty())
                        pesquisa(static_cast<Busca>(i));
                    // Only a non-empty invoice-number search jumps to the grid. Searches by
                    // commitment or supplier move on to the next control, as an empty box does.
                    if (i == PorNota && !caixas_[i]->text().trimmed().isEmpty())
                        grade_->setFocus();
                    else
                        focusNextChild();
                    // Returning true swallows the key, so QDialog never treats this Enter as
                    // accept.
                    return true;
                }
            // Enter on the grid moves on rather than picking; picking is by double-click or OK.
            if (watched == grade_) {
                focusNextChild();
                return true;
            }
            // On a button, Enter presses it.
            if (auto* b = qobject_cast<QPushButton*>(watched)) {
                // On a button, the key becomes a click, so Enter on Remover or Sair acts as it
                // does.
                b->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmEscolheEmpenho::pesquisa(Busca busca) {
    // The trimmed text is used as a STARTING WITH prefix. For example, " 12 " in the commitment
    // box finds commitments 12, 120 and 1234.
    const QString texto = caixas_[busca]->text().trimmed();
    if (texto.isEmpty())
        return;
    const Criterio& c = criterio(busca);
    try {
        // The list is closed before its SQL and parameter change, then reopened with the new
        // query.
        notas_.close();
        notas_.setSql(c.sql);
        notas_.setParam(QString::fromLatin1(c.parametro), texto);
        notas_.open();
    } catch (const fb::Error& e) {
        // A database error is shown rather than thrown, so the dialog stays open for another
        // search.
        contexto_.MostraErroBanco(e);
    }
}

// Puts the row in edit if it is not already, then sets each field in map order. A DataSetError
// from any field is shown and gives false; fields set before the failing one stay set.
bool TFrmEscolheEmpenho::escreve(const QVariantMap& valores) {
    try {
        if (!linha_->isEditing())
            linha_->edit();
        for (auto it = valores.constBegin(); it != valores.constEnd(); ++it)
            linha_->setValue(it.key(), it.value());
    } catch (const kit::DataSetError& e) {
        kit::messages().warning(e.message());
        return false;
    }
    return true;
}

void TFrmEscolheEmpenho::ok() {
    // Without an active, non-empty row and a current invoice, OK ends as Sair does, with reject.
    if (linha_ && linha_->isActive() && !linha_->isEmpty() && notas_.isActive() &&
        !notas_.isEmpty()) {
        // An invoice with no commitment code asks the operator first; refusing falls through to
        // the reject below.
        const bool empenhada = !notas_.isNull(QStringLiteral("CDEMPENHO"));
        if (empenhada ||
            kit::messages().ask(kit::MessageService::Kind::Warning,
                                QStringLiteral("Esta Nota ainda Não foi empenhada, Deseja "
                                               "continuar "))) {
            // The open balance becomes the payment's gross and net value, without
            // deductions.
            const QVariant saldo = notas_.value(QStringLiteral("SALDO"));
            // The history is cut to the description field's length, and a length of 0 or less
            // leaves it whole. For example, a 40-character field keeps the first 40 characters of
            // a 120-character history.
            const int tamanho = linha_->field(descricao_).length;
            QString historico = notas_.text(QStringLiteral("HISTORICO"));
            if (tamanho > 0)
                historico.truncate(tamanho);
            const QVariant zero = QVariant::fromValue(Money());
            // A failed write returns without closing, so the operator can pick again or leave with
            // Sair.
            if (!escreve(
                    {{QStringLiteral("CDEMPENHO"), notas_.value(QStringLiteral("CDEMPENHO"))},
                     {QStringLiteral("CDNOTAS"), notas_.value(QStringLiteral("CDNOTAS"))},
                     {QStringLiteral("NUMNOTA"), notas_.value(QStringLiteral("NUMNOTA"))},
                     {QStringLiteral("CDFORNECEDOR"), notas_.value(QStringLiteral("CDFORNECEDOR"))},
                     {QStringLiteral("VALORBRUTO"), saldo},
                     {QStringLiteral("VALOR"), saldo},
                     {descricao_, historico},
                     {QStringLiteral("ISS"), zero},
                     {QStringLiteral("IRPF"), zero},
                     {QStringLiteral("OUTROS"), zero}}))
                return;
            accept();
            return;
        }
    }
    reject();
}

void TFrmEscolheEmpenho::remover() {
    // The row's charge is cleared: the codes and the invoice number become null, the description
    // empty, and every amount zero. A failed write rejects and success accepts. With no usable
    // row, nothing is written.
    if (linha_ && linha_->isActive() && !linha_->isEmpty()) {
        const QVariant zero = QVariant::fromValue(Money());
        if (!escreve({{QStringLiteral("CDEMPENHO"), QVariant()},
                      {QStringLiteral("CDNOTAS"), QVariant()},
                      {QStringLiteral("NUMNOTA"), QVariant()},
                      {QStringLiteral("CDFORNECEDOR"), QVariant()},
                      {descricao_, QString()},
                      {QStringLiteral("VALORBRUTO"), zero},
                      {QStringLiteral("VALOR"), zero},
                      {QStringLiteral("ISS"), zero},
                      {QStringLiteral("IRPF"), zero},
                      {QStringLiteral("OUTROS"), zero}}))
            reject();
        else
            accept();
        return;
    }
    reject();
}

TFrmEscolheEmpenho::JaLancada TFrmEscolheEmpenho::confereJaLancada(Contexto& contexto,
                                                                   kit::DataSet& linha,
                                                                   const QVariant& data) {
    // Only a row in edit is checked; any other row reports no earlier entry.
    if (!linha.isEditing())
        return JaLancada::Nao;
    kit::DataSet q(&contexto.DB_ZEL());
    q.setSql(
        QStringLiteral("SELECT N.Data, N.NUMNOTA,N.VALOR FROM lancamento N WHERE N.cdnotas = "
                       ":pcdnotas AND N.Data = :PDTNOTA and n.cdnotas is not null"));
    // A row with no invoice code queries with 0 instead of null.
    q.setParam(QStringLiteral("pcdnotas"), linha.isNull(QStringLiteral("CDNOTAS"))
                                               ? QVariant(0)
                                               : linha.value(QStringLiteral("CDNOTAS")));
    q.setParam(QStringLiteral("PDTNOTA"), data);
    try {
        q.open();
    } catch (const fb::Error& e) {
        contexto.MostraErroBanco(e);
        // A query error is shown and treated as no earlier entry, so the choice stands.
        return JaLancada::Nao;
    }
    if (q.isEmpty())
        return JaLancada::Nao;
    // Only the first matching entry's VALOR is quoted in the message.
    const Money valor = dinheiro(q.value(QStringLiteral("VALOR")));
    const QString texto =
        QStringLiteral("ATENÇÃO!!  A NOTA N. ") + linha.text(QStringLiteral("NUMNOTA")) +
        QStringLiteral("\n JÁ FOI LANÇADA!\n VALOR LANÇADO  R$ ") +
        valor.format(QStringLiteral("#,##0.00")) + QStringLiteral(" DESEJA CONTINUAR ?");
    // Refusing leaves the row as charged and reports Recusada, which escolhe answers with a second
    // picker.
    if (!kit::messages().ask(kit::MessageService::Kind::Information, texto))
        return JaLancada::Recusada;
    // Going on with a gross value above zero keeps the charge and reports Continua.
    if (dinheiro(linha.value(QStringLiteral("VALORBRUTO"))) > Money())
        return JaLancada::Continua;
    // Nothing to pay on it: the invoice goes off the row.
    try {
        // setValue is called without edit() because the row was found in edit at the top.
        for (const char* f : {"CDEMPENHO", "CDNOTAS", "NUMNOTA", "CDFORNECEDOR"})
            linha.setValue(QString::fromLatin1(f), QVariant());
        for (const char* f : {"VALORBRUTO", "VALOR", "ISS", "IRPF", "OUTROS"})
            linha.setValue(QString::fromLatin1(f), QVariant::fromValue(Money()));
    } catch (const kit::DataSetError& e) {
        // A failure part way leaves the fields before it cleared and still reports Nao.
        kit::messages().warning(e.message());
    }
    return JaLancada::Nao;
}

bool TFrmEscolheEmpenho::escolhe(Contexto& contexto, kit::DataSet& notas, kit::DataSet* linha,
                                 const QString& descricao, const QVariant& data, QWidget* parent,
                                 const QString& digitado) {
    // mostra closes the caller's list before building the dialog, so each showing starts with an
    // empty grid until the operator searches.
    const auto mostra = [&](const QString& inicio) {
        notas.close();
        TFrmEscolheEmpenho picker(contexto, notas, linha, descricao, parent, inicio);
        kit::showModal(picker);
    };
    // The first showing starts the invoice-number box with what the caller typed.
    mostra(digitado);
    // With no row, or a row no longer active, there is nothing to check and the result is false.
    if (!linha || !linha->isActive())
        return false;
    switch (confereJaLancada(contexto, *linha, data)) {
        case JaLancada::Continua:
            return true;
        case JaLancada::Recusada:
            // The second showing starts blank and its choice is not checked; false is returned
            // whatever the operator picks there.
            mostra(QString());
            return false;
        case JaLancada::Nao:
            break;
    }
    return false;
}
