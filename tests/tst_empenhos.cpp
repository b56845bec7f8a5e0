// Contracts, commitments with their invoices, invoices, and the invoice picker of the
// treasury screen, driven offscreen through their buttons, keys and dialogs against a
// real embedded database.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "app/UPrincipal.h"
#include "app/telas.h"
#include "kit/core/messages.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editgrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/commitments/UCadContratoEmpenho.h"
#include "screens/commitments/UCadEmpenho.h"
#include "screens/commitments/UCadFornecEmpenho.h"
#include "screens/commitments/UCadNota.h"
#include "screens/commitments/UCadNotaEmp.h"
#include "screens/commitments/UEscolheEmpenho.h"
#include "screens/treasury/UCadLancamento.h"
#include "screens/treasury/UCheques.h"
#include "telas.h"
#include "testdb.h"

using kit::Money;

namespace {

// Parses a money text in the screen's format ("10.000,00") and dereferences the result, so the
// text must be one Money::parse accepts.
Money reais(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// The same amount wrapped in a QVariant, for the column maps given to insertRow.
QVariant dinheiro(const char* text) {
    return QVariant::fromValue(reais(text));
}

// Null QVariant used in data rows to mean "box left empty, no filter".
const QVariant kNulo;

}  // namespace

// Exercises the contract, commitment, invoice and invoice-picker screens against a fresh embedded
// database per test function. init loads the shared fixture rows, adds supplier 2, and opens the
// main window as user 1 with the screens registered. Each test seeds its own rows through
// contracts(), commitments() or invoices() and drives a screen. Modal dialogs never block:
// kit::setModalHandler runs a lambda in place of the modal loop, and messages_ answers questions
// from a queue of scripted replies. cleanup drops both, so nothing scripted reaches the next test.
class TstEmpenhos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void contractSearch_data();
    void contractSearch();
    void contractBalance_data();
    void contractBalance();
    void contractDuplicateNumber();
    void contractRequiredAndDelete();
    void contractProcurementAccess_data();
    void contractProcurementAccess();
    void contractInvoicesStrip();
    void contractDialogMode();
    void quickSupplier();

    void commitmentSearch_data();
    void commitmentSearch();
    void commitmentWithInvoices();
    void commitmentOneTransaction();
    void commitmentInvoiceRules();
    void commitmentContractLink_data();
    void commitmentContractLink();
    void commitmentDuplicateAndDelete();
    void commitmentDialogMode();
    void commitmentChangedElsewhere();

    void invoiceSearch_data();
    void invoiceSearch();
    void invoiceInsertAndSave();
    void invoiceCommitmentLink_data();
    void invoiceCommitmentLink();
    void invoiceCommitmentButton();
    void invoiceBalanceAndDelete();
    void invoiceChangedElsewhere();
    void invoiceCommitmentDeletedElsewhere();
    void invoiceFromEntryScreen();

    void pickerSearch_data();
    void pickerSearch();
    void pickerCharges_data();
    void pickerCharges();
    void pickerBoxesClearEachOther();
    void pickerFromChequeGrid();

private:
    // Opens a screen through its menu entry's object name and returns it cast to the expected
    // type, or null.
    template <class Screen>
    Screen* open(const char* entry) {
        return abreTela<Screen>(*main_, entry);
    }
    // Inserts one row; the map keys are the column names.
    void insert(const char* table, const QVariantMap& values) {
        insertRow(*db_, QString::fromLatin1(table), values);
    }
    void contracts();
    void commitments();
    TFrmCadEmpenho* searchCommitment(const QString& numero);
    void invoices();
    TFrmCadNota* searchInvoice(const QString& numero);
    // The treasury screen on resource 1, a new entry started when asked.
    TFrmCadLancamento* entryScreen(bool insert);
    // Types into a cell of the current row of an editable grid (its editor).
    void typeIn(kit::EditGrid* grid, int column, const QString& text);
    // Reads the first value of a query as an int. It is used for COUNT(*) and for single-column
    // lookups such as a locality code.
    int count(const QString& sql) { return db_->value(sql).toInt(); }
    // Types into a box of the screen and leaves it with Tab, as the operator does.
    void type(QWidget* box, const QString& text);
    // Finds a push button of the given screen or dialog by object name.
    QPushButton* button(QWidget* screen, const char* name) {
        return screen->findChild<QPushButton*>(QLatin1String(name));
    }

    // t_ owns the embedded database and db_ is the connection on it. Both are rebuilt in init and
    // released in cleanup.
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    TFrmPrincipal* main_ = nullptr;
    kit::RecordingMessageService* messages_ = nullptr;
};

void TstEmpenhos::init() {
    QVERIFY_DB(t_ = TestDatabase::embedded());
    // The shared rows every test relies on: supplier 1, commitments 10/2026 and 11/2026 with
    // invoices 501 and 502, locality 3 and resource 1.
    t_->addFixtureRows();
    db_ = t_->database();
    messages_ = recordMessages();
    QVERIFY_DB(db_->execute(QStringLiteral(
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CPFCNPJ) VALUES (2, 'SANTOS LTDA', "
        "'11.111.111/0001-11')")));
    main_ = new TFrmPrincipal(*db_);
    // Rows saved by the screens are expected to carry this user code in CDUSUARIO.
    main_->contexto().usuario.codigo = 1;
    // "S" lets the procurement number be edited; contractProcurementAccess sets it per data row
    // before opening the screen.
    main_->contexto().usuario.alteraEmpLicitacao = QStringLiteral("S");
    // Registers the screens, so menu actions and abreTela find their entries on this main window.
    RegistraTelas(*main_);
    main_->resize(1300, 850);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TstEmpenhos::cleanup() {
    // The handlers capture test locals by reference. Clearing the handler first means no dialog
    // opened during teardown reaches a lambda whose locals are gone.
    kit::setModalHandler({});
    messages_->answers.clear();
    // Scripted replies are dropped, and unscripted questions go back to being answered Yes.
    messages_->defaultAnswer = true;
    // Sub-windows are closed before the main window is deleted, so every screen closes through its
    // own close path.
    for (QMdiSubWindow* s : main_->mdiArea()->subWindowList()) s->close();
    delete main_;
    main_ = nullptr;
    db_.reset();
    t_.reset();
}

// Keys for a lookup combo go to its line edit. An empty text sends Backspace after select-all to
// erase the box. Tab at the end leaves the box, which is when the screens run their exit checks:
// lookups, duplicate warnings and recomputed balances.
void TstEmpenhos::type(QWidget* box, const QString& text) {
    QWidget* target = box;
    if (auto* lookup = qobject_cast<kit::LookupCombo*>(box))
        target = lookup->lineEdit();
    target->setFocus();
    if (auto* le = qobject_cast<QLineEdit*>(target))
        le->selectAll();
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Tab);
}

// Four contracts with due dates relative to the run day: today, yesterday, none, and tomorrow.
// contractSearch checks which ones are painted red. Each has a value and balance of 10.000,00.
void TstEmpenhos::contracts() {
    const QDate hoje = QDate::currentDate();
    const struct {
        int cd;
        const char* numero;
        int fornecedor;
        QDate data;
        QVariant vencimento;
    } rows[] = {{1, "100/2026", 1, QDate(2026, 1, 10), hoje},
                {2, "101/2026", 2, QDate(2026, 2, 15), hoje.addDays(-1)},
                {3, "200/2026", 1, QDate(2026, 3, 20), QVariant(QMetaType(QMetaType::QDate))},
                {4, "201/2026", 2, QDate(2026, 2, 1), hoje.addDays(1)}};
    for (const auto& r : rows)
        insert("CONTRATO", {{"CDCONTRATO", r.cd},
                            {"NUMCONTRATO", r.numero},
                            {"CDFORNECEDOR", r.fornecedor},
                            {"DTCONTRATO", r.data},
                            {"VENCIMENTO", r.vencimento},
                            {"VALORCONTRATO", dinheiro("10.000,00")},
                            {"SALDOCONTRATO", dinheiro("10.000,00")}});
}

// ---------------------------------------------------------------- contracts

void TstEmpenhos::contractSearch_data() {
    // found lists NUMCONTRATO in the order loaded. "-" means the search is refused for having no
    // criterion; an empty string means nothing is found.
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QVariant>("fornecedor");
    QTest::addColumn<QString>("found");  // by number
    QTest::newRow("number's beginning")
        << "10" << QDate() << QDate() << kNulo << "100/2026,101/2026";
    // Supplier 1 owns contracts 100/2026 and 200/2026.
    QTest::newRow("supplier alone: every contract loaded, that supplier's shown")
        << "" << QDate() << QDate() << QVariant(1) << "100/2026,200/2026";
    // The range covers the contract dates of 101/2026 and 201/2026. 201/2026's due date lies
    // outside it and plays no part.
    QTest::newRow("contract date, not due date")
        << "" << QDate(2026, 2, 1) << QDate(2026, 2, 28) << kNulo << "101/2026,201/2026";
    // The percent sign is taken literally, so "10%" matches no number.
    QTest::newRow("a quote or a percent sign finds what it names")
        << "10%" << QDate() << QDate() << kNulo << "";
    QTest::newRow("nothing filled") << "" << QDate() << QDate() << kNulo << "-";
}

void TstEmpenhos::contractSearch() {
    QFETCH(QString, numero);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QVariant, fornecedor);
    QFETCH(QString, found);
    contracts();
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
    QVERIFY(s);
    // The screen opens with an empty list; nothing is loaded until Consultar.
    QCOMPARE(s->Tb_Contrato().recordCount(), 0);
    s->numeroBusca()->setText(numero);
    s->inicioBusca()->setDate(inicio);
    s->fimBusca()->setDate(fim);
    // A null value leaves the supplier lookup empty.
    s->fornecedorBusca()->setValue(fornecedor);
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    if (found == QLatin1String("-")) {
        QCOMPARE(messages_->texts(),
                 QStringList{QStringLiteral("Entre com algum dado para a busca!")});
        QCOMPARE(QApplication::focusWidget(), s->numeroBusca());
        return;
    }
    QStringList numbers;
    kit::DataSet& ds = s->Tb_Contrato();
    for (int i = 0; i < ds.recordCount(); ++i)
        numbers << ds.valueAt(i, QStringLiteral("NUMCONTRATO")).toString();
    QCOMPARE(numbers.join(QLatin1Char(',')), found);
    // A successful search records no message at all.
    QVERIFY(messages_->messages.empty());
    // Due today, past or without a date in red; due tomorrow not.
    s->numeroBusca()->clear();
    s->inicioBusca()->clear();
    s->fimBusca()->clear();
    s->fornecedorBusca()->setValue(2);
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    s->fornecedorBusca()->lineEdit()->clear();  // an erased supplier does not filter
    s->inicioBusca()->setDate(QDate(2026, 1, 1));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    QCOMPARE(ds.recordCount(), 4);
    QStringList red;
    // Colour is read from column 0 of the grid's model through Qt::ForegroundRole.
    for (int i = 0; i < ds.recordCount(); ++i)
        if (s->grade()->model()->index(i, 0).data(Qt::ForegroundRole).value<QColor>() ==
            QColor(Qt::red))
            red << ds.valueAt(i, QStringLiteral("NUMCONTRATO")).toString();
    // 100/2026 is due today, 101/2026 yesterday, and 200/2026 has no due date. 201/2026, due
    // tomorrow, stays in the normal colour.
    QCOMPARE(red.join(QLatin1Char(',')), QStringLiteral("100/2026,101/2026,200/2026"));
    // After a search with results, the focus is expected on the list.
    QCOMPARE(QApplication::focusWidget(), s->grade());
}

// notas holds the gross values of the commitments' invoices, comma-separated; saldo is the balance
// expected once the value is typed.
void TstEmpenhos::contractBalance_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("notas");  // gross values of the commitments' invoices
    QTest::addColumn<QString>("saldo");
    // 10.000,00 − 2.500,00 − 1.000,00 = 6.500,00.
    QTest::newRow("10.000 less 2.500 and 1.000") << "10000"
                                                 << "2500,1000"
                                                 << "6.500,00";
    // 10.000,00 − 12.000,00 would be −2.000,00; the balance is expected to be held at 0,00.
    QTest::newRow("invoiced beyond the value: never below zero") << "10000"
                                                                 << "12000"
                                                                 << "0,00";
    // A value of 0 is expected to leave the stored 10.000,00 untouched rather than compute 0 −
    // 2.500.
    QTest::newRow("a value of 0 leaves the balance") << "0"
                                                     << "2500"
                                                     << "10.000,00";
}

void TstEmpenhos::contractBalance() {
    QFETCH(QString, valor);
    QFETCH(QString, notas);
    QFETCH(QString, saldo);
    contracts();
    // Two commitments, both tied to contract 1, so the balance must sum invoices across
    // commitments.
    insert("EMPENHO", {{"CDEMPENHO", 10}, {"NUMEMPENHO", "E10"}, {"CDCONTRATO", 1}});
    insert("EMPENHO", {{"CDEMPENHO", 11}, {"NUMEMPENHO", "E11"}, {"CDCONTRATO", 1}});
    // Invoice codes run from 101. Odd codes go to commitment 10 and even ones to 11, so the
    // two-invoice row splits them across both commitments.
    int cd = 100;
    for (const QString& n : notas.split(QLatin1Char(',')))
        insert("NOTA", {{"CDNOTAS", ++cd},
                        {"CDEMPENHO", cd % 2 ? 10 : 11},
                        {"NUMNOTA", QString::number(cd)},
                        {"VALORBRUTO", QVariant::fromValue(*Money::parse(n))},
                        {"SALDO", QVariant::fromValue(*Money::parse(n))},
                        {"CDLOCAL", 3}});
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
    // The "100/" prefix matches only 100/2026.
    s->numeroBusca()->setText(QStringLiteral("100/"));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    QCOMPARE(s->Tb_Contrato().recordCount(), 1);
    QTest::keyClick(s->grade(), Qt::Key_Return);  // Enter on the list edits the contract
    QVERIFY(s->Tb_Contrato().isEditing());
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("NUMCONTRATO")));
    // Leaving the value box with Tab is expected to recompute the balance at once, both in the
    // dataset and in its editor.
    type(s->editor(QStringLiteral("VALORCONTRATO")), valor);
    QCOMPARE(s->Tb_Contrato().value(QStringLiteral("SALDOCONTRATO")).value<Money>().format(),
             saldo);
    // The balance editor shows the amount with the "R$ " prefix.
    QCOMPARE(qobject_cast<QLineEdit*>(s->editor(QStringLiteral("SALDOCONTRATO")))->text(),
             QStringLiteral("R$ ") + saldo);
    // The balance is not a tab stop, and it is kept as computed.
    QCOMPARE(s->editor(QStringLiteral("SALDOCONTRATO"))->focusPolicy(), Qt::NoFocus);
    // F7 saves, and the stored balance must equal the one computed on screen.
    QTest::keyClick(s, Qt::Key_F7);
    QVERIFY(!s->Tb_Contrato().isEditing());
    QCOMPARE(db_->value(QStringLiteral("SELECT SALDOCONTRATO FROM CONTRATO WHERE CDCONTRATO = 1"))
                 .value<Money>()
                 .format(),
             saldo);
}

void TstEmpenhos::contractDuplicateNumber() {
    contracts();
    // Gives contract 1 a user, so the duplicate warning has someone to name after "Lançado por: ".
    QVERIFY_DB(
        db_->execute(QStringLiteral("UPDATE CONTRATO SET CDUSUARIO = 1 WHERE CDCONTRATO = 1")));
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
    // F4 starts a new contract; the printing flag defaults to S.
    QTest::keyClick(s, Qt::Key_F4);
    kit::DataSet& ds = s->Tb_Contrato();
    QVERIFY(ds.isEditing());
    QVERIFY(ds.value(QStringLiteral("CDCONTRATO")).toInt() > 0);  // from the server procedure
    QCOMPARE(ds.value(QStringLiteral("TIRAIMPRESSAO")).toString(), QStringLiteral("S"));
    QWidget* numero = s->editor(QStringLiteral("NUMCONTRATO"));
    QCOMPARE(QApplication::focusWidget(), numero);
    // Yes: another number, the focus back on it.
    messages_->answer(true);
    type(numero, QStringLiteral("100/2026"));
    // Exactly one question is asked when the duplicate number's box is left.
    QCOMPARE(messages_->messages.size(), size_t(1));
    QVERIFY(messages_->last().startsWith(
        QStringLiteral("Já Existe um Contrato Nº [100/2026] Lançado no Sistema!\n\nFornecedor: "
                       "PAPELARIA CENTRAL\nData: 10/01/2026\nLançado por: ")));
    QVERIFY(messages_->last().endsWith(QStringLiteral("\n\nDESEJA COLOCAR OUTRO Nº DE CONTRATO?")));
    QCOMPARE(messages_->messages.back().kind, kit::MessageService::Kind::Warning);
    QCOMPARE(QApplication::focusWidget(), numero);
    // No: the duplicate is kept, and asked about once more at the save.
    messages_->clear();
    messages_->answer(false);
    type(numero, QStringLiteral("100/2026"));
    QCOMPARE(messages_->messages.size(), size_t(1));
    // A value and supplier 2 are filled so the save passes the required-field check.
    type(s->editor(QStringLiteral("VALORCONTRATO")), QStringLiteral("500"));
    ds.setValue(QStringLiteral("CDFORNECEDOR"), 2);
    messages_->clear();
    messages_->answer(false);
    // Gravar asks about the duplicate once more; No here means the duplicate is saved as it is.
    QTest::mouseClick(button(s, "Gravar"), Qt::LeftButton);
    QCOMPARE(messages_->messages.size(), size_t(1));
    QVERIFY(messages_->last().startsWith(QStringLiteral("Já Existe um Contrato Nº [100/2026]")));
    QVERIFY(!ds.isEditing());
    // Two contracts now carry 100/2026. Only the new one has supplier 2 and user 1, since contract
    // 1 belongs to supplier 1.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO WHERE NUMCONTRATO = '100/2026'")),
             2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO WHERE NUMCONTRATO = '100/2026' "
                                  "AND CDUSUARIO = 1 AND CDFORNECEDOR = 2")),
             1);
    // A number holding a quote is checked as typed, and finds only itself.
    QTest::keyClick(s, Qt::Key_F4);
    messages_->clear();
    // The number is matched as a literal, so the quote text finds no contract and no warning is
    // raised.
    type(numero, QStringLiteral("100/2026' OR '1'='1"));
    QVERIFY(messages_->messages.empty());
}

void TstEmpenhos::contractRequiredAndDelete() {
    contracts();
    // Commitment E-77 is tied to contract 2, which must then refuse deletion.
    insert("EMPENHO", {{"CDEMPENHO", 10}, {"NUMEMPENHO", "E-77"}, {"CDCONTRATO", 2}});
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
    QTest::keyClick(s, Qt::Key_F4);
    type(s->editor(QStringLiteral("NUMCONTRATO")), QStringLiteral("900/2026"));
    // With only the number typed, F7 is refused. The message names the missing fields, editing
    // continues and the focus goes back to the number.
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(messages_->last(),
             QStringLiteral("Peencha os campos! ((Nº Contrato, Fornecedor, Valor Contrato))"));
    QVERIFY(s->Tb_Contrato().isEditing());
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("NUMCONTRATO")));
    // F8 cancels, and the fixture's four contracts are all that remain.
    QTest::keyClick(s, Qt::Key_F8);
    QVERIFY(!s->Tb_Contrato().isEditing());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO")), 4);
    // A contract a commitment is tied to stays.
    s->numeroBusca()->setText(QStringLiteral("10"));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    QVERIFY(s->Tb_Contrato().locate(QStringLiteral("CDCONTRATO"), 2));
    messages_->clear();
    // F6 first asks for confirmation (default Yes), then refuses and names the commitment tied to
    // the contract.
    QTest::keyClick(s->grade(), Qt::Key_F6);
    QCOMPARE(messages_->texts(),
             (QStringList{QStringLiteral("Deseja realmente deletar este Contrato?"),
                          QStringLiteral("Este Contrato Não Pode ser Apagado! \n\nO Empenho "
                                         "nºE-77 esta vinculado a este contrato!")}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO")), 4);
    QVERIFY(s->Tb_Contrato().locate(QStringLiteral("CDCONTRATO"), 1));
    // Contract 1 has no commitment here, so the default Yes deletes it.
    QTest::keyClick(s->grade(), Qt::Key_F6);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO WHERE CDCONTRATO = 1")), 0);
}

void TstEmpenhos::contractProcurementAccess_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("enabled");
    // Each row sets the user's procurement flag and whether the procurement number box is expected
    // to be enabled while editing.
    QTest::newRow("may change it") << "S" << true;
    QTest::newRow("may not") << "N" << false;
}

void TstEmpenhos::contractProcurementAccess() {
    QFETCH(QString, flag);
    QFETCH(bool, enabled);
    main_->contexto().usuario.alteraEmpLicitacao = flag;
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
    QTest::keyClick(s, Qt::Key_F4);
    QWidget* licitacao = s->editor(QStringLiteral("NUMLICITACAO"));
    QCOMPARE(licitacao->isEnabled(), enabled);
    QVERIFY(s->editor(QStringLiteral("NUMCONTRATO"))->isEnabled());  // contracts all the same
    // A disabled procurement box is expected to carry the same base colour as the screen's other
    // locked boxes.
    if (!enabled)
        QCOMPARE(licitacao->palette().color(QPalette::Base), QColor(0xB8, 0xDC, 0xF8));
    QTest::keyClick(s, Qt::Key_F8);
    // After F8 the whole data panel is disabled while browsing, whatever the flag.
    QCOMPARE(licitacao->isEnabled(), false);  // the data panel, while browsing
}

void TstEmpenhos::contractInvoicesStrip() {
    contracts();
    insert("EMPENHO", {{"CDEMPENHO", 10}, {"NUMEMPENHO", "E10"}, {"CDCONTRATO", 2}});
    // An invoice reaches contract 2 through commitment E10; its balance differs from its gross
    // value.
    insert("NOTA", {{"CDNOTAS", 50},
                    {"CDEMPENHO", 10},
                    {"NUMNOTA", "NF-50"},
                    {"VALORBRUTO", dinheiro("700,00")},
                    {"SALDO", dinheiro("200,00")},
                    {"CDLOCAL", 3}});
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
    // The invoices strip starts closed, with the closed title.
    QCOMPARE(s->tituloNotas()->text(), TFrmCadContratoEmpenho::tituloFechado());
    QVERIFY(!s->notasAbertas());
    s->numeroBusca()->setText(QStringLiteral("10"));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    // Locating a contract opens the strip. It loads the invoices of that contract's commitments,
    // and its title names the contract number.
    QVERIFY(s->Tb_Contrato().locate(QStringLiteral("CDCONTRATO"), 2));
    QVERIFY(s->notasAbertas());
    QCOMPARE(s->tituloNotas()->text(),
             QStringLiteral("     Notas/Parcelas do Contrato Nº [ 101/2026 ] «« "));
    QCOMPARE(s->TB_NotasDoContrato().recordCount(), 1);
    QCOMPARE(s->TB_NotasDoContrato().value(QStringLiteral("NUMEMPENHO")).toString(),
             QStringLiteral("E10"));
    // Moving to contract 1 reloads the strip, which now has no rows.
    QVERIFY(s->Tb_Contrato().locate(QStringLiteral("CDCONTRATO"), 1));
    QCOMPARE(s->TB_NotasDoContrato().recordCount(), 0);
    // Clicking the title toggles the strip closed and open, and the title follows its state.
    QTest::mouseClick(s->tituloNotas(), Qt::LeftButton);
    QVERIFY(!s->notasAbertas());
    QCOMPARE(s->tituloNotas()->text(), TFrmCadContratoEmpenho::tituloFechado());
    QTest::mouseClick(s->tituloNotas(), Qt::LeftButton);
    QVERIFY(s->notasAbertas());
}

void TstEmpenhos::contractDialogMode() {
    // A screen built on the stack and used as a dialog. preparaDialogo starts an insert with the
    // given number and supplier, and locks both.
    TFrmCadContratoEmpenho s(main_->contexto());
    s.preparaDialogo(QStringLiteral("300/2026"), 2);
    kit::DataSet& ds = s.Tb_Contrato();
    QVERIFY(s.emDialogo());
    QVERIFY(ds.isEditing());
    QCOMPARE(ds.text(QStringLiteral("NUMCONTRATO")), QStringLiteral("300/2026"));
    QCOMPARE(ds.value(QStringLiteral("CDFORNECEDOR")).toInt(), 2);
    QVERIFY(qobject_cast<QLineEdit*>(s.editor(QStringLiteral("NUMCONTRATO")))->isReadOnly());
    QVERIFY(!s.editor(QStringLiteral("CDFORNECEDOR"))->isEnabled());
    bool shown = false;
    // The handler runs in place of the modal loop, so the test can press buttons on the dialog.
    // The dialog is made active because offscreen windows are not activated on their own.
    kit::setModalHandler([&](QWidget& w) {
        shown = true;
        QCOMPARE(&w, &s);
        QApplication::setActiveWindow(&w);
        // The search part is hidden in dialog mode.
        QVERIFY(s.findChild<QWidget*>(QStringLiteral("txtConsulta"))->isHidden());
        // Without a value it says what is missing, and stays.
        QTest::mouseClick(button(&s, "Gravar"), Qt::LeftButton);
        QCOMPARE(messages_->last(),
                 QStringLiteral("Digite o numero do Contrato, o Fornecedor e o Valor!"));
        QVERIFY(s.isVisible());
        type(s.editor(QStringLiteral("VALORCONTRATO")), QStringLiteral("1500"));
        QTest::mouseClick(button(&s, "Gravar"), Qt::LeftButton);
        // A complete save closes the dialog; aceito and codigoAceito then report the saved
        // contract.
        QVERIFY(!s.isVisible());
    });
    kit::showModal(s);
    QVERIFY(shown);
    QVERIFY(s.aceito());
    QCOMPARE(db_->value(QStringLiteral("SELECT NUMCONTRATO FROM CONTRATO WHERE CDCONTRATO = :C"),
                        {{QStringLiteral("C"), s.codigoAceito()}})
                 .toString(),
             QStringLiteral("300/2026"));
    // Cancelling saves nothing.
    TFrmCadContratoEmpenho c(main_->contexto());
    c.preparaDialogo(QStringLiteral("301/2026"), 2);
    // Cancelar without showing the dialog must leave it not accepted and write nothing.
    c.Cancelar();
    QVERIFY(!c.aceito());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO WHERE NUMCONTRATO = '301/2026'")),
             0);
}

void TstEmpenhos::quickSupplier() {
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
    QTest::keyClick(s, Qt::Key_F4);
    bool shown = false;
    kit::setModalHandler([&](QWidget& w) {
        shown = true;
        auto* d = qobject_cast<TFrmCadFornecEmpenho*>(&w);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Cadastro de Fornecedores"));
        // The quick supplier dialog is expected to propose code 3, one past the two suppliers
        // present.
        QCOMPARE(d->box(QStringLiteral("CDFORNECEDOR"))->text(), QStringLiteral("3"));
        // No name: it says so and stays.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_OK")), Qt::LeftButton);
        QCOMPARE(messages_->last(), QStringLiteral("Preencha o campo Nome"));
        // The name is typed in lower case and expected in FORNECEDOR upper-cased.
        QTest::keyClicks(d->box(QStringLiteral("NOME")), QStringLiteral("oficina nova"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_OK")), Qt::LeftButton);
    });
    QTest::mouseClick(button(s, "Bt_CadFornecedor"), Qt::LeftButton);
    QVERIFY(shown);
    QCOMPARE(
        db_->value(QStringLiteral("SELECT NOME FROM FORNECEDOR WHERE CDFORNECEDOR = 3")).toString(),
        QStringLiteral("OFICINA NOVA"));
    // Chosen at once in the contract's supplier box.
    auto* forn = qobject_cast<kit::LookupCombo*>(s->editor(QStringLiteral("CDFORNECEDOR")));
    // The new supplier is expected to be found by its prefix in the contract's supplier lookup.
    type(forn, QStringLiteral("ofi"));
    QCOMPARE(s->Tb_Contrato().value(QStringLiteral("CDFORNECEDOR")).toInt(), 3);
}

// ---------------------------------------------------------------- commitments

void TstEmpenhos::commitments() {
    // The fixture's 10/2026 (invoice 501 of 100,00) and 11/2026 (invoice 502); and these.
    QVERIFY_DB(db_->execute(QStringLiteral(
        "UPDATE EMPENHO SET DTEMPENHO = DATE '2026-01-05', CDUSUARIO = 1 WHERE CDEMPENHO = 1")));
    // Commitment 3 (200/2026, supplier 2) and invoice 601 (code 3). The invoice has no commitment
    // and carries a pending note, used for the red rows and the "without commitment" cases.
    insert("EMPENHO", {{"CDEMPENHO", 3},
                       {"NUMEMPENHO", "200/2026"},
                       {"CDFORNECEDOR", 2},
                       {"DTEMPENHO", QDate(2026, 3, 1)},
                       {"VALOREMPENHO", dinheiro("900,00")}});
    insert("NOTA", {{"CDNOTAS", 3},
                    {"NUMNOTA", "601"},
                    {"CDFORNECEDOR", 2},
                    {"DTNOTA", QDate(2026, 3, 2)},
                    {"VALORBRUTO", dinheiro("40,00")},
                    {"SALDO", dinheiro("40,00")},
                    {"PENDENCIA", "FALTA ASSINATURA"},
                    {"CDLOCAL", 3}});
    // Gives the fixture's invoices 501 and 502 a date, for the date searches.
    QVERIFY_DB(db_->execute(
        QStringLiteral("UPDATE NOTA SET DTNOTA = DATE '2026-01-06' WHERE CDNOTAS IN (1, 2)")));
}

// Opens the commitments screen and searches by the given number prefix. Returns null if the screen
// did not open.
TFrmCadEmpenho* TstEmpenhos::searchCommitment(const QString& numero) {
    auto* s = open<TFrmCadEmpenho>("Manutencao_de_Empenhos");
    if (!s)
        return nullptr;
    s->numeroBusca()->setText(numero);
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    return s;
}

void TstEmpenhos::typeIn(kit::EditGrid* grid, int column, const QString& text) {
    // With no current row the grid reports row −1, so the row is clamped to 0. F2 opens the cell
    // editor, and select-all makes the typed text replace the cell's content.
    QVERIFY(grid->setCurrentCell(std::max(0, grid->currentIndex().row()), column));
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(grid->currentEditor());
    if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        line->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void TstEmpenhos::commitmentSearch_data() {
    // porNota switches the screen to searching invoices. local chooses a locality in invoice mode
    // and switches back before searching. found lists numbers in load order, or "-" for a refused
    // search.
    QTest::addColumn<bool>("porNota");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("local");  // a locality chosen (in invoice mode, then back)
    QTest::addColumn<QString>("found");
    // Ordered by date (11/2026 has none).
    QTest::newRow("commitments by number") << false << "1" << false << "11/2026,10/2026";
    // 601 has no commitment and is still listed in invoice mode.
    QTest::newRow("invoices by number, with commitment or not") << true << "60" << false << "601";
    // The locality box only applies in invoice mode, so all three commitments come back.
    QTest::newRow("a locality does not count among commitments: every one listed")
        << false << "" << true << "11/2026,10/2026,200/2026";
    QTest::newRow("a quote finds what it names") << false << "10/2026' OR '1'='1" << false << "";
    QTest::newRow("a percent sign is not a wildcard") << false << "%" << false << "";
    QTest::newRow("nothing filled") << false << "" << false << "-";
}

void TstEmpenhos::commitmentSearch() {
    QFETCH(bool, porNota);
    QFETCH(QString, numero);
    QFETCH(bool, local);
    QFETCH(QString, found);
    commitments();
    auto* s = open<TFrmCadEmpenho>("Manutencao_de_Empenhos");
    QVERIFY(s);
    QCOMPARE(s->grupoBusca()->title(), QStringLiteral("DADOS DA [EMPENHO] PARA BUSCA"));
    // The locality box is disabled while searching commitments.
    QVERIFY(!s->localBusca()->isEnabled());
    if (local) {
        QTest::mouseClick(s->porNota(), Qt::LeftButton);
        QVERIFY(s->localBusca()->isEnabled());
        s->localBusca()->setValue(3);
        QTest::mouseClick(s->porEmpenho(), Qt::LeftButton);
    }
    if (porNota)
        QTest::mouseClick(s->porNota(), Qt::LeftButton);
    if (porNota || local)  // a radio button was checked
        QCOMPARE(s->grupoBusca()->title(), porNota
                                               ? QStringLiteral("DADOS DA [NOTA] PARA BUSCA")
                                               : QStringLiteral("DADOS DO [EMPENHO] PARA BUSCA"));
    QCOMPARE(s->rotuloNumero()->text(),
             porNota ? QStringLiteral("Nº NOTA") : QStringLiteral("Nº EMPENHO"));
    s->numeroBusca()->setText(numero);
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    if (found == QLatin1String("-")) {
        QCOMPARE(messages_->texts(),
                 QStringList{QStringLiteral("Entre com algum dado para a busca!")});
        return;
    }
    QVERIFY(messages_->messages.empty());
    // Invoice results load into TB_CONSULTA and commitment results into TB_CONSULTA1, each with
    // its own number column.
    kit::DataSet& r = porNota ? s->TB_CONSULTA() : s->TB_CONSULTA1();
    QStringList numbers;
    for (int i = 0; i < r.recordCount(); ++i)
        numbers << r.valueAt(i, porNota ? QStringLiteral("NUMNOTA") : QStringLiteral("NUMEMPENHO"))
                       .toString();
    QCOMPARE(numbers.join(QLatin1Char(',')), found);
    if (porNota) {
        // A pending invoice in red; no commitment behind it: none shown.
        QCOMPARE(s->gradeNotas()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        QCOMPARE(s->Tb_Empenho().recordCount(), 0);
        // Enter on an invoice without a commitment finds no commitment to edit.
        QTest::keyClick(s->gradeNotas(), Qt::Key_Return);
        QCOMPARE(messages_->last(), QStringLiteral("Banco de dados vazio!"));
    } else if (!found.isEmpty()) {
        // Moving the list loads the commitment and its invoices.
        QCOMPARE(s->Tb_Empenho().text(QStringLiteral("NUMEMPENHO")), numbers.front());
        s->TB_CONSULTA1().last();
        QCOMPARE(s->Tb_Empenho().text(QStringLiteral("NUMEMPENHO")), numbers.back());
        s->TB_CONSULTA1().first();
        // Back on the first row (11/2026), its single invoice 502 is loaded with the locality name
        // joined in.
        QCOMPARE(s->Tb_Nota().recordCount(), 1);
        QCOMPARE(s->Tb_Nota().text(QStringLiteral("NUMNOTA")), QStringLiteral("502"));  // 11/2026
        QCOMPARE(s->Tb_Nota().text(QStringLiteral("localidade")), QStringLiteral("C. INTERNO"));
        QTest::keyClick(s->gradeEmpenhos(), Qt::Key_Return);  // Enter edits it
        QVERIFY(s->Tb_Empenho().isEditing());
        QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("NUMEMPENHO")));
    }
}

void TstEmpenhos::commitmentWithInvoices() {
    commitments();
    auto* s = open<TFrmCadEmpenho>("Manutencao_de_Empenhos");
    // F4 starts a new commitment, with the paid value at zero.
    QTest::keyClick(s, Qt::Key_F4);
    kit::DataSet& ds = s->Tb_Empenho();
    QVERIFY(ds.isEditing());
    QCOMPARE(ds.value(QStringLiteral("VALORPAGO")).value<Money>(), Money());
    type(s->editor(QStringLiteral("NUMEMPENHO")), QStringLiteral("300/2026"));
    // "san" is expected to select supplier 2 through the lookup.
    type(s->editor(QStringLiteral("CDFORNECEDOR")), QStringLiteral("san"));
    QCOMPARE(ds.value(QStringLiteral("CDFORNECEDOR")).toInt(), 2);
    type(s->editor(QStringLiteral("VALOREMPENHO")), QStringLiteral("1200"));
    bool shown = false;
    // The invoices dialog edits the screen's own Tb_Nota. appendRow must fill in the defaults and
    // copy the commitment's code and supplier.
    kit::setModalHandler([&](QWidget& w) {
        shown = true;
        auto* d = qobject_cast<TFrmCadNotaEmp*>(&w);
        QVERIFY(d);
        QApplication::setActiveWindow(d);
        kit::EditGrid* grid = d->grade();
        QVERIFY(grid->appendRow());
        kit::DataSet& n = s->Tb_Nota();
        // Rule 1: the defaults, the commitment's code and supplier.
        QVERIFY(n.value(QStringLiteral("CDNOTAS")).toInt() > 0);
        QCOMPARE(n.value(QStringLiteral("CDLOCAL")).toInt(), 3);
        QCOMPARE(n.text(QStringLiteral("NOTAELETRONICA")), QStringLiteral("N"));
        QCOMPARE(n.text(QStringLiteral("TIRAIMPRESSAO")), QStringLiteral("S"));
        QCOMPARE(n.value(QStringLiteral("DTCADASTRO")).toDate(), QDate::currentDate());
        QCOMPARE(n.value(QStringLiteral("CDFORNECEDOR")).toInt(), 2);
        QCOMPARE(n.value(QStringLiteral("CDEMPENHO")), ds.value(QStringLiteral("CDEMPENHO")));
        // Grid columns 0, 1 and 2 hold the number, the date (typed as ddMMyyyy) and the gross
        // value. Return posts the row.
        typeIn(grid, 0, QStringLiteral("nf-9"));
        typeIn(grid, 1, QStringLiteral("10032026"));
        typeIn(grid, 2, QStringLiteral("350,00"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A second row left without number disappears when posted.
        QVERIFY(grid->appendRow());
        // Only column 4 is filled, so the row has no number and is expected to be dropped when OK
        // posts.
        typeIn(grid, 4, QStringLiteral("sem numero"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_OK")), Qt::LeftButton);
        QCOMPARE(n.recordCount(), 1);
        QVERIFY(!d->isVisible());
    });
    QTest::mouseClick(button(s, "Bt_InserirDocumentos"), Qt::LeftButton);
    QVERIFY(shown);
    // The invoices are not written when the dialog closes; they wait for the commitment's save.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE NUMNOTA = 'NF-9'")), 0);
    // F7 writes the commitment and its invoice together. The invoice gets a copy of the commitment
    // number, a balance equal to its gross 350,00, user 1 and the typed date.
    QTest::keyClick(s, Qt::Key_F7);
    QVERIFY(!ds.isEditing());
    QCOMPARE(db_->value(QStringLiteral(
                            "SELECT E.NUMEMPENHO || ':' || N.NUMEMPENHO || ':' || N.SALDO || ':' "
                            "|| N.CDUSUARIO || ':' || N.DTNOTA FROM NOTA N JOIN EMPENHO E ON "
                            "E.CDEMPENHO = N.CDEMPENHO WHERE N.NUMNOTA = 'NF-9'"))
                 .toString(),
             QStringLiteral("300/2026:300/2026:350.00:1:2026-03-10"));
    // Renumbering the commitment renumbers its invoices' copies.
    QTest::keyClick(s, Qt::Key_F5);
    type(s->editor(QStringLiteral("NUMEMPENHO")), QStringLiteral("301/2026"));
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(
        db_->value(QStringLiteral("SELECT NUMEMPENHO FROM NOTA WHERE NUMNOTA = 'NF-9'")).toString(),
        QStringLiteral("301/2026"));
    // Cancelar leaves no trace of the invoices typed since the edit began.
    QTest::keyClick(s, Qt::Key_F5);
    kit::setModalHandler([&](QWidget& w) {
        auto* d = qobject_cast<TFrmCadNotaEmp*>(&w);
        QApplication::setActiveWindow(d);
        QVERIFY(d->grade()->appendRow());
        typeIn(d->grade(), 0, QStringLiteral("nf-10"));
        typeIn(d->grade(), 1, QStringLiteral("11032026"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_OK")), Qt::LeftButton);
    });
    QTest::mouseClick(button(s, "Bt_InserirDocumentos"), Qt::LeftButton);
    QCOMPARE(s->Tb_Nota().recordCount(), 2);
    // F8 cancels the edit. The invoice typed since it began disappears from Tb_Nota and never
    // reaches NOTA.
    QTest::keyClick(s, Qt::Key_F8);
    QCOMPARE(s->Tb_Nota().recordCount(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE NUMNOTA = 'NF-10'")), 0);
}

void TstEmpenhos::commitmentOneTransaction() {
    commitments();
    auto* s = searchCommitment(QStringLiteral("10/"));
    QTest::keyClick(s->gradeEmpenhos(), Qt::Key_Return);
    kit::DataSet& ds = s->Tb_Empenho();
    QVERIFY(ds.isEditing());
    type(s->editor(QStringLiteral("VALOREMPENHO")), QStringLiteral("777"));
    // An invoice the database refuses (a locality that does not exist).
    kit::DataSet& n = s->Tb_Nota();
    n.edit();
    // Locality 99 does not exist, so the database refuses this invoice at the save.
    n.setValue(QStringLiteral("CDLOCAL"), 99);
    n.post();
    QTest::keyClick(s, Qt::Key_F7);
    // The refusal is reported once.
    QCOMPARE(messages_->messages.size(), size_t(1));
    // Neither the commitment nor its invoice was written.
    QCOMPARE(db_->value(QStringLiteral("SELECT VALOREMPENHO FROM EMPENHO WHERE CDEMPENHO = 1"))
                 .value<Money>(),
             reais("500,00"));
    // count() here reads the locality code itself, not a number of rows.
    QCOMPARE(count(QStringLiteral("SELECT CDLOCAL FROM NOTA WHERE CDNOTAS = 1")), 3);
}

void TstEmpenhos::commitmentInvoiceRules() {
    commitments();
    // Invoice 501 of 100,00 is partly paid (60,00); 502 of 300,00 is not paid.
    insert("LANCAMENTO", {{"CDLANCAMENTO", 1},
                          {"DATA", QDate(2026, 2, 1)},
                          {"TIPO", "D"},
                          {"VALOR", dinheiro("60,00")},
                          {"VALORBRUTO", dinheiro("60,00")},
                          {"CDRECURSO", 1},
                          {"CDATIVIDADE", 1},
                          {"CDNOTAS", 1},
                          {"CDEMPENHO", 1},
                          {"NUMNOTA", "501"}});
    // Invoice 504 of 300,00, unpaid, on the same commitment.
    insert("NOTA", {{"CDNOTAS", 4},
                    {"CDEMPENHO", 1},
                    {"NUMNOTA", "504"},
                    {"DTNOTA", QDate(2026, 1, 7)},
                    {"VALORBRUTO", dinheiro("300,00")},
                    {"SALDO", dinheiro("300,00")},
                    {"CDLOCAL", 3}});
    auto* s = searchCommitment(QStringLiteral("10/"));
    QTest::keyClick(s->gradeEmpenhos(), Qt::Key_Return);
    kit::DataSet& n = s->Tb_Nota();
    QCOMPARE(n.recordCount(), 2);
    bool shown = false;
    // One handler serves two dialogs: the pending-note dialog opened from the grid's menu, and the
    // invoices dialog itself.
    kit::setModalHandler([&](QWidget& w) {
        auto* d = qobject_cast<TFrmCadNotaEmp*>(&w);
        if (!d) {
            // The pending note.
            auto* p = qobject_cast<TFrmCadNotaPendencia*>(&w);
            QVERIFY(p);
            QApplication::setActiveWindow(p);
            QTest::keyClicks(p->caixa(), QStringLiteral("falta o recibo"));
            QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("Bt_OK")), Qt::LeftButton);
            return;
        }
        shown = true;
        QApplication::setActiveWindow(d);
        kit::EditGrid* grid = d->grade();
        // Rule 6: the gross value of the partly paid invoice cannot be changed.
        QVERIFY(n.locate(QStringLiteral("CDNOTAS"), 1));
        // Column 2 is the gross value. It must be read-only for the partly paid invoice and
        // editable for the unpaid one.
        QVERIFY(!grid->editModel()->isEditable(n.currentIndex(), 2));
        QVERIFY(n.locate(QStringLiteral("CDNOTAS"), 4));
        QVERIFY(grid->editModel()->isEditable(n.currentIndex(), 2));
        // Rule 5: a paid invoice stays; an unpaid one goes.
        QVERIFY(n.locate(QStringLiteral("CDNOTAS"), 1));
        messages_->clear();
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_Remover")), Qt::LeftButton);
        QCOMPARE(messages_->texts(),
                 QStringList{QStringLiteral("Esta nota Não Pode ser Apagadoa \n\nPorque a nota nº "
                                            "501 já foi paga!")});
        QCOMPARE(n.recordCount(), 2);
        // The pending note, through the grid's menu.
        QMenu menu;
        // The grid fills the menu for the current row. Triggering the pending-note action opens
        // the dialog served above, and the typed note comes back upper-cased.
        grid->onContextMenu(menu, n.currentIndex());
        menu.findChild<QAction*>(QStringLiteral("mi_InserirPendencia"))->trigger();
        QCOMPARE(n.text(QStringLiteral("PENDENCIA")), QStringLiteral("FALTA O RECIBO"));
        QVERIFY(n.locate(QStringLiteral("CDNOTAS"), 4));
        // The unpaid invoice 504 is removed from the grid.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_Remover")), Qt::LeftButton);
        QCOMPARE(n.recordCount(), 1);
        // OK: every balance again from what was paid (rule 4).
        QVERIFY(n.locate(QStringLiteral("CDNOTAS"), 1));
        n.edit();
        // A wrong balance is set by hand. OK must recompute it from what was paid: 100,00 − 60,00
        // = 40,00.
        n.setValue(QStringLiteral("SALDO"), dinheiro("1,00"));
        n.post();
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_OK")), Qt::LeftButton);
        QCOMPARE(n.value(QStringLiteral("SALDO")).value<Money>(), reais("40,00"));
    });
    QTest::mouseClick(button(s, "Bt_InserirDocumentos"), Qt::LeftButton);
    QVERIFY(shown);
    // The save deletes 504 from NOTA and stores the pending note on 501.
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE CDNOTAS = 4")), 0);
    QCOMPARE(db_->value(QStringLiteral("SELECT PENDENCIA FROM NOTA WHERE CDNOTAS = 1")).toString(),
             QStringLiteral("FALTA O RECIBO"));
}

void TstEmpenhos::commitmentContractLink_data() {
    // contrato is the code expected on commitment 1 after the save: −1 for the one registered in
    // the dialog, null for none. fornecedor is the supplier expected on the commitment.
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("answer");  // what the operator does
    QTest::addColumn<QVariant>("contrato");
    QTest::addColumn<QVariant>("fornecedor");
    QTest::addColumn<QString>("message");
    const QString refused = QStringLiteral(
        "Impossivel Gravar este Empenho.\n\nNão existe Contrato cadastrado com o Nº [%1]");
    // 200/2026 is contract 3 of supplier 1, found alone with no window.
    QTest::newRow("one contract") << "200/2026"
                                  << "" << QVariant(3) << QVariant(1) << "";
    // Contracts 5 and 6 share SHARED. Choosing 6 is expected to switch the commitment to its
    // supplier, 2.
    QTest::newRow("shared number: the chosen contract's supplier")
        << "SHARED"
        << "choose" << QVariant(6) << QVariant(2) << "";
    // Cancelling the chooser leaves the number unresolved, so the save is refused and the supplier
    // stays 1.
    QTest::newRow("shared number, chooser cancelled: the save refused")
        << "SHARED"
        << "cancel" << QVariant() << QVariant(1) << refused.arg(QStringLiteral("SHARED"));
    // An unknown number answered Yes opens the contract dialog, where the contract is registered.
    QTest::newRow("none, registered now") << "NOVO-1"
                                          << "register" << QVariant(-1) << QVariant(1) << "";
    QTest::newRow("none, not registered: the save refused")
        << "NOVO-2"
        << "no" << QVariant() << QVariant(1) << refused.arg(QStringLiteral("NOVO-2"));
    // An emptied number unlinks the contract and is saved without a question.
    QTest::newRow("cleared: no contract") << ""
                                          << "" << QVariant() << QVariant(1) << "";
}

void TstEmpenhos::commitmentContractLink() {
    QFETCH(QString, numero);
    QFETCH(QString, answer);
    QFETCH(QVariant, contrato);
    QFETCH(QVariant, fornecedor);
    QFETCH(QString, message);
    contracts();
    insert("CONTRATO", {{"CDCONTRATO", 5}, {"NUMCONTRATO", "SHARED"}, {"CDFORNECEDOR", 1}});
    insert("CONTRATO", {{"CDCONTRATO", 6}, {"NUMCONTRATO", "SHARED"}, {"CDFORNECEDOR", 2}});
    // Commitment 1 starts tied to contract 1, so every row changes an existing link.
    QVERIFY_DB(db_->execute(QStringLiteral(
        "UPDATE EMPENHO SET CDCONTRATO = 1, NUMCONTRATO = '100/2026' WHERE CDEMPENHO = 1")));
    auto* s = searchCommitment(QStringLiteral("10/"));
    QTest::keyClick(s->gradeEmpenhos(), Qt::Key_Return);
    kit::DataSet& ds = s->Tb_Empenho();
    // The handler serves the chooser listing contracts with the typed number, and the contract
    // dialog opened to register a new one.
    kit::setModalHandler([&](QWidget& w) {
        if (auto* c = qobject_cast<TFrmMostraContrato*>(&w)) {
            QCOMPARE(s->TB_CONSULTA_NumCont().recordCount(), 2);
            if (answer == QLatin1String("choose")) {
                s->TB_CONSULTA_NumCont().locate(QStringLiteral("CDCONTRATO"), 6);
                QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("Bt_OK")),
                                  Qt::LeftButton);
            } else {
                QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("Bt_Cancelar")),
                                  Qt::LeftButton);
            }
            return;
        }
        auto* k = qobject_cast<TFrmCadContratoEmpenho*>(&w);
        QVERIFY(k);
        QApplication::setActiveWindow(k);
        // The contract dialog arrives prepared with the typed number and the commitment's supplier
        // 1. Only the value is missing before Gravar.
        QCOMPARE(k->Tb_Contrato().text(QStringLiteral("NUMCONTRATO")), numero);
        QCOMPARE(k->Tb_Contrato().value(QStringLiteral("CDFORNECEDOR")).toInt(), 1);
        type(k->editor(QStringLiteral("VALORCONTRATO")), QStringLiteral("100"));
        QTest::mouseClick(k->findChild<QPushButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
    });
    messages_->clear();
    // Asked when the box is left, and again by the save while the number is not resolved.
    messages_->answer(answer != QLatin1String("no"));
    messages_->answer(answer != QLatin1String("no"));
    type(s->editor(QStringLiteral("NUMCONTRATO")), numero);
    QTest::keyClick(s, Qt::Key_F7);
    // A refused save is an error message, and editing continues until F8 cancels it.
    if (!message.isEmpty()) {
        QCOMPARE(messages_->last(), message);
        QCOMPARE(messages_->messages.back().kind, kit::MessageService::Kind::Error);
        QVERIFY(ds.isEditing());
        QTest::keyClick(s, Qt::Key_F8);
    }
    QVERIFY(!ds.isEditing());
    const QVariant saved =
        db_->value(QStringLiteral("SELECT CDCONTRATO FROM EMPENHO WHERE CDEMPENHO = 1"));
    // The registered contract's code is not known in advance, so it is checked through its number.
    if (contrato == QVariant(-1))  // the contract registered in the dialog
        QCOMPARE(
            db_->value(QStringLiteral("SELECT NUMCONTRATO FROM CONTRATO WHERE CDCONTRATO = :C"),
                       {{QStringLiteral("C"), saved}})
                .toString(),
            numero);
    else if (message.isEmpty())
        QCOMPARE(saved.isNull(), contrato.isNull());
    // Otherwise a linked row must hold exactly the expected contract code.
    if (message.isEmpty() && contrato != QVariant(-1) && !contrato.isNull())
        QCOMPARE(saved.toInt(), contrato.toInt());
    QCOMPARE(
        db_->value(QStringLiteral("SELECT CDFORNECEDOR FROM EMPENHO WHERE CDEMPENHO = 1")).toInt(),
        fornecedor.toInt());
}

void TstEmpenhos::commitmentDuplicateAndDelete() {
    commitments();
    // An entry against commitment 2, naming invoice 502, so that commitment cannot be deleted.
    insert("LANCAMENTO", {{"CDLANCAMENTO", 1},
                          {"DATA", QDate(2026, 2, 1)},
                          {"TIPO", "D"},
                          {"VALOR", dinheiro("10,00")},
                          {"CDRECURSO", 1},
                          {"CDATIVIDADE", 1},
                          {"CDEMPENHO", 2},
                          {"NUMNOTA", "502"}});
    auto* s = open<TFrmCadEmpenho>("Manutencao_de_Empenhos");
    QTest::keyClick(s, Qt::Key_F4);
    // Asked when leaving the number, No keeps it, and asked again at the save.
    messages_->answer(false);
    type(s->editor(QStringLiteral("NUMEMPENHO")), QStringLiteral("10/2026"));
    QVERIFY(messages_->last().startsWith(
        QStringLiteral("Já Existe um Empenho Nº [10/2026] Lançado no Sistema!\n\nFornecedor: "
                       "PAPELARIA CENTRAL\nData: 05/01/2026\nLançado por: ")));
    QVERIFY(messages_->last().endsWith(QStringLiteral("DESEJA COLOCAR OUTRO Nº DE EMPENHO?")));
    // Only the supplier is required outside the dialog mode.
    messages_->clear();
    messages_->answer(false);
    // The save repeats the duplicate question and then reports the missing supplier: two messages.
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(messages_->texts().size(), 2);
    QCOMPARE(messages_->last(), QStringLiteral("Peencha os campos! ((Fornecedor))"));
    // With a supplier set, No saves the duplicate, so two commitments carry 10/2026.
    s->Tb_Empenho().setValue(QStringLiteral("CDFORNECEDOR"), 1);
    messages_->clear();
    messages_->answer(false);
    QTest::keyClick(s, Qt::Key_F7);
    QVERIFY(!s->Tb_Empenho().isEditing());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO WHERE NUMEMPENHO = '10/2026'")), 2);
    // A commitment with treasury entries cannot be deleted.
    s->numeroBusca()->setText(QStringLiteral("11/"));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    messages_->clear();
    // F6 asks for confirmation, then refuses and names the paid invoice 502.
    QTest::keyClick(s->gradeEmpenhos(), Qt::Key_F6);
    QCOMPARE(messages_->texts(),
             (QStringList{QStringLiteral("Deseja realmente deletar este Empenho?"),
                          QStringLiteral("Este Empenho Não Pode ser Apagado! \n\nPorque a nota nº "
                                         "502 já foi paga!")}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO WHERE CDEMPENHO = 2")), 1);
    // One without entries goes (the database keeps one its invoices still name).
    s->numeroBusca()->setText(QStringLiteral("200/"));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    // Commitment 3 has no entries and the default Yes deletes it. Invoice 601 carries no
    // commitment code, so nothing holds it back.
    QTest::keyClick(s->gradeEmpenhos(), Qt::Key_F6);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO WHERE CDEMPENHO = 3")), 0);
}

void TstEmpenhos::commitmentDialogMode() {
    // preparaDialogo starts an insert with the number and supplier locked. It also hides the
    // documents button and disables the quick supplier button.
    TFrmCadEmpenho s(main_->contexto());
    s.preparaDialogo(QStringLiteral("777/2026"), 2);
    kit::DataSet& ds = s.Tb_Empenho();
    QVERIFY(ds.isEditing());
    QVERIFY(s.findChild<QWidget*>(QStringLiteral("Bt_InserirDocumentos"))->isHidden());
    QVERIFY(qobject_cast<QLineEdit*>(s.editor(QStringLiteral("NUMEMPENHO")))->isReadOnly());
    QVERIFY(!s.editor(QStringLiteral("CDFORNECEDOR"))->isEnabled());
    QVERIFY(!button(&s, "Bt_CadFornecedor")->isEnabled());
    // Gravar alone must save, since number and supplier are already set, and close the dialog.
    kit::setModalHandler([&](QWidget& w) {
        QApplication::setActiveWindow(&w);
        QTest::mouseClick(s.findChild<QPushButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QVERIFY(!s.isVisible());
    });
    kit::showModal(s);
    QVERIFY(s.aceito());
    QCOMPARE(db_->value(QStringLiteral("SELECT NUMEMPENHO FROM EMPENHO WHERE CDEMPENHO = :C"),
                        {{QStringLiteral("C"), s.codigoAceito()}})
                 .toString(),
             QStringLiteral("777/2026"));
    // Without a supplier it cannot be saved: it says so until cancelled.
    TFrmCadEmpenho sem(main_->contexto());
    // A null supplier: Gravar is refused with a message, and Cancelar leaves the dialog not
    // accepted.
    sem.preparaDialogo(QStringLiteral("778/2026"), QVariant());
    sem.Gravar();
    QCOMPARE(messages_->last(), QStringLiteral("Digite o numero do Empenho e o Fornecedor"));
    sem.Cancelar();
    QVERIFY(!sem.aceito());
}

void TstEmpenhos::commitmentChangedElsewhere() {
    commitments();
    auto* s = searchCommitment(QStringLiteral("10/"));
    QTest::keyClick(s->gradeEmpenhos(), Qt::Key_Return);
    type(s->editor(QStringLiteral("VALOREMPENHO")), QStringLiteral("600"));
    // The row changes in the database after the edit began on screen.
    QVERIFY_DB(
        db_->execute(QStringLiteral("UPDATE EMPENHO SET VALOREMPENHO = 650 WHERE CDEMPENHO = 1")));
    // The save is refused with a message naming another workstation. What was typed stays in the
    // editor, and the other workstation's 650 stays in the database.
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(messages_->messages.size(), size_t(1));
    QVERIFY(messages_->last().contains(QStringLiteral("outra estação")));
    QVERIFY(s->Tb_Empenho().isEditing());  // what was typed is still there
    QCOMPARE(db_->value(QStringLiteral("SELECT VALOREMPENHO FROM EMPENHO WHERE CDEMPENHO = 1"))
                 .value<Money>(),
             reais("650,00"));
}

// ---------------------------------------------------------------- invoices

void TstEmpenhos::invoices() {
    // Adds invoice 603 (supplier 2) with no locality on top of the commitment rows.
    commitments();
    // Without a locality: never found by the search.
    insert("NOTA", {{"CDNOTAS", 4},
                    {"NUMNOTA", "603"},
                    {"CDFORNECEDOR", 2},
                    {"VALORBRUTO", dinheiro("10,00")},
                    {"SALDO", dinheiro("10,00")}});
}

// Opens the invoices screen and searches by the given number prefix. Returns null if the screen
// did not open.
TFrmCadNota* TstEmpenhos::searchInvoice(const QString& numero) {
    auto* s = open<TFrmCadNota>("Manutencao_de_Notas");
    if (!s)
        return nullptr;
    s->numeroBusca()->setText(numero);
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    return s;
}

void TstEmpenhos::invoiceSearch_data() {
    // found lists NUMNOTA in load order, "-" for a search refused for having no criterion, and
    // empty for nothing found.
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QVariant>("fornecedor");
    QTest::addColumn<QVariant>("local");
    QTest::addColumn<QString>("found");
    // "50" matches 501 and 502.
    QTest::newRow("number's beginning")
        << "50" << QDate() << QDate() << kNulo << kNulo << "501,502";
    // Locality 3 holds 501, 502 and 601. 603 has none.
    QTest::newRow("locality alone: every invoice there, none without one")
        << "" << QDate() << QDate() << kNulo << QVariant(3) << "501,502,601";
    // Supplier 2 has 601 and 603, but 603 is never found for lack of a locality.
    QTest::newRow("supplier") << "" << QDate() << QDate() << QVariant(2) << kNulo << "601";
    // Only 601 is dated within the range.
    QTest::newRow("dates") << "" << QDate(2026, 3, 1) << QDate(2026, 3, 31) << kNulo << kNulo
                           << "601";
    QTest::newRow("a quote or a percent sign finds what it names")
        << "5'%" << QDate() << QDate() << kNulo << kNulo << "";
    QTest::newRow("nothing filled") << "" << QDate() << QDate() << kNulo << kNulo << "-";
}

void TstEmpenhos::invoiceSearch() {
    QFETCH(QString, numero);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QVariant, fornecedor);
    QFETCH(QVariant, local);
    QFETCH(QString, found);
    invoices();
    auto* s = open<TFrmCadNota>("Manutencao_de_Notas");
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral("Manutenção de Notas"));
    // On opening, the focus is on the number box.
    QCOMPARE(QApplication::focusWidget(), s->numeroBusca());
    s->numeroBusca()->setText(numero);
    s->inicioBusca()->setDate(inicio);
    s->fimBusca()->setDate(fim);
    s->fornecedorBusca()->setValue(fornecedor);
    s->localBusca()->setValue(local);
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    if (found == QLatin1String("-")) {
        QCOMPARE(messages_->last(), QStringLiteral("Entre com algum dado para a busca!"));
        QCOMPARE(QApplication::focusWidget(), s->numeroBusca());
        return;
    }
    QStringList got;
    kit::DataSet& ds = s->Tb_Nota();
    for (int i = 0; i < ds.recordCount(); ++i)
        got << ds.valueAt(i, QStringLiteral("NUMNOTA")).toString();
    QCOMPARE(got.join(QLatin1Char(',')), found);
    QVERIFY(messages_->texts().isEmpty());
}

void TstEmpenhos::invoiceInsertAndSave() {
    invoices();
    auto* s = searchInvoice(QStringLiteral("60"));
    // F4 on the list starts a new invoice and shows the data page. The focus lands on the supplier
    // lookup or a child of it.
    QTest::keyClick(s->grade(), Qt::Key_F4);
    QVERIFY(s->cadastroVisivel());
    QWidget* fornecedor = s->editor(QStringLiteral("CDFORNECEDOR"));
    QVERIFY(QApplication::focusWidget() == fornecedor ||
            fornecedor->isAncestorOf(QApplication::focusWidget()));
    kit::DataSet& ds = s->Tb_Nota();
    QVERIFY(ds.value(QStringLiteral("CDNOTAS")).toInt() > 0);
    QCOMPARE(ds.value(QStringLiteral("NOTAELETRONICA")).toString(), QStringLiteral("N"));
    QCOMPARE(ds.value(QStringLiteral("TIRAIMPRESSAO")).toString(), QStringLiteral("S"));
    QCOMPARE(ds.value(QStringLiteral("CDLOCAL")).toInt(), 3);
    // A new invoice starts without commitment and without supplier.
    QVERIFY(ds.isNull(QStringLiteral("CDEMPENHO")) && ds.isNull(QStringLiteral("CDFORNECEDOR")));
    // A new invoice needs supplier, number, a value above zero, locality and date.
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(messages_->last(),
             QStringLiteral("Peencha os campos! (Fornecedor,Nº Nota,Valor,Local,Data)"));
    QVERIFY(ds.isEditing());
    ds.setValue(QStringLiteral("CDFORNECEDOR"), 2);
    // A number holding a quote is saved as typed, upper-cased.
    type(s->editor(QStringLiteral("NUMNOTA")), QStringLiteral("nf 7'a"));
    type(s->editor(QStringLiteral("DTNOTA")), QStringLiteral("05032026"));
    messages_->clear();
    QTest::keyClick(s, Qt::Key_F7);
    // Still refused, because the value is missing: one message.
    QCOMPARE(messages_->texts().size(), 1);  // still no value
    type(s->editor(QStringLiteral("VALORBRUTO")), QStringLiteral("250,00"));
    auto* eletronica = qobject_cast<QCheckBox*>(s->editor(QStringLiteral("NOTAELETRONICA")));
    eletronica->setFocus();
    // Space ticks the electronic invoice box, stored as S.
    QTest::keyClick(eletronica, Qt::Key_Space);
    // Leaving for the consultation page asks first, before the page changes: No stays.
    auto* abas = s->findChild<QTabWidget*>();
    // The spy counts page changes, so the test can prove that answering No kept the data page.
    QSignalSpy mudou(abas, &QTabWidget::currentChanged);
    messages_->clear();
    messages_->answer(false);
    // Clicks the centre of the first tab, the consultation page.
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(0).center());
    QCOMPARE(messages_->texts().size(), 1);
    QCOMPARE(mudou.count(), 0);
    QVERIFY(ds.isEditing() && s->cadastroVisivel());
    messages_->clear();
    // The save records no message. The focus must stay on an enabled, visible widget inside the
    // screen.
    QTest::keyClick(s, Qt::Key_F7);
    QVERIFY(messages_->texts().isEmpty());
    QVERIFY(!ds.isEditing());
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco && foco->isEnabled() && foco->isVisible() && s->isAncestorOf(foco));
    QCOMPARE(ds.value(QStringLiteral("NOTAAVULSA")).toString(), QStringLiteral("N"));
    const QVariant codigo = ds.value(QStringLiteral("CDNOTAS"));
    // One row read back as text: the number upper-cased, electronic S, a balance equal to the
    // gross 250.00, user 1, locality 3, and no commitment (COALESCE gives 0).
    QCOMPARE(db_->value(QStringLiteral("SELECT NUMNOTA || '|' || NOTAELETRONICA || '|' || SALDO "
                                       "|| '|' || CDUSUARIO || '|' || CDLOCAL || '|' || "
                                       "COALESCE(CDEMPENHO, 0) FROM NOTA WHERE CDNOTAS = :C"),
                        {{QStringLiteral("C"), codigo}})
                 .toString(),
             QStringLiteral("NF 7'A|S|250.00|1|3|0"));
    // The list shows it, the electronic invoice ticked.
    QTest::keyClick(s, Qt::Key_F8);
    // Column 7 is the electronic invoice column, shown as a check box under "NT ELET.".
    s->mostraConsulta();
    QVERIFY(ds.locate(QStringLiteral("CDNOTAS"), codigo));
    const QModelIndex cell = s->grade()->model()->index(ds.currentIndex(), 7);
    QCOMPARE(cell.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(s->grade()->model()->headerData(7, Qt::Horizontal).toString(),
             QStringLiteral("NT ELET."));
    // Closing: gone from the menu's instances.
    QTest::mouseClick(button(s, "Abandonar"), Qt::LeftButton);
    QTRY_VERIFY(!main_->screenInstance(QStringLiteral("Manutencao_de_Notas")));
}

void TstEmpenhos::invoiceCommitmentLink_data() {
    // janela is what happens in the window that opens: empty for none, a commitment code to
    // choose, "cancel" or "gravar". resposta answers the "register now?" question. empenho is the
    // code expected on the invoice (−1 for a newly registered commitment), and message is the
    // refusal expected, empty when saved.
    QTest::addColumn<QString>("nota");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("janela");  // what the operator does in the window that opens
    QTest::addColumn<bool>("resposta");   // to "Deseja cadastrar empenho agora?"
    QTest::addColumn<QVariant>("empenho");
    QTest::addColumn<int>("fornecedor");
    QTest::addColumn<QString>("message");  // empty: saved
    const QString refused =
        QStringLiteral("Impossivel Gravar esta nota.\n\nNão existe Empenho cadastrado com o Nº [");
    // 11/2026 is the single commitment with code 2. Invoice 601 keeps its own supplier 2.
    QTest::newRow("one commitment: linked, the invoice's supplier kept")
        << "601"
        << "11/2026"
        << "" << false << QVariant(2) << 2 << "";
    // DUP/2026 belongs to commitments 4 (supplier 1) and 5 (supplier 2). Choosing 4 switches the
    // invoice to supplier 1.
    QTest::newRow("several: the one chosen, with its supplier")
        << "601"
        << "DUP/2026"
        << "4" << false << QVariant(4) << 1 << "";
    // Cancelling the chooser leaves the number unresolved, so the save is refused.
    QTest::newRow("several, none chosen: not saved")
        << "601"
        << "DUP/2026"
        << "cancel" << false << kNulo << 2 << refused + QStringLiteral("DUP/2026]");
    // No to registering leaves an unknown number, so the save is refused.
    QTest::newRow("none, not registered: not saved")
        << "601"
        << "999/2026"
        << "" << false << kNulo << 2 << refused + QStringLiteral("999/2026]");
    // Yes to registering opens the commitments screen prepared with the number, where Gravar saves
    // it.
    QTest::newRow("none, registered on the spot") << "601"
                                                  << "999/2026"
                                                  << "gravar" << true << QVariant(-1) << 2 << "";
    // Emptying 501's number unlinks it and keeps supplier 1.
    QTest::newRow("emptied: no commitment any more") << "501"
                                                     << ""
                                                     << "" << false << kNulo << 1 << "";
}

void TstEmpenhos::invoiceCommitmentLink() {
    QFETCH(QString, nota);
    QFETCH(QString, numero);
    QFETCH(QString, janela);
    QFETCH(bool, resposta);
    QFETCH(QVariant, empenho);
    QFETCH(int, fornecedor);
    QFETCH(QString, message);
    invoices();
    for (int cd : {4, 5})
        insert("EMPENHO",
               {{"CDEMPENHO", cd}, {"NUMEMPENHO", "DUP/2026"}, {"CDFORNECEDOR", cd == 4 ? 1 : 2}});
    // Invoice 501 gets a copy of its commitment number and supplier 1, so the box starts filled.
    QVERIFY_DB(db_->execute(QStringLiteral(
        "UPDATE NOTA SET NUMEMPENHO = '10/2026', CDFORNECEDOR = 1 WHERE CDNOTAS = 1")));
    auto* s = searchInvoice(nota);
    QTest::keyClick(s->grade(), Qt::Key_Return);
    kit::DataSet& ds = s->Tb_Nota();
    QVERIFY(ds.isEditing());
    int janelas = 0;
    // Counts every window opened, and serves the commitment chooser or the commitment registration
    // screen.
    kit::setModalHandler([&](QWidget& w) {
        ++janelas;
        QApplication::setActiveWindow(&w);
        if (auto* mostra = qobject_cast<TFrmMostraEmpenho*>(&w)) {
            QCOMPARE(s->TB_CONSULTANUMEMP().recordCount(), 2);
            if (janela == QLatin1String("cancel")) {
                QTest::mouseClick(button(mostra, "Bt_Cancelar"), Qt::LeftButton);
            } else {
                QVERIFY(s->TB_CONSULTANUMEMP().locate(QStringLiteral("CDEMPENHO"), janela.toInt()));
                QTest::mouseClick(button(mostra, "Bt_OK"), Qt::LeftButton);
            }
        } else if (auto* cadastro = qobject_cast<TFrmCadEmpenho*>(&w)) {
            QCOMPARE(cadastro->Tb_Empenho().value(QStringLiteral("NUMEMPENHO")).toString(), numero);
            QTest::mouseClick(button(cadastro, "Gravar"), Qt::LeftButton);
        } else {
            QFAIL("unexpected window");
        }
    });
    messages_->answer(resposta);
    type(s->editor(QStringLiteral("NUMEMPENHO")), numero);
    // Exactly one window is expected when janela names an action, and none otherwise.
    QCOMPARE(janelas, janela.isEmpty() ? 0 : 1);
    messages_->clear();
    messages_->answer(false);  // asked again at the save: not this time
    QTest::keyClick(s, Qt::Key_F7);
    const QString cdnotas = ds.value(QStringLiteral("CDNOTAS")).toString();
    if (!message.isEmpty()) {
        QCOMPARE(messages_->last(), message);
        QVERIFY(ds.isEditing());
        // A refused save leaves the stored invoice still without a commitment. cdnotas is an
        // integer read from the dataset and joined into the query text.
        QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE CDEMPENHO IS NULL AND "
                                           "CDNOTAS = ") +
                            cdnotas)
                     .toInt(),
                 1);
        QTest::keyClick(s, Qt::Key_F8);
        return;
    }
    QVERIFY(messages_->texts().isEmpty());
    QVERIFY(!ds.isEditing());
    const QVariant gravado =
        db_->value(QStringLiteral("SELECT CDEMPENHO FROM NOTA WHERE CDNOTAS = ") + cdnotas);
    // A commitment registered on the spot is matched by its number and supplier, because its code
    // is not known in advance.
    if (empenho.toInt() == -1)  // the one just registered
        QCOMPARE(gravado,
                 db_->value(QStringLiteral("SELECT CDEMPENHO FROM EMPENHO WHERE NUMEMPENHO = "
                                           "'999/2026' AND CDFORNECEDOR = 2")));
    else
        QCOMPARE(gravado.isNull() ? QVariant() : QVariant(gravado.toInt()), empenho);
    QCOMPARE(db_->value(QStringLiteral("SELECT CDFORNECEDOR FROM NOTA WHERE CDNOTAS = ") + cdnotas)
                 .toInt(),
             fornecedor);
}

void TstEmpenhos::invoiceCommitmentButton() {
    invoices();
    auto* s = open<TFrmCadNota>("Manutencao_de_Notas");
    QTest::keyClick(s, Qt::Key_F4);
    QPushButton* busca = button(s, "Bt_BuscaEmpenho");
    // The commitment search button takes no focus.
    QCOMPARE(busca->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(busca, Qt::LeftButton);
    // Without a supplier, the button asks for one and returns the focus to the supplier lookup.
    QCOMPARE(messages_->last(), QStringLiteral("Escolha o Fornecedor!"));
    QWidget* fornecedor = s->editor(QStringLiteral("CDFORNECEDOR"));
    QVERIFY(QApplication::focusWidget() == fornecedor ||
            fornecedor->isAncestorOf(QApplication::focusWidget()));
    s->Tb_Nota().setValue(QStringLiteral("CDFORNECEDOR"), 2);
    QStringList listed;
    // Collects the commitments offered for supplier 2, expected to be 200/2026 only, then leaves
    // with Escape.
    kit::setModalHandler([&](QWidget& w) {
        QApplication::setActiveWindow(&w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Consulta de empenhos"));
        kit::DataSet& e = s->TB_CONSULTANUMEMP();
        for (int i = 0; i < e.recordCount(); ++i)
            listed << e.valueAt(i, QStringLiteral("NUMEMPENHO")).toString();
        QTest::keyClick(&w, Qt::Key_Escape);  // nothing chosen: back to the number
    });
    QTest::mouseClick(busca, Qt::LeftButton);
    QCOMPARE(listed, QStringList{QStringLiteral("200/2026")});
    QApplication::setActiveWindow(main_);  // offscreen, not reactivated after a dialog
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("NUMEMPENHO")));
    // Keys only: Return on the list moves to OK, and Return there presses it.
    kit::setModalHandler([&](QWidget& w) {
        // Keys only: Enter on the list moves on to "OK", Enter there presses it.
        QApplication::setActiveWindow(&w);
        QWidget* lista = QApplication::focusWidget();
        QVERIFY(qobject_cast<kit::DataGrid*>(lista));
        QTest::keyClick(lista, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(&w, "Bt_OK"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(busca, Qt::LeftButton);
    // The chosen commitment fills both its code (3) and its number, and the focus moves on to the
    // date.
    QCOMPARE(s->Tb_Nota().value(QStringLiteral("CDEMPENHO")).toInt(), 3);
    QCOMPARE(s->Tb_Nota().value(QStringLiteral("NUMEMPENHO")).toString(),
             QStringLiteral("200/2026"));
    QApplication::setActiveWindow(main_);
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("DTNOTA")));
}

void TstEmpenhos::invoiceBalanceAndDelete() {
    invoices();
    // Two entries of 30,00 and 20,00 pay 50,00 of invoice 501 in total.
    for (int cd : {1, 2})
        insert("LANCAMENTO", {{"CDLANCAMENTO", cd},
                              {"DATA", QDate(2026, 2, cd)},
                              {"TIPO", "D"},
                              {"VALOR", dinheiro(cd == 1 ? "30,00" : "20,00")},
                              {"VALORBRUTO", dinheiro(cd == 1 ? "30,00" : "20,00")},
                              {"CDRECURSO", 1},
                              {"CDATIVIDADE", 1},
                              {"CDNOTAS", 1},
                              {"NUMNOTA", "501"}});
    // The stored balance of 999 does not match the payments, so the next save has to recompute it.
    QVERIFY_DB(
        db_->execute(QStringLiteral("UPDATE NOTA SET SALDO = 999, DTNOTA = CURRENT_DATE, "
                                    "CDFORNECEDOR = 1 WHERE CDNOTAS = 1")));
    auto* s = searchInvoice(QStringLiteral("501"));
    const auto saldo = [this] {
        return db_->value(QStringLiteral("SELECT SALDO FROM NOTA WHERE CDNOTAS = 1"))
            .value<Money>();
    };
    // Re-saving works the balance out from the entries; a new value too.
    QTest::keyClick(s->grade(), Qt::Key_Return);
    QTest::keyClick(s, Qt::Key_F7);
    // 100,00 gross − 50,00 paid = 50,00.
    QCOMPARE(saldo(), reais("50,00"));
    s->mostraConsulta();
    QTest::keyClick(s->grade(), Qt::Key_Return);
    type(s->editor(QStringLiteral("VALORBRUTO")), QStringLiteral("120,00"));
    QTest::keyClick(s, Qt::Key_F7);
    // 120,00 − 50,00 = 70,00.
    QCOMPARE(saldo(), reais("70,00"));
    // Below what was paid: saved, with a negative balance.
    s->mostraConsulta();
    QTest::keyClick(s->grade(), Qt::Key_Return);
    type(s->editor(QStringLiteral("VALORBRUTO")), QStringLiteral("40,00"));
    QTest::keyClick(s, Qt::Key_F7);
    // 40,00 − 50,00 = −10,00, stored as it is.
    QCOMPARE(saldo(), reais("-10,00"));
    // Paid invoices stay.
    s->mostraConsulta();
    messages_->clear();
    // F6 asks for confirmation, then refuses and names the paid invoice.
    QTest::keyClick(s->grade(), Qt::Key_F6);
    QCOMPARE(messages_->texts(),
             (QStringList{QStringLiteral("Deseja realmente deletar esta nota?"),
                          QStringLiteral("Esta nota Não Pode ser Apagadoa \n\nPorque a nota nº "
                                         "501 já foi paga!")}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE CDNOTAS = 1")), 1);
    // An unpaid one goes; No keeps it.
    s->numeroBusca()->setText(QStringLiteral("601"));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    // The first F6 is answered No and keeps 601. The second takes the default Yes and deletes it,
    // leaving the list empty with the focus on an enabled widget.
    messages_->answer(false);
    QTest::keyClick(s->grade(), Qt::Key_F6);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE CDNOTAS = 3")), 1);
    QTest::keyClick(s->grade(), Qt::Key_F6);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE CDNOTAS = 3")), 0);
    QCOMPARE(s->Tb_Nota().recordCount(), 0);
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isEnabled());
}

void TstEmpenhos::invoiceChangedElsewhere() {
    invoices();
    auto* s = searchInvoice(QStringLiteral("601"));
    QTest::keyClick(s->grade(), Qt::Key_Return);
    type(s->editor(QStringLiteral("VALORBRUTO")), QStringLiteral("45,00"));
    // Another workstation pays part of it meanwhile.
    insert("LANCAMENTO", {{"CDLANCAMENTO", 1},
                          {"DATA", QDate(2026, 3, 3)},
                          {"TIPO", "D"},
                          {"VALOR", dinheiro("15,00")},
                          {"VALORBRUTO", dinheiro("15,00")},
                          {"CDRECURSO", 1},
                          {"CDATIVIDADE", 1},
                          {"CDNOTAS", 3},
                          {"NUMNOTA", "601"}});
    // The save is refused with a message naming another workstation, and editing continues. The
    // stored row shows the untouched gross 40,00 and a balance of 40,00 − 15,00 = 25,00.
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(messages_->messages.size(), size_t(1));
    QVERIFY(messages_->last().contains(QStringLiteral("outra estação")));
    QVERIFY(s->Tb_Nota().isEditing());
    QCOMPARE(db_->value(QStringLiteral("SELECT VALORBRUTO || '|' || SALDO FROM NOTA WHERE "
                                       "CDNOTAS = 3"))
                 .toString(),
             QStringLiteral("40.00|25.00"));
}

void TstEmpenhos::invoiceCommitmentDeletedElsewhere() {
    invoices();
    auto* s = open<TFrmCadNota>("Manutencao_de_Notas");
    QTest::keyClick(s, Qt::Key_F4);
    kit::DataSet& ds = s->Tb_Nota();
    ds.setValue(QStringLiteral("CDFORNECEDOR"), 2);
    type(s->editor(QStringLiteral("NUMNOTA")), QStringLiteral("777"));
    // 200/2026 resolves to commitment 3 when the box is left.
    type(s->editor(QStringLiteral("NUMEMPENHO")), QStringLiteral("200/2026"));
    QCOMPARE(ds.value(QStringLiteral("CDEMPENHO")).toInt(), 3);
    type(s->editor(QStringLiteral("DTNOTA")), QStringLiteral("01032026"));
    type(s->editor(QStringLiteral("VALORBRUTO")), QStringLiteral("90,00"));
    // Another workstation deletes the commitment meanwhile.
    QVERIFY_DB(db_->execute(QStringLiteral("DELETE FROM EMPENHO WHERE CDEMPENHO = 3")));
    messages_->clear();
    messages_->answer(false);  // not registered again
    // The save finds no commitment with that number. It asks whether to register one, and after No
    // refuses the save while keeping what was typed.
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(
        messages_->texts(),
        (QStringList{QStringLiteral("Empenho não Cadastrado\n\nDeseja cadastrar empenho agora?"),
                     QStringLiteral("Impossivel Gravar esta nota.\n\nNão existe Empenho "
                                    "cadastrado com o Nº [200/2026]")}));
    QVERIFY(ds.isEditing());
    QCOMPARE(ds.text(QStringLiteral("NUMNOTA")), QStringLiteral("777"));
    QCOMPARE(ds.value(QStringLiteral("VALORBRUTO")).value<Money>(), reais("90,00"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE NUMNOTA = '777'")), 0);
    // Emptied, it goes without commitment.
    type(s->editor(QStringLiteral("NUMEMPENHO")), QString());
    QTest::keyClick(s, Qt::Key_F7);
    QVERIFY(!ds.isEditing());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE NUMNOTA = '777' AND CDEMPENHO "
                                  "IS NULL")),
             1);
}

TFrmCadLancamento* TstEmpenhos::entryScreen(bool insert) {
    // Opens the treasury screen through its menu action and fetches the instance the main window
    // keeps for that entry.
    QAction* a = main_->findChild<QAction*>(QStringLiteral("Impressao_de_cheques_e_Lancamentos"));
    a->trigger();
    auto* t = qobject_cast<TFrmCadLancamento*>(
        main_->screenInstance(QStringLiteral("Impressao_de_cheques_e_Lancamentos")));
    if (!t)
        return nullptr;
    // The hook accepts only the resource dialog, and only once resource 1 is located in its grid.
    t->recursoBox()->dialogHook = [](kit::LookupDialog& d) {
        return d.windowTitle() == QLatin1String("Escolha o Recurso") &&
               d.grid()->dataModel()->dataSet()->locate(QStringLiteral("CDRECURSO"), 1);
    };
    // The queued reply answers the question that follows choosing the resource: whether a new
    // entry is started.
    messages_->answer(insert);
    t->recursoBox()->showDialog();
    return t;
}

void TstEmpenhos::invoiceFromEntryScreen() {
    TFrmCadLancamento* t = entryScreen(true);
    QVERIFY(t && t->tb_lancamentoL().isEditing());
    QPushButton* n = t->findChild<QPushButton*>(QStringLiteral("Bt_CadNota"));
    QVERIFY(n->isEnabled());
    bool shown = false;
    // Bt_CadNota is expected to open the invoices screen as its own window, already inserting with
    // the data page shown. The handler fills it, saves it and closes it.
    kit::setModalHandler([&](QWidget& w) {
        auto* s = qobject_cast<TFrmCadNota*>(&w);
        QVERIFY(s);
        shown = true;
        QApplication::setActiveWindow(s);
        QVERIFY(s->isWindow() && s->Tb_Nota().isEditing() && s->cadastroVisivel());
        kit::DataSet& ds = s->Tb_Nota();
        ds.setValue(QStringLiteral("CDFORNECEDOR"), 1);
        type(s->editor(QStringLiteral("NUMNOTA")), QStringLiteral("900"));
        type(s->editor(QStringLiteral("DTNOTA")), QDate::currentDate().toString("ddMMyyyy"));
        type(s->editor(QStringLiteral("VALORBRUTO")), QStringLiteral("80,00"));
        QTest::keyClick(s, Qt::Key_F7);
        QVERIFY(!ds.isEditing());
        QVERIFY(s->close());
    });
    QTest::mouseClick(n, Qt::LeftButton);
    QVERIFY(shown);
    // The saved invoice's balance equals its gross 80,00, and no invoices screen stays registered
    // on the main window.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE NUMNOTA = '900' AND SALDO = "
                                  "80")),
             1);
    QVERIFY(!main_->screenInstance(QStringLiteral("Manutencao_de_Notas")));
    // The treasury entry being edited is untouched, and the focus returns inside the treasury
    // screen.
    QVERIFY(t->tb_lancamentoL().isEditing());
    QApplication::setActiveWindow(main_);  // offscreen, the main window is not reactivated
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && focus->isEnabled() && t->isAncestorOf(focus));
}

// ---------------------------------------------------------------- the invoice picker

void TstEmpenhos::pickerSearch_data() {
    // busca is the picker box searched in, and found the NUMNOTA values listed, sorted.
    QTest::addColumn<int>("busca");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("found");  // sorted
    // "12" matches 12, 120 and 12/2008. 112 does not start with it, and 12Z is left out because
    // its balance is zero.
    QTest::newRow("invoice number: its beginning, no balance no row")
        << int(TFrmEscolheEmpenho::PorNota) << "12"
        << "12,12/2008,120";
    // 601 and 603 have no commitment and are found by number alone.
    QTest::newRow("invoice number: also without commitment")
        << int(TFrmEscolheEmpenho::PorNota) << "60"
        << "601,603";
    // Searching by commitment only lists invoices that have one. "10/" gives 501 and the four
    // added with a balance on commitment 1; 502 belongs to 11/2026.
    QTest::newRow("commitment number: only invoices with commitment")
        << int(TFrmEscolheEmpenho::PorEmpenho) << "10/"
        << "112,12,12/2008,120,501";
    // Supplier 2's only commitment has no invoices, so nothing is listed.
    QTest::newRow("supplier of the commitment")
        << int(TFrmEscolheEmpenho::PorFornecedor) << "SANTOS"
        << "";
    // Supplier 1's commitments hold 501, 502 and the four added with a balance.
    QTest::newRow("supplier, another") << int(TFrmEscolheEmpenho::PorFornecedor) << "PAPEL"
                                       << "112,12,12/2008,120,501,502";
    QTest::newRow("a quote") << int(TFrmEscolheEmpenho::PorNota) << "1'"
                             << "";
    // The text is cut to the size of the commitment number before searching, and the cut text
    // matches nothing.
    QTest::newRow("overlong: cut to the number's size")
        << int(TFrmEscolheEmpenho::PorEmpenho) << "10/2026-EXTRA-LONGO"
        << "";
    QTest::newRow("a percent sign") << int(TFrmEscolheEmpenho::PorFornecedor) << "%"
                                    << "";
}

void TstEmpenhos::pickerSearch() {
    QFETCH(int, busca);
    QFETCH(QString, texto);
    QFETCH(QString, found);
    invoices();
    int cd = 10;
    // Five invoices on commitment 1, all 5,00. 12Z has a zero balance.
    for (const char* numero : {"12", "120", "12/2008", "112", "12Z"})
        insert("NOTA", {{"CDNOTAS", cd++},
                        {"CDEMPENHO", 1},
                        {"NUMNOTA", numero},
                        {"VALORBRUTO", dinheiro("5,00")},
                        {"SALDO", dinheiro(QLatin1String(numero) == "12Z" ? "0,00" : "5,00")},
                        {"CDLOCAL", 3}});
    TFrmCadLancamento* t = entryScreen(true);
    QVERIFY(t);
    QStringList got;
    QString focusAfter;
    // The handler checks that the key that opened the picker started the number box with nothing
    // selected. It then clears that box and searches in the chosen one, noting where the focus
    // goes.
    kit::setModalHandler([&](QWidget& w) {
        auto* picker = qobject_cast<TFrmEscolheEmpenho*>(&w);
        QVERIFY(picker);
        QApplication::setActiveWindow(picker);
        QCOMPARE(picker->windowTitle(), QStringLiteral("Localização de Nota/Contrato"));
        // The key that opened it starts the number box, the cursor after it.
        QLineEdit* numero = picker->caixa(TFrmEscolheEmpenho::PorNota);
        QCOMPARE(numero->text(), QStringLiteral("5"));
        QVERIFY(!numero->hasSelectedText());
        numero->clear();
        QLineEdit* box = picker->caixa(TFrmEscolheEmpenho::Busca(busca));
        box->setFocus();
        QTest::keyClicks(box, texto);
        QTest::keyClick(box, Qt::Key_Return);
        focusAfter = QApplication::focusWidget()->objectName();
        kit::DataSet* list = picker->grade()->dataModel()->dataSet();
        // A search that loaded nothing may leave the list inactive, so it is read only while
        // active.
        for (int i = 0; list->isActive() && i < list->recordCount(); ++i)
            got << list->valueAt(i, QStringLiteral("NUMNOTA")).toString();
        QTest::keyClick(picker, Qt::Key_Escape);
    });
    QWidget* nota = t->findChild<QWidget*>(QStringLiteral("edit_NUMNOTA"));
    nota->setFocus();
    // Typing a digit in the entry's invoice box opens the picker.
    QTest::keyClick(nota, Qt::Key_5);
    got.sort();
    QCOMPARE(got.join(QLatin1Char(',')), found);
    // After a search by number, on to the list; otherwise to the next box.
    QCOMPARE(focusAfter, busca == TFrmEscolheEmpenho::PorNota ? QStringLiteral("wwDBGrid1")
                         : busca == TFrmEscolheEmpenho::PorEmpenho
                             ? QStringLiteral("edit_Fornecedor")
                             : QStringLiteral("wwDBGrid1"));
    // Escape charges nothing: the entry keeps no invoice, no database error message was shown, and
    // the focus is back on the invoice box.
    QVERIFY(t->tb_lancamentoL().isNull(QStringLiteral("CDNOTAS")));
    QVERIFY(messages_->texts().filter(QStringLiteral("banco")).isEmpty());
    QApplication::setActiveWindow(main_);
    QCOMPARE(QApplication::focusWidget(), nota);
}

void TstEmpenhos::pickerCharges_data() {
    // acao is how the picker is left. resposta answers the question about an invoice without
    // commitment. The remaining columns are the entry's values expected afterwards.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("acao");
    QTest::addColumn<bool>("resposta");  // to "Esta Nota ainda Não foi empenhada..."
    QTest::addColumn<QVariant>("nota");
    QTest::addColumn<QVariant>("empenho");
    QTest::addColumn<QVariant>("fornecedor");
    QTest::addColumn<QString>("bruto");
    QTest::addColumn<QString>("deducoes");  // ISS
    QTest::addColumn<QString>("liquido");
    // 502 belongs to commitment 2 of supplier 1 and has a balance of 300,00, charged as gross and
    // net with no ISS.
    QTest::newRow("keyboard only, an invoice with commitment")
        << "502"
        << "keys" << true << QVariant(2) << QVariant(2) << QVariant(1) << "300,00"
        << "0,00"
        << "300,00";
    // 601, with its balance of 350,00 set below, charged with supplier 2 after Yes.
    QTest::newRow("without commitment, confirmed: its balance as gross and net")
        << "601"
        << "ok" << true << QVariant(3) << kNulo << QVariant(2) << "350,00"
        << "0,00"
        << "350,00";
    // No leaves the entry as prefilled: 10,00 gross, 1,00 ISS, 9,00 net.
    QTest::newRow("without commitment, not confirmed: nothing charged")
        << "601"
        << "ok" << false << kNulo << kNulo << QVariant(1) << "10,00"
        << "1,00"
        << "9,00";
    // Remover empties the invoice and zeroes the amounts and the observation.
    QTest::newRow("Remover on an entry without invoice")
        << ""
        << "remover" << true << kNulo << kNulo << kNulo << "0,00"
        << "0,00"
        << "0,00";
    // Sair leaves the entry as prefilled.
    QTest::newRow("Sair") << "601"
                          << "sair" << true << kNulo << kNulo << QVariant(1) << "10,00"
                          << "1,00"
                          << "9,00";
}

void TstEmpenhos::pickerCharges() {
    QFETCH(QString, texto);
    QFETCH(QString, acao);
    QFETCH(bool, resposta);
    QFETCH(QVariant, nota);
    QFETCH(QVariant, empenho);
    QFETCH(QVariant, fornecedor);
    QFETCH(QString, bruto);
    QFETCH(QString, deducoes);
    QFETCH(QString, liquido);
    invoices();
    // A history of 80 characters; the entry's observation is expected to take its first 70.
    const QString historico = QString(75, QLatin1Char('H')) + QStringLiteral("FINAL");
    QVERIFY_DB(db_->execute(
        QStringLiteral("UPDATE NOTA SET SALDO = 350, VALORBRUTO = 350, HISTORICO = :H WHERE "
                       "CDNOTAS = 3"),
        {{QStringLiteral("H"), historico}}));
    // Invoice 502 gets supplier 1, the same as the entry.
    QVERIFY_DB(db_->execute(QStringLiteral("UPDATE NOTA SET CDFORNECEDOR = 1 WHERE CDNOTAS = 2")));
    TFrmCadLancamento* t = entryScreen(true);
    QVERIFY(t);
    kit::DataSet& ds = t->tb_lancamentoL();
    // The entry is prefilled, so the rows that charge nothing can show that these values stay.
    ds.setValue(QStringLiteral("CDFORNECEDOR"), 1);
    ds.setValue(QStringLiteral("CDATIVIDADE"), 1);
    ds.setValue(QStringLiteral("TIPO"), QStringLiteral("D"));
    ds.setValue(QStringLiteral("OBS"), QStringLiteral("ANTES"));
    ds.setValue(QStringLiteral("VALORBRUTO"), dinheiro("10,00"));
    ds.setValue(QStringLiteral("ISS"), dinheiro("1,00"));
    ds.setValue(QStringLiteral("VALOR"), dinheiro("9,00"));
    kit::setModalHandler([&](QWidget& w) {
        auto* p = qobject_cast<TFrmEscolheEmpenho*>(&w);
        QVERIFY(p);
        QApplication::setActiveWindow(p);
        QLineEdit* box = p->caixa(TFrmEscolheEmpenho::PorNota);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->accessibleName(), QStringLiteral("N. NOTA/CONTRATO"));
        // The key that opened it starts the number; here it is typed over.
        QCOMPARE(box->text(), QStringLiteral("N"));
        box->selectAll();
        QTest::keyClicks(box, texto);
        QTest::keyClick(box, Qt::Key_Return);
        // Keys only: Return on the number moves to the list, Return on the list to OK, and Space
        // presses it.
        if (acao == QLatin1String("keys")) {
            QCOMPARE(QApplication::focusWidget(), p->grade());
            QTest::keyClick(p->grade(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), button(p, "Bt_OK"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else {
            const char* nome = acao == QLatin1String("ok")        ? "Bt_OK"
                               : acao == QLatin1String("remover") ? "Bt_Remover"
                                                                  : "Bt_Sair";
            QTest::mouseClick(button(p, nome), Qt::LeftButton);
        }
    });
    // Answers the question asked when the chosen invoice has no commitment.
    messages_->answer(resposta);
    QWidget* box = t->findChild<QWidget*>(QStringLiteral("edit_NUMNOTA"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_N);
    QVERIFY(ds.isEditing());
    QCOMPARE(ds.value(QStringLiteral("CDNOTAS")), nota);
    QCOMPARE(
        ds.isNull(QStringLiteral("CDEMPENHO")) ? QVariant() : ds.value(QStringLiteral("CDEMPENHO")),
        empenho);
    QCOMPARE(ds.isNull(QStringLiteral("CDFORNECEDOR")) ? QVariant()
                                                       : ds.value(QStringLiteral("CDFORNECEDOR")),
             fornecedor);
    QCOMPARE(ds.value(QStringLiteral("VALORBRUTO")).value<Money>(), reais(bruto.toLatin1()));
    QCOMPARE(ds.value(QStringLiteral("VALOR")).value<Money>(), reais(liquido.toLatin1()));
    QCOMPARE(ds.value(QStringLiteral("ISS")).value<Money>(), reais(deducoes.toLatin1()));
    // Charging 601 copies its cut history into the observation and its number into the entry's
    // box.
    if (nota.isValid() && nota.toInt() == 3) {
        QCOMPARE(ds.text(QStringLiteral("OBS")), historico.left(70));
        QCOMPARE(t->findChild<QLineEdit*>(QStringLiteral("edit_NUMNOTA"))->text(),
                 QStringLiteral("601"));
    } else if (acao == QLatin1String("remover")) {
        QCOMPARE(ds.text(QStringLiteral("OBS")), QString());
    }
    QApplication::setActiveWindow(main_);
    QCOMPARE(QApplication::focusWidget(), box);
    // Saved, the invoice's balance goes down by what was charged.
    if (!nota.isValid())
        return;
    // Saving charges the invoice in full: 300,00 − 300,00 or 350,00 − 350,00 leaves a balance of
    // zero.
    t->Gravar();
    QVERIFY(!ds.isEditing());
    QCOMPARE(db_->value(QStringLiteral("SELECT SALDO FROM NOTA WHERE CDNOTAS = :C"),
                        {{QStringLiteral("C"), nota}})
                 .value<Money>(),
             Money());
}

void TstEmpenhos::pickerBoxesClearEachOther() {
    invoices();
    TFrmCadLancamento* t = entryScreen(true);
    QVERIFY(t);
    // The picker's three boxes clear each other. "50" lists 501 and 502. A commitment search on
    // "11/" empties the number box, moves to the supplier box and lists one invoice. A supplier
    // typed in lower case shows upper-cased, and leaving it empties the commitment box.
    kit::setModalHandler([&](QWidget& w) {
        auto* p = qobject_cast<TFrmEscolheEmpenho*>(&w);
        QApplication::setActiveWindow(p);
        QLineEdit* nota = p->caixa(TFrmEscolheEmpenho::PorNota);
        QLineEdit* empenho = p->caixa(TFrmEscolheEmpenho::PorEmpenho);
        QLineEdit* fornecedor = p->caixa(TFrmEscolheEmpenho::PorFornecedor);
        QTest::keyClicks(nota, QStringLiteral("50"));
        QTest::keyClick(nota, Qt::Key_Return);
        QCOMPARE(p->grade()->dataModel()->dataSet()->recordCount(), 2);
        empenho->setFocus();
        QTest::keyClicks(empenho, QStringLiteral("11/"));
        QTest::keyClick(empenho, Qt::Key_Return);  // its search, then on to the next box
        QCOMPARE(nota->text(), QString());
        QCOMPARE(QApplication::focusWidget(), fornecedor);
        QCOMPARE(p->grade()->dataModel()->dataSet()->recordCount(), 1);
        QTest::keyClicks(fornecedor, QStringLiteral("pap"));
        QCOMPARE(fornecedor->text(), QStringLiteral("PAP"));  // upper case
        QTest::keyClick(fornecedor, Qt::Key_Tab);
        QCOMPARE(empenho->text(), QString());
        QTest::keyClick(p, Qt::Key_Escape);
    });
    QWidget* box = t->findChild<QWidget*>(QStringLiteral("edit_NUMNOTA"));
    // A double-click on the invoice box also opens the picker, and Escape charges nothing.
    QTest::mouseDClick(box, Qt::LeftButton);  // the mouse opens it too
    QVERIFY(t->tb_lancamentoL().isNull(QStringLiteral("CDNOTAS")));
}

void TstEmpenhos::pickerFromChequeGrid() {
    invoices();
    const QDate dia(2026, 3, 10);
    // A history of 55 characters for invoice 502; the cheque description is expected to take its
    // first 50.
    QVERIFY_DB(db_->execute(
        QStringLiteral("UPDATE NOTA SET HISTORICO = :H WHERE CDNOTAS = 2"),
        {{QStringLiteral("H"), QString(45, QLatin1Char('X')) + QStringLiteral("0123456789")}}));
    // An entry of 40,00 against 502 on the cheque's day, which triggers the "already charged"
    // question.
    insert("LANCAMENTO", {{"CDLANCAMENTO", 1},
                          {"DATA", dia},
                          {"TIPO", "D"},
                          {"VALOR", dinheiro("40,00")},
                          {"VALORBRUTO", dinheiro("40,00")},
                          {"CDRECURSO", 1},
                          {"CDATIVIDADE", 1},
                          {"CDNOTAS", 2},
                          {"NUMNOTA", "502"}});
    // One cheque on resource 1 for that day, not yet printed or charged.
    insert("CHEQUE", {{"CD", 1},
                      {"NUMCHEQUE", 11},
                      {"DATA", dia},
                      {"DTVENC", dia},
                      {"CDRECURSO", 1},
                      {"VALORBRUTO", dinheiro("10,00")},
                      {"VALOR", dinheiro("10,00")},
                      {"TIPO", "D"},
                      {"IMPRESSO", "N"},
                      {"LANCADO", "N"},
                      {"ACAO", "S"}});
    // false: no new treasury entry is started. The cheques page is then searched by day and
    // resource.
    TFrmCadLancamento* t = entryScreen(false);
    QVERIFY(t);
    t->mostraPagina(1);
    PaginaCheques& page = t->cheques();
    page.dataBox()->setDate(dia);
    page.recursoBox()->setValue(1);
    page.Localizar();
    int shown = 0;
    // Each time the picker opens it starts with an empty list, and 502 is searched and chosen with
    // OK.
    kit::setModalHandler([&](QWidget& w) {
        auto* p = qobject_cast<TFrmEscolheEmpenho*>(&w);
        QVERIFY(p);
        ++shown;
        QApplication::setActiveWindow(p);
        QCOMPARE(p->grade()->dataModel()->dataSet()->isActive(), false);  // starts empty
        QTest::keyClicks(p->caixa(TFrmEscolheEmpenho::PorNota), QStringLiteral("502"));
        QTest::keyClick(p->caixa(TFrmEscolheEmpenho::PorNota), Qt::Key_Return);
        QTest::mouseClick(button(p, "Bt_OK"), Qt::LeftButton);
    });
    kit::EditGrid* grid = page.grade();
    const QString question = QStringLiteral(
        "ATENÇÃO!!  A NOTA N. 502\n JÁ FOI LANÇADA!\n VALOR LANÇADO  R$ 40,00 DESEJA CONTINUAR ?");
    // Paid that day already: No shows the picker once more, and nothing is asked after.
    messages_->clear();
    messages_->answer(false);
    // Space on the invoice number cell opens the picker. After the question is answered No, the
    // picker opens again and nothing more is asked. The cheque then holds 502 with a gross value
    // of 300,00 − 40,00 = 260,00 and the first 50 characters of the history.
    QVERIFY(grid->setCurrentCell(0, PaginaCheques::NumNota));
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(shown, 2);
    QCOMPARE(messages_->texts(), QStringList{question});
    kit::DataSet& ds = page.tb_Cheque();
    QCOMPARE(ds.value(QStringLiteral("CDNOTAS")).toInt(), 2);
    QCOMPARE(ds.value(QStringLiteral("VALORBRUTO")).value<Money>(), reais("260,00"));
    QCOMPARE(ds.text(QStringLiteral("DESCRICAO")), QString(45, QLatin1Char('X')) + "01234");
    // Yes with a gross value: on to the value column.
    messages_->clear();
    messages_->answer(true);
    QVERIFY(grid->setCurrentCell(0, PaginaCheques::NumNota));
    QTest::keyClick(grid, Qt::Key_Space);
    // Yes asks the same question once, and focus moves to the grid's gross value column.
    QCOMPARE(shown, 3);
    QCOMPARE(messages_->texts(), QStringList{question});
    QApplication::setActiveWindow(main_);
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentIndex().column(), int(PaginaCheques::ValorBruto));
    // The row saved through gravaLinha carries the invoice code, its number and 260,00.
    QVERIFY(page.gravaLinha());
    QCOMPARE(db_->value(QStringLiteral("SELECT CDNOTAS || '|' || NUMNOTA || '|' || VALOR FROM "
                                       "CHEQUE WHERE CD = 1"))
                 .toString(),
             QStringLiteral("2|502|260.00"));
}

QTEST_MAIN(TstEmpenhos)
#include "tst_empenhos.moc"
