/*
 * Builds a modal quick-registration dialog over a caller's data set that adds one row to it. The
 * constructor lays out one box per described field, reads the table's highest code through maxSql
 * and appends a row holding that code plus one. confirma copies the boxes into the row, posts it
 * and writes it with AplicaAtualizacoes. done drops the row whenever the dialog closes without
 * that write succeeding, and started_ is what tells done and the destructor that a row of this
 * dialog is still pending. TFrmCadAtiv, TFrmCadRec and TFrmCadFornec only supply the query, the
 * code column and the fields.
 */
#include "screens/treasury/UCadRapido.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/ui/widgets/editors.h"

// The list is held by reference and must outlive the dialog. Each Field gives a label, a column,
// whether it is an integer, and an optional group name. The field whose column is codeColumn is
// shown disabled, and the first other field becomes the name column that confirma requires to be
// filled.
TFrmCadRapido::TFrmCadRapido(kit::DataSet& list, const QString& objectName, const QString& caption,
                             const QString& heading, const QString& maxSql,
                             const QString& codeColumn, const QVector<Field>& fields,
                             const QString& secondButton, QWidget* parent)
    : QDialog(parent), list_(list), codeColumn_(codeColumn), fields_(fields) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(heading, this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    layout->addLayout(form);
    QHash<QString, QFormLayout*> groups;
    for (const Field& fd : fields_) {
        QLineEdit* box = nullptr;
        // Integer boxes take up to 9 digits; text boxes take the column's length from the data
        // set, or 0 when the set has no such column.
        if (fd.integer)
            box = new kit::IntegerEdit(9, this);
        else
            box = new kit::TextEdit(list_.hasField(fd.column) ? list_.field(fd.column).length : 0,
                                    true, this);
        box->setObjectName(QStringLiteral("edit_") + fd.column);
        box->setAccessibleName(fd.label);
        // As wide as the longest value of its column.
        const int chars = fd.integer                                         ? 9
                          : box->maxLength() > 0 && box->maxLength() < 32767 ? box->maxLength()
                                                                             : 20;
        // Width in characters is 9 for integers, the box's own limit when it is between 1 and
        // 32766, and 20 otherwise. So a column of length 40 gets room for 40 characters, and a box
        // whose limit stays at QLineEdit's 32767 gets 20.
        kit::fitWidth(box, fd.integer ? QString(chars, QLatin1Char('9')) : kit::longestText(chars));
        // Return and Enter in the box go to eventFilter, which moves to the next box instead.
        box->installEventFilter(this);
        boxes_.insert(fd.column, box);
        if (fd.column == codeColumn_) {
            box->setReadOnly(true);
            box->setEnabled(false);
        } else if (nameColumn_.isEmpty()) {
            nameColumn_ = fd.column;
        }
        // Fields with a group go into one group box per distinct name, made on first use and added
        // below the main form in order of first appearance; in the resource dialog BANCO, AGENCIA
        // and NUMCONTA share the "DADOS BANCÁRIOS" box.
        QFormLayout* target = form;
        if (!fd.group.isEmpty()) {
            target = groups.value(fd.group);
            if (!target) {
                auto* g = new QGroupBox(fd.group, this);
                g->setAccessibleName(fd.group);
                target = new QFormLayout(g);
                target->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
                groups.insert(fd.group, target);
                layout->addWidget(g);
            }
        }
        auto* label = new QLabel(fd.label, this);
        label->setObjectName(QStringLiteral("lbl_") + fd.column);
        // The buddy lets the label's mnemonic move focus to its box.
        label->setBuddy(box);
        target->addRow(label, box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Bt_OK"));
    auto* close = new QPushButton(secondButton, this);
    close->setObjectName(QStringLiteral("Bt_Sair"));
    ok->setAccessibleName(ok->text());
    close->setAccessibleName(close->text());
    // With no auto-default button, Return in a box does not press OK; confirming takes an explicit
    // click.
    ok->setAutoDefault(false);
    close->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFrmCadRapido::confirma);
    // The second button rejects, which goes through done and drops the started row.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // iniciaRegistro reads maxSql_, so it is stored before that call.
    maxSql_ = maxSql;
    if (!iniciaRegistro()) {
        // Nothing to register without a code: the dialog closes as soon as it shows.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // Typing starts in the name box, since the code box is disabled.
    if (QLineEdit* name = boxes_.value(nameColumn_))
        name->setFocus();
}

// Returns false when the query fails, with the error shown and nothing appended. A null maximum
// (empty table) gives code 1; a maximum of 17 gives 18. started_ is set only after the append, so
// done and the destructor cancel only a row this dialog added.
bool TFrmCadRapido::iniciaRegistro() {
    // The new row, with the highest code plus one read now.
    QVariant max;
    try {
        max = list_.database()->value(maxSql_);
    } catch (const fb::Error& e) {
        list_.database()->noteError(e);
        kit::messages().error(e.isConnectionLost()
                                  ? QStringLiteral("A conexão com o banco de dados foi perdida: "
                                                   "não foi possível iniciar o cadastro.")
                                  : QStringLiteral("Não foi possível iniciar o cadastro.\n") +
                                        e.message());
        return false;
    }
    list_.append();
    list_.setValue(codeColumn_, (max.isNull() ? 0 : max.toLongLong()) + 1);
    started_ = true;
    boxes_.value(codeColumn_)->setText(list_.value(codeColumn_).toString());
    return true;
}

// Covers a dialog destroyed while its row is still in edit without having gone through done.
TFrmCadRapido::~TFrmCadRapido() {
    if (started_ && list_.isEditing())
        list_.cancel();
}

void TFrmCadRapido::confirma() {
    // The name column must hold more than blanks: "   " is refused and the focus goes back to it.
    // Every other field may stay empty.
    if (boxes_.value(nameColumn_)->text().trimmed().isEmpty()) {
        kit::messages().information(QStringLiteral("Preencha o campo Nome"),
                                    kit::MessageService::Buttons::Yes);
        boxes_.value(nameColumn_)->setFocus();
        return;
    }
    try {
        // Every box but the code is copied, and an empty box becomes null rather than an empty
        // string. A DataSetError from setValue or post leaves the row in edit, so the operator can
        // correct it and press OK again.
        for (const Field& fd : fields_) {
            if (fd.column == codeColumn_)
                continue;
            const QString t = boxes_.value(fd.column)->text();
            list_.setValue(fd.column, t.isEmpty() ? QVariant() : QVariant(t));
        }
        list_.post();
    } catch (const kit::DataSetError& e) {
        kit::messages().warning(e.message());
        return;
    }
    // Clearing started_ before accept keeps done from cancelling the row just written.
    if (AplicaAtualizacoes(list_)) {
        started_ = false;
        accept();
        return;
    }
    // Not written: the dialog stays open with what was typed, to try again or leave.
    if (list_.hasPendingChanges())
        list_.edit();  // kept: the same row is saved again
    else
        iniciaRegistro();  // refused and dropped: a new row, with a code read again
}

// Every way of closing ends here: OK, the second button, Escape and the window's close. cancel
// drops a row still in edit; cancelUpdates then drops one already posted but not written, so the
// list is left as it was before the dialog.
void TFrmCadRapido::done(int result) {
    if (started_) {
        // Closing without a written OK adds nothing, not even a row kept for saving
        // again.
        list_.cancel();
        if (list_.hasPendingChanges())
            list_.cancelUpdates();
    }
    started_ = false;
    QDialog::done(result);
}

// Return and Enter in any watched box move focus to the next control and are consumed, so they
// never reach the dialog's own key handling; other events pass through.
bool TFrmCadRapido::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Activities: the code and a name. The second button reads "Cancelar".
TFrmCadAtiv::TFrmCadAtiv(kit::DataSet& activities, QWidget* parent)
    : TFrmCadRapido(activities, QStringLiteral("FrmCadAtiv"),
                    QStringLiteral("Cadastro de Atividades"),
                    QStringLiteral("Cadastro de Atividades"),
                    QStringLiteral("select max(CDAtividade) as MAXID from Atividade"),
                    QStringLiteral("CDATIVIDADE"),
                    {{QStringLiteral("CÓDIGO"), QStringLiteral("CDATIVIDADE"), true, {}},
                     {QStringLiteral("NOME DA ATIVIDADE"), QStringLiteral("NOME"), false, {}}},
                    QStringLiteral("Cancelar"), parent) {
    setProperty("topicoAjuda", 320);
}

// Resources: code and name in the main form, with bank, agency (an integer) and account number
// grouped under "DADOS BANCÁRIOS". The second button reads "Sair".
TFrmCadRec::TFrmCadRec(kit::DataSet& resources, QWidget* parent)
    : TFrmCadRapido(resources, QStringLiteral("FrmCadRec"), QStringLiteral("Cadastro de Recurso"),
                    QStringLiteral("Cadastro de Recurso"),
                    QStringLiteral("select max(CDRecurso) as MAXID from Recurso"),
                    QStringLiteral("CDRECURSO"),
                    {{QStringLiteral("CÓDIGO"), QStringLiteral("CDRECURSO"), true, {}},
                     {QStringLiteral("NOME DO RECURSO"), QStringLiteral("NOME"), false, {}},
                     {QStringLiteral("BANCO"), QStringLiteral("BANCO"), false,
                      QStringLiteral("DADOS BANCÁRIOS")},
                     {QStringLiteral("Nº AGÊNCIA"), QStringLiteral("AGENCIA"), true,
                      QStringLiteral("DADOS BANCÁRIOS")},
                     {QStringLiteral("Nº CONTA"), QStringLiteral("NUMCONTA"), false,
                      QStringLiteral("DADOS BANCÁRIOS")}},
                    QStringLiteral("Sair"), parent) {
    setProperty("topicoAjuda", 310);
}

// Suppliers: code, name, address, city, state and CPF/CNPJ, all in the main form and all text
// except the code. No help topic property is set.
TFrmCadFornec::TFrmCadFornec(kit::DataSet& suppliers, QWidget* parent)
    : TFrmCadRapido(suppliers, QStringLiteral("FrmCadFornec"),
                    QStringLiteral("Cadastro de Fornecedor"),
                    QStringLiteral("Cadastro de Fornecedores"),
                    QStringLiteral("select max(CDFORNECEDOR) as MAXID from FORNECEDOR"),
                    QStringLiteral("CDFORNECEDOR"),
                    {{QStringLiteral("CÓDIGO"), QStringLiteral("CDFORNECEDOR"), true, {}},
                     {QStringLiteral("FORNECEDOR"), QStringLiteral("NOME"), false, {}},
                     {QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO"), false, {}},
                     {QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), false, {}},
                     {QStringLiteral("UF"), QStringLiteral("UF"), false, {}},
                     {QStringLiteral("CPF/CNPJ"), QStringLiteral("CPFCNPJ"), false, {}}},
                    QStringLiteral("Cancelar"), parent) {}
