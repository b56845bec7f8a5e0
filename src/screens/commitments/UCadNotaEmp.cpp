/*
 * Dialogs that work directly on the commitment screen's datasets: an editable grid of one
 * commitment's invoices, a pending-note editor for the current invoice, and a generic one-row
 * chooser with contract and commitment column sets. The invoice grid edits the shared notas
 * dataset in place, so additions, removals and pending notes stay there until the commitment is
 * written. OK posts the row being typed, then walks every record and rewrites SALDO from
 * VALORBRUTO and what regrasNota reports as paid, and accepts only if that walk succeeds. The
 * pending dialog puts the invoice into edit when it is built and posts it in done, so any way of
 * closing either posts the note or refuses to close.
 */
#include "screens/commitments/UCadNotaEmp.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/contexto.h"
#include "kit/core/messages.h"
#include "kit/db/dataset.h"
#include "kit/edit/binder.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/editgrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/commitments/URegrasNota.h"

using kit::Money;

namespace {

// Column indexes in the order the grid's columns are declared below; cellEditable compares against
// Valor, so reordering the column list means changing this enum too.
enum Coluna { Numero = 0, Data, Valor, Localidade, Historico, Saldo, Eletronica, Avulsa };

// Heading label in the parent's font, made bold and 1.2 times the point size (a 9 pt font gives
// 10.8 pt).
QLabel* cabecalho(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

}  // namespace

// ---------------------------------------------------------------- invoices of a commitment

TFrmCadNotaEmp::TFrmCadNotaEmp(Contexto& contexto, kit::DataSet& notas, kit::DataSet& empenho,
                               kit::DataSet& locais, QWidget* parent)
    : QDialog(parent), ctx_(contexto), notas_(notas), empenho_(empenho) {
    setObjectName(QStringLiteral("FrmCadNotaEmp"));
    setWindowTitle(QStringLiteral("Cadastro de Notas/Contrato"));
    setWindowFlag(Qt::Tool, true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cabecalho(QStringLiteral("Cadastro de Notas/Contrato"), this));
    const QString money = QStringLiteral("#,##0.00");
    grid_ = new kit::EditGrid(
        &notas_,
        {kit::GridColumn("NUMNOTA", "Nº  NT/CONTRATO", 14).asText(14),
         kit::GridColumn("DTNOTA", "DATA", 11).asDate(),
         kit::GridColumn("VALORBRUTO", "VALOR", 13).asMoney(money),
         kit::GridColumn("CDLOCAL", "LOCALIDADE", 14)
             .asLookup(&locais, QStringLiteral("CDLOCAL"), QStringLiteral("DESCRICAO")),
         kit::GridColumn("HISTORICO", "HISTÓRICO", 25).asText(80),
         kit::GridColumn("SALDO", "SALDO ", 14).asMoney(money).setReadOnly(),
         kit::GridColumn("NOTAELETRONICA", "NT ELET.", 8).asCheckBox(),
         kit::GridColumn("NOTAAVULSA", "NT AVULSA", 9).asCheckBox()},
        this);
    grid_->setObjectName(QStringLiteral("Grid_Notas"));
    grid_->setCaption(QStringLiteral("Notas/Contratos do Empenho"));
    grid_->setToolTip(
        QStringLiteral("Clique com o Botão direito do mouse p/ inserir pendêica da Nota/Contrato"));
    // Rows appended through the grid get their defaults and the commitment's keys here.
    grid_->onAppend = [this](kit::DataSet& ds) { valoresIniciais(ds); };
    grid_->onLookupEditor = [](kit::LookupCombo& box, int) {
        box.setDialogTitle(QStringLiteral("Escolha o Localização "));
        box.setDialogColumns({kit::GridColumn("DESCRICAO", "LOCALIZAÇÃO", 50)});
    };
    // The gross value of a partly paid invoice cannot be changed (as the row was read).
    grid_->editModel()->cellEditable = [this](const kit::DataSet& ds, int row, int column) {
        if (column != Valor)
            return true;
        // The current row uses the flag captured when the row became current, so changes typed
        // into it do not change whether the value is locked; other rows are asked directly. Rows
        // added through the grid start unlocked because valoresIniciais clears the flag.
        return row == ds.currentIndex() ? !brutoTravado_ : !regrasNota::parcialmentePaga(ds, row);
    };
    // The flag is recomputed only while no row is being edited, so during an edit it keeps the
    // value read when the row was entered.
    connect(&notas_, &kit::DataSet::currentChanged, this, [this] {
        if (!notas_.isEditing())
            brutoTravado_ = regrasNota::parcialmentePaga(notas_, notas_.currentIndex());
    });
    // Set once for the row that is current when the dialog opens, since currentChanged has not
    // fired for it yet.
    brutoTravado_ = regrasNota::parcialmentePaga(notas_, notas_.currentIndex());
    // The menu is built on each opening; both actions are disabled when the dataset is closed or
    // has no invoice.
    grid_->onContextMenu = [this](QMenu& menu, int) {
        const bool temNotas = notas_.isActive() && !notas_.isEmpty();
        QAction* inserir = menu.addAction(QStringLiteral("Inserir Pendência"));
        inserir->setObjectName(QStringLiteral("mi_InserirPendencia"));
        inserir->setEnabled(temNotas);
        connect(inserir, &QAction::triggered, this, &TFrmCadNotaEmp::inserePendencia);
        QAction* remover = menu.addAction(QStringLiteral("Remover Pendência"));
        remover->setObjectName(QStringLiteral("mi_RemoverPendencia"));
        remover->setEnabled(temNotas);
        connect(remover, &QAction::triggered, this, &TFrmCadNotaEmp::removePendencia);
    };
    layout->addWidget(grid_, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    // Each button is connected to a member slot of this dialog and added after the stretch, so the
    // buttons sit at the right.
    const auto botao = [&](const char* name, const QString& caption, auto slot) {
        QPushButton* b = kit::commandButton(this, name, caption);
        connect(b, &QPushButton::clicked, this, slot);
        botoes->addWidget(b);
    };
    botao("Bt_OK", QStringLiteral("&OK"), &TFrmCadNotaEmp::OK);
    botao("Bt_Remover", QStringLiteral("&Remover"), &TFrmCadNotaEmp::Remover);
    botao("Bt_Sair", QStringLiteral("&Sair"), &TFrmCadNotaEmp::Sair);
    layout->addLayout(botoes);
    resize(900, 420);
    grid_->setFocus();
}

TFrmCadNotaEmp::~TFrmCadNotaEmp() {
    delete grid_;  // the grid goes before the hooks it uses
    grid_ = nullptr;
}

// On a database error while reading the defaults, the appended row is cancelled so no half-filled
// invoice remains. Otherwise the invoice takes CDEMPENHO and CDFORNECEDOR from the commitment
// being edited, and the gross-value lock is cleared because a new invoice has no payment.
void TFrmCadNotaEmp::valoresIniciais(kit::DataSet& ds) {
    try {
        regrasNota::valoresIniciais(ds, ctx_);
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        grid_->cancelRow();
        return;
    }
    ds.setValue(QStringLiteral("CDEMPENHO"), empenho_.value(QStringLiteral("CDEMPENHO")));
    ds.setValue(QStringLiteral("CDFORNECEDOR"), empenho_.value(QStringLiteral("CDFORNECEDOR")));
    brutoTravado_ = false;
}

void TFrmCadNotaEmp::OK() {
    // If the typed row fails to post, the dialog stays open.
    if (notas_.isEditing() && !grid_->postRow())
        return;
    // Every balance again, from what the treasury paid on each invoice.
    try {
        // The loop moves the current record, leaving the last invoice current. A row whose stored
        // SALDO already equals the computed balance is skipped without an edit; a null SALDO is
        // always written.
        for (int i = 0; i < notas_.recordCount(); ++i) {
            notas_.setCurrentIndex(i);
            const Money bruto = notas_.value(QStringLiteral("VALORBRUTO")).value<Money>();
            const Money pago = regrasNota::pago(ctx_, notas_.value(QStringLiteral("CDNOTAS")));
            const Money saldo = regrasNota::saldo(bruto, pago);
            const QVariant antes = notas_.value(QStringLiteral("SALDO"));
            if (!antes.isNull() && antes.value<Money>() == saldo)
                continue;
            notas_.edit();
            notas_.setValue(QStringLiteral("SALDO"), QVariant::fromValue(saldo));
            notas_.post();
        }
    } catch (const fb::Error& e) {
        // The row being edited when the error came is cancelled, so the dataset does not stay in
        // edit; balances posted earlier in the loop keep their new values and the dialog stays
        // open.
        if (notas_.isEditing())
            notas_.cancel();
        ctx_.MostraErroBanco(e);
        return;
    } catch (const kit::DataSetError& e) {
        if (notas_.isEditing())
            notas_.cancel();
        kit::messages().warning(e.message());
        return;
    }
    accept();
}

void TFrmCadNotaEmp::Remover() {
    if (!notas_.isActive() || notas_.isEmpty()) {
        grid_->setFocus();
        return;
    }
    // A row not yet posted just goes.
    if (notas_.state() == kit::DataSet::State::Insert) {
        grid_->cancelRow();
        return;
    }
    // A value here means a treasury entry paid this invoice; its text goes into the warning and
    // the invoice is kept.
    std::optional<QString> paga;
    try {
        paga = regrasNota::entradaQuePagou(ctx_, notas_.value(QStringLiteral("CDNOTAS")));
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        return;
    }
    if (paga) {
        kit::messages().warning(regrasNota::mensagemPaga(*paga));
        grid_->setFocus();
        return;
    }
    // Pending edits on the row are dropped before the deletion.
    grid_->cancelRow();
    notas_.remove();  // written with the commitment
    grid_->setFocus();
}

void TFrmCadNotaEmp::Sair() {
    // What was typed in the row is kept with the others.
    if (notas_.isEditing() && !grid_->postRow())
        return;
    reject();
}

// Esc goes through Sair, so the typed row is posted rather than lost. Enter clicks the focused
// button or otherwise moves focus as Tab does, so it never acts as a default button.
void TFrmCadNotaEmp::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Sair();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The row being typed is posted first because the pending dialog puts the current record into edit
// itself.
void TFrmCadNotaEmp::inserePendencia() {
    if (!notas_.isActive() || notas_.isEmpty())
        return;
    if (notas_.isEditing() && !grid_->postRow())
        return;
    TFrmCadNotaPendencia dialogo(notas_, this);
    kit::showModal(dialogo);
    grid_->setFocus();
}

// Sets PENDENCIA to null and posts at once; a row already in edit is posted together with its
// other typed values. A post failure is only warned about.
void TFrmCadNotaEmp::removePendencia() {
    if (!notas_.isActive() || notas_.isEmpty())
        return;
    try {
        if (!notas_.isEditing())
            notas_.edit();
        notas_.setValue(QStringLiteral("PENDENCIA"), QVariant());
        notas_.post();
    } catch (const kit::DataSetError& e) {
        kit::messages().warning(e.message());
    }
    grid_->setFocus();
}

// ---------------------------------------------------------------- pending note

TFrmCadNotaPendencia::TFrmCadNotaPendencia(kit::DataSet& notas, QWidget* parent)
    : QDialog(parent), notas_(notas) {
    setObjectName(QStringLiteral("FrmCadNotaPendencia"));
    setWindowTitle(QStringLiteral("Pendência Nota/Contrato"));
    setWindowFlag(Qt::Tool, true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("PENDÊNCIA"), this);
    layout->addWidget(label);
    box_ = new kit::MemoEdit(60, true, this);
    box_->setObjectName(QStringLiteral("edit_PENDENCIA"));
    box_->setTabChangesFocus(true);
    kit::FieldBinder::label(label, box_);
    layout->addWidget(box_);
    auto* ok = kit::commandButton(this, "Bt_OK", QStringLiteral("&OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    layout->addLayout(botoes);
    // The edit started here lasts until done; each keystroke writes the field, and an emptied box
    // stores null instead of an empty string.
    if (!notas_.isEditing())
        notas_.edit();
    box_->setText(notas_.text(QStringLiteral("PENDENCIA")));
    connect(box_, &kit::MemoEdit::textEdited, this, [this](const QString& t) {
        if (notas_.isEditing())
            notas_.setValue(QStringLiteral("PENDENCIA"), t.isEmpty() ? QVariant() : QVariant(t));
    });
    box_->setFocus();
}

// Every way of closing (OK, Esc, the window's close) ends here; a failed post shows a warning and
// keeps the dialog open with the record still in edit.
void TFrmCadNotaPendencia::done(int result) {
    if (notas_.isEditing()) {
        try {
            notas_.post();
        } catch (const kit::DataSetError& e) {
            kit::messages().warning(e.message());
            return;
        }
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------- choosers

TFrmMostra::TFrmMostra(kit::DataSet& lista, const QString& objectName, const QString& caption,
                       const QString& heading, const QVector<kit::GridColumn>& columns,
                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cabecalho(heading, this));
    grid_ = new kit::DataGrid(&lista, columns, this);
    grid_->setObjectName(QStringLiteral("Grid_Escolha"));
    grid_->setAccessibleName(heading);
    // Double-clicking a row accepts, like OK.
    connect(grid_, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // The filter sees Enter before the grid does.
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* ok = kit::commandButton(this, "Bt_OK", QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancelar = kit::commandButton(this, "Bt_Cancelar", QStringLiteral("Cancelar"));
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);
    resize(720, 360);
    grid_->setFocus();
}

bool TFrmMostra::eventFilter(QObject* watched, QEvent* event) {
    // The list takes Enter for itself: here it moves on to "OK".
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true consumes the key, so the grid never acts on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmMostra::keyPressEvent(QKeyEvent* e) {
    // Enter presses the button it is on, and elsewhere moves on as Tab does.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Contract chooser: opening date, number, supplier, contract value and due date.
TFrmMostraContrato::TFrmMostraContrato(kit::DataSet& contratos, QWidget* parent)
    : TFrmMostra(contratos, QStringLiteral("FrmMostraContrato"),
                 QStringLiteral("Consulta de Contratos"), QStringLiteral("Consulta de Contrato"),
                 {kit::GridColumn("DTABERTURA", "DT ABERTURA", 10),
                  kit::GridColumn("NUMCONTRATO", "Nº CONTRATO", 14),
                  kit::GridColumn("NOME", "FORNECEDOR", 40),
                  kit::GridColumn("VALORCONTRATO", "VALOR CONTRATO", 16)
                      .asMoney(QStringLiteral("#,##0.00")),
                  kit::GridColumn("VENCIMENTO", "VENCIMENTO", 10)},
                 parent) {}

// Commitment chooser: date, number, value and supplier.
TFrmMostraEmpenho::TFrmMostraEmpenho(kit::DataSet& empenhos, QWidget* parent)
    : TFrmMostra(
          empenhos, QStringLiteral("FrmMostraEmpenho"), QStringLiteral("Consulta de empenhos"),
          QStringLiteral("Consulta de Empenhos"),
          {kit::GridColumn("DTEMPENHO", "DT EMPENHO", 10),
           kit::GridColumn("NUMEMPENHO", "Nº EMPENHO", 14),
           kit::GridColumn("VALOREMPENHO", "VALOR EMPENHO", 16).asMoney(QStringLiteral("#,##0.00")),
           kit::GridColumn("NOME", "FORNECEDOR", 40)},
          parent) {}
