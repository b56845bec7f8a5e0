// The treasury entry screen, driven offscreen against a real embedded database.

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <thread>

#include "app/UPrincipal.h"
#include "app/aplicacao.h"
#include "app/telas.h"
#include "data/U_Biblioteca.h"
#include "data/verificacao.h"
#include "kit/core/messages.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/treasury/UCadLancamento.h"
#include "screens/treasury/UCadRapido.h"
#include "screens/treasury/UEscolhe.h"
#include "testdb.h"

using kit::Money;

// Offscreen QtTest suite for the entry and cheque screen. Each test opens a fresh main window on
// an embedded database, drives the screen by keys, clicks and direct calls, and then checks both
// the widgets and the rows that reach the tables.
class TstLancamentos : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test function, so each test starts with a freshly seeded
    // database, a new main window and an empty message record.
    void init();
    // QtTest runs this after every test, even one that failed, so what one test leaves behind
    // cannot reach the next.
    void cleanup();
    void openingAndChoosingAResource();
    void insertAndSave();
    void colours();
    void requiredFields();
    void invoiceBalance();
    void netValue();
    void saveClearsReconciliation();
    void refusedApplyWritesNoHistory();
    void invoiceAlreadyPosted();
    void guards();
    void quickAdd();
    void badInput();
    void databaseGoesAway();
    // Each `_data` slot supplies the rows for the test of the same name; QtTest runs that test
    // once per row, and `QFETCH` reads the row's columns.
    void typedLookups_data();
    void typedLookups();
    void typedResourceReloadsTheList();
    void oneTransactionPerSave();
    void netValueOnSaveFromInsideABox();
    void invoiceChargedMeanwhileElsewhere();
    void failedStartLeavesTheScreen();
    void boxKindsAndButtons();
    void boxesCarryTheirLabels();
    void keyboardOnlyEntry();
    void pickers_data();
    void pickers();

private:
    // Triggers the menu action and returns the screen it opened, or null when the action is
    // disabled. Callers wrap it in `QVERIFY`, so a disabled action fails the test instead of
    // crashing later on a null `screen_`.
    TFrmCadLancamento* open();
    // Picks a resource through the resource dialog as a user would. It also queues the answer to
    // the "insert a new record?" question that choosing a resource asks, so `insert` decides
    // whether the screen enters insert mode.
    void choose(int resource, bool insert);
    // Drives a lookup box's dialog by locating the row whose `field` equals `code`, in place of a
    // user clicking in its grid.
    void pick(const char* box, const char* field, int code);
    // Types into a box and then moves focus to `next`. Leaving the box is what lets the screen
    // take the text: leaving VALOR OUTROS, for example, is what asks to save.
    void type(const char* box, const QString& text, const char* next);
    template <class W>
    W* w(const char* name) {
        return screen_->findChild<W*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) { return w<QPushButton>(name); }
    // Reads the first column of a one-value query as an int; the tests use it to count rows
    // straight in the database, past the screen's own data sets.
    int count(const QString& sql) { return db_->value(sql).toInt(); }

    // Owns the embedded test database. Tests use it to seed rows, to open a second connection, and
    // to shut the server down and bring it back.
    std::unique_ptr<TestDatabase> t_;
    // The connection the main window is built on. It must outlive `main_`, which takes it by
    // reference.
    std::unique_ptr<kit::Database> db_;
    TFrmPrincipal* main_ = nullptr;
    // Set by `open()`. It stays null in a test that never opens the screen, and `w()` and
    // `button()` depend on it.
    TFrmCadLancamento* screen_ = nullptr;
    // Records every message box the screen raises and answers its questions: from queued answers
    // first, then from `defaultAnswer`.
    kit::RecordingMessageService* messages_ = nullptr;
};

void TstLancamentos::init() {
    // Fails the test early, rather than crashing, when the embedded database cannot be created.
    QVERIFY_DB(t_ = TestDatabase::embedded());
    t_->addFixtureRows();
    db_ = t_->database();
    // Installed before the main window exists, so any message raised while the window and its
    // screens are built is recorded instead of shown.
    messages_ = recordMessages();
    main_ = new TFrmPrincipal(*db_);
    // Saves write the user code into the history table, so it has to name an existing user.
    // `oneTransactionPerSave` sets an unknown code on purpose.
    main_->contexto().usuario.codigo = 1;
    // Registers the screens and their menu actions; `open()` looks the entry action up by object
    // name.
    RegistraTelas(*main_);
    main_->resize(1200, 800);
    main_->show();
    // Several tests check focus and window activation, which only work once the window is really
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TstLancamentos::cleanup() {
    // Queued answers that a test did not use, and a changed default, would otherwise carry over
    // into the next test's questions.
    messages_->answers.clear();
    messages_->defaultAnswer = true;
    // Sub-windows are closed before the main window is deleted, so each screen runs its own close
    // handling first.
    for (QMdiSubWindow* s : main_->mdiArea()->subWindowList()) s->close();
    // The teardown order is window, then connection, then test database: each is released before
    // what it was built on.
    delete main_;
    db_.reset();
    t_.reset();
}

TFrmCadLancamento* TstLancamentos::open() {
    QAction* entry =
        main_->findChild<QAction*>(QStringLiteral("Impressao_de_cheques_e_Lancamentos"));
    if (!entry->isEnabled())
        return nullptr;
    entry->trigger();
    screen_ = qobject_cast<TFrmCadLancamento*>(
        main_->screenInstance(QStringLiteral("Impressao_de_cheques_e_Lancamentos")));
    return screen_;
}

void TstLancamentos::choose(int resource, bool insert) {
    // Hook run when the lookup dialog opens. It answers only the dialog titled for resources and
    // returns false for any other. For that dialog it returns whether the wanted code was found.
    screen_->recursoBox()->dialogHook = [resource](kit::LookupDialog& d) {
        if (d.windowTitle() != QLatin1String("Escolha o Recurso"))
            return false;
        return d.grid()->dataModel()->dataSet()->locate(QStringLiteral("CDRECURSO"), resource);
    };
    // Choosing a resource asks whether to insert a new record. This queues the reply that the
    // screen will consume.
    messages_->answer(insert);
    screen_->recursoBox()->showDialog();
}

void TstLancamentos::pick(const char* box, const char* field, int code) {
    auto* combo = w<kit::LookupCombo>(box);
    combo->dialogHook = [field, code](kit::LookupDialog& d) {
        return d.grid()->dataModel()->dataSet()->locate(QLatin1String(field), code);
    };
    combo->showDialog();
}

void TstLancamentos::type(const char* box, const QString& text, const char* next) {
    auto* edit = w<QLineEdit>(box);
    edit->setFocus();
    edit->setText(text);
    w<QWidget>(next)->setFocus();
}

void TstLancamentos::openingAndChoosingAResource() {
    QVERIFY(open());
    QCOMPARE(screen_->windowTitle(),
             QStringLiteral("Impressão de Cheques / Manutenção de Lançamentos"));
    // The screen is expected to open maximised inside the MDI area; `QTRY_` polls, because
    // maximising can finish after the trigger returns.
    QTRY_VERIFY(main_->mdiArea()->activeSubWindow()->isMaximized());
    QCOMPARE(main_->findChild<QAction*>(QStringLiteral("Impressao_de_cheques_e_Lancamentos"))
                 ->shortcut()
                 .toString(),
             QStringLiteral("Ctrl+L"));
    // The daily balance label carries today's day and month, so the expected text is built from
    // the current date.
    QCOMPARE(w<QLabel>("lbl_SaldoDia")->text(),
             QStringLiteral("SALDO DIA ") + QDate::currentDate().toString(QStringLiteral("dd/MM")) +
                 QStringLiteral(":"));
    QCOMPARE(w<QLabel>("lbl_Lancamentos")->text(), QStringLiteral("Lançamentos"));
    QCOMPARE(w<QLabel>("lbl_Cheques")->text(), QStringLiteral("Impressão de Cheque"));
    // Before any resource: the keys do nothing.
    w<QWidget>("edit_DataInicial")->setFocus();
    QTest::keyClick(w<QWidget>("edit_DataInicial"), Qt::Key_F5);
    QTest::keyClick(w<QWidget>("edit_DataInicial"), Qt::Key_F4);
    QVERIFY(messages_->messages.empty());
    QVERIFY(!button("Inserir")->isEnabled() || !w<QWidget>("Pn_Botoes")->isEnabled());

    // Choosing a resource without inserting asks the insert question once and enables the button
    // panel. Only Inserir is usable then, since nothing is in edit.
    choose(1, false);
    QCOMPARE(messages_->last(), QStringLiteral(" Deseja inserir um novo registro? "));
    QVERIFY(w<QWidget>("Pn_Botoes")->isEnabled());
    QVERIFY(button("Inserir")->isEnabled() && !button("Gravar")->isEnabled());
    QCOMPARE(w<QLabel>("lbl_Saldo")->text(), QString());  // no balance yet
    // With a resource but no row in edit, F4 is refused with a message instead of acting.
    QTest::keyClick(w<QWidget>("edit_DataInicial"), Qt::Key_F4);
    QCOMPARE(messages_->last(),
             QStringLiteral("Este atalho não esta disponivel para esta operação"));
    QVERIFY(!EmEdicao(screen_->tb_lancamentoL()));
    // The same resource again reloads and asks again.
    choose(1, false);
    // There are three messages: the first resource question, the F4 refusal, and the question
    // asked again by choosing the same resource once more.
    QCOMPARE(messages_->messages.size(), size_t(3));
}

void TstLancamentos::insertAndSave() {
    QVERIFY(open());
    // Seeds a credit of 1000 on resource 1 dated yesterday, so the balance label has a known
    // starting point for the debit saved below.
    db_->execute(
        QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) VALUES "
                       "(500, CURRENT_DATE - 1, 'C', 1000, 1)"));
    choose(1, true);
    kit::DataSet& ds = screen_->tb_lancamentoL();
    QCOMPARE(ds.state(), kit::DataSet::State::Insert);
    // A new row gets a code at once and defaults to a debit dated today, stamped with the
    // logged-in user 1.
    QVERIFY(ds.value(QStringLiteral("CDLANCAMENTO")).toInt() > 0);
    QCOMPARE(ds.text(QStringLiteral("TIPO")), QStringLiteral("D"));
    QCOMPARE(ds.value(QStringLiteral("DATA")).toDate(), QDate::currentDate());
    QCOMPARE(ds.value(QStringLiteral("CDUSUARIO")).toInt(), 1);
    // On insert, focus lands on the entry date box; `QTRY_` waits, because focus can move after
    // `choose()` returns.
    QTRY_COMPARE(QApplication::focusWidget(), w<QWidget>("edit_DATA"));
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);
    pick("edit_FORNECEDOR", "CDFORNECEDOR", 1);
    type("edit_VALORBRUTO", QStringLiteral("250,00"), "edit_ISS");
    // With no deductions, the net value follows the gross: 250,00 becomes 25000 cents.
    QCOMPARE(w<kit::MoneyEdit>("edit_VALOR")->value()->cents(), 25000);
    // F7 saves from whatever widget has focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QVERIFY(!EmEdicao(ds));
    // The row count is two: the seeded credit and the new debit.
    QCOMPARE(ds.recordCount(), 2);
    // The balance is 1000 credit minus 250 debit, which is 750. The label shows the value the
    // database keeps, in Brazilian number format.
    QCOMPARE(w<QLabel>("lbl_Saldo")->text(),
             QStringLiteral("R$ 750,00"));  // what the database keeps
    // A new entry is saved as not yet posted (`LANCADO = 'N'`) and with the supplier that was
    // picked.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE VALOR = 250 AND LANCADO = "
                                  "'N' AND CDFORNECEDOR = 1")),
             1);
    // Saving writes exactly one history row of type 'L' for user 1.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM HISTORICOUSUARIO WHERE TIPO = 'L' AND CDUSUARIO = 1")),
             1);
    // Delete it: the balance follows, no history.
    QVERIFY(ds.locate(QStringLiteral("VALOR"), QVariant::fromValue(Money::fromReais(250))));
    // F6 on the grid deletes the current row after a confirmation; the recorder's default answer
    // is yes.
    QTest::keyClick(w<QWidget>("wwDBGrid_Lancamentos"), Qt::Key_F6);
    QCOMPARE(messages_->last(), QStringLiteral("Deseja realmente deletar o registro ???"));
    // The balance goes back to the seeded 1000. The history count stays at 1, so deleting writes
    // no history row.
    QCOMPARE(w<QLabel>("lbl_Saldo")->text(), QStringLiteral("R$ 1.000,00"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 1);
    // The database's own consistency check finds no derived value out of step after the insert and
    // the delete.
    QVERIFY(data::verifyDerivedValues(db_->connection()).isEmpty());
}

void TstLancamentos::colours() {
    // Three rows, each with a different expected colour: a debit today, a credit today, and a
    // credit dated tomorrow.
    db_->execute(
        QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) VALUES "
                       "(1, CURRENT_DATE, 'D', 1, 1)"));
    db_->execute(
        QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) VALUES "
                       "(2, CURRENT_DATE, 'C', 2, 1)"));
    db_->execute(
        QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) VALUES "
                       "(3, CURRENT_DATE + 1, 'C', 3, 1)"));
    QVERIFY(open());
    choose(1, false);
    auto* model = w<kit::DataGrid>("wwDBGrid_Lancamentos")->model();
    QCOMPARE(model->rowCount(), 3);
    QHash<int, QColor> byCode;
    // Rows are matched to colours by entry code, not by position, so the test does not depend on
    // the grid's sort order.
    for (int r = 0; r < 3; ++r)
        byCode.insert(screen_->tb_lancamentoL().valueAt(r, QStringLiteral("CDLANCAMENTO")).toInt(),
                      model->index(r, 0).data(Qt::ForegroundRole).value<QColor>());
    QCOMPARE(byCode[1], QColor(Qt::black));
    QCOMPARE(byCode[2], QColor(Qt::blue));
    // A future date wins over the type: the credit dated tomorrow is green rather than blue.
    QCOMPARE(byCode[3], QColor(0x00, 0x80, 0x00));  // tomorrow: green, even as a credit
    // Column 4 holds the net value. Its format drops the decimals of a whole amount, and row 0 is
    // expected to hold the entry of value 1, shown as "1".
    QCOMPARE(model->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("VALOR LIQUIDO"));
    QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("1"));  // ",0.##"
}

void TstLancamentos::requiredFields() {
    QVERIFY(open());
    choose(1, true);
    // The new row has no activity, so F7 is refused with the required-fields message. The row
    // stays in edit and focus returns to the date box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);  // no activity
    QCOMPARE(messages_->last(),
             QStringLiteral("Peencha os campos! (Data, Valor, Atividade ou Tipo)"));
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));
    QCOMPARE(QApplication::focusWidget(), w<QWidget>("edit_DATA"));
    // F6 (delete) does nothing while a row is being edited, so the table stays empty.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);  // editing: nothing
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 0);
    // F8 cancels the insert and the unsaved row disappears from the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QVERIFY(!EmEdicao(screen_->tb_lancamentoL()));
    QCOMPARE(screen_->tb_lancamentoL().recordCount(), 0);
}

void TstLancamentos::invoiceBalance() {
    // Marks invoice 1 as scheduled, so the test can check that charging its whole balance clears
    // that flag.
    db_->execute(QStringLiteral("UPDATE NOTA SET AGENDADA = 'S' WHERE CDNOTAS = 1"));
    QVERIFY(open());
    choose(1, true);
    kit::DataSet& ds = screen_->tb_lancamentoL();
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);
    // Sets the invoice link fields directly on the data set, the way the invoice picker would.
    ds.setValue(QStringLiteral("CDNOTAS"), 1);  // as the invoice picker writes it
    ds.setValue(QStringLiteral("CDEMPENHO"), 1);
    ds.setValue(QStringLiteral("NUMNOTA"), QStringLiteral("501"));
    // 100,01 is one cent above the invoice's remaining 100,00, so the save is refused and the row
    // stays in edit.
    type("edit_VALORBRUTO", QStringLiteral("100,01"), "edit_ISS");
    screen_->Gravar();
    QCOMPARE(messages_->last(),
             QStringLiteral("O valor bruto não pode ser maior que o SALDO da NOTA"));
    QVERIFY(EmEdicao(ds));
    // Exactly 100,00 is accepted. It leaves the invoice balance at 0, clears its scheduled flag
    // and adds 10000 cents to the commitment's paid value.
    type("edit_VALORBRUTO", QStringLiteral("100,00"), "edit_ISS");
    screen_->Gravar();
    QVERIFY(!EmEdicao(ds));
    QCOMPARE(db_->value(QStringLiteral("SELECT SALDO FROM NOTA WHERE CDNOTAS = 1"))
                 .value<Money>()
                 .cents(),
             0);
    QCOMPARE(db_->value(QStringLiteral("SELECT AGENDADA FROM NOTA WHERE CDNOTAS = 1")).toString(),
             QStringLiteral("N"));
    QCOMPARE(db_->value(QStringLiteral("SELECT VALORPAGO FROM EMPENHO WHERE CDEMPENHO = 1"))
                 .value<Money>()
                 .cents(),
             10000);
    // The same entry edited again: its own gross value counts back in.
    screen_->Alterar();
    screen_->Gravar();
    QVERIFY(!EmEdicao(ds));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 2);
}

void TstLancamentos::netValue() {
    QVERIFY(open());
    choose(1, true);
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);
    // Gross 1.000,00 with 50 ISS and 15,00 IRPF.
    type("edit_VALORBRUTO", QStringLiteral("1.000,00"), "edit_ISS");
    type("edit_ISS", QStringLiteral("50"), "edit_IRPF");
    type("edit_IRPF", QStringLiteral("15,00"), "edit_OUTROS");
    // Leaving VALOR OUTROS asks whether to save. This test answers no, so the net value can be
    // checked while the row stays in edit.
    messages_->answer(false);
    type("edit_OUTROS", QStringLiteral("0"), "edit_OBS");
    QCOMPARE(messages_->last(), QStringLiteral("Gravar o Lançamento?"));
    // Net value = 1000,00 − 50 − 15,00 − 0 = 935,00, which is 93500 cents, both in the box and in
    // the row.
    QCOMPARE(w<kit::MoneyEdit>("edit_VALOR")->value()->cents(), 93500);
    QCOMPARE(screen_->tb_lancamentoL().value(QStringLiteral("VALOR")).value<Money>().cents(),
             93500);
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));
    // Deductions beyond the gross value: a negative net value, saved (answer Yes).
    type("edit_IRPF", QStringLiteral("2.000,00"), "edit_OUTROS");
    type("edit_OUTROS", QStringLiteral("0"), "edit_OBS");
    QVERIFY(!EmEdicao(screen_->tb_lancamentoL()));
    QCOMPARE(db_->value(QStringLiteral("SELECT VALOR FROM LANCAMENTO")).value<Money>().cents(),
             -105000);
}

void TstLancamentos::saveClearsReconciliation() {
    // Seeds an entry already marked as posted (`LANCADO = 'S'`) for resource 1 today, so it is the
    // row the F5 edit opens.
    db_->execute(QStringLiteral(
        "INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO, CDATIVIDADE, LANCADO) "
        "VALUES (9, CURRENT_DATE, 'D', 10, 1, 1, 'S')"));
    QVERIFY(open());
    choose(1, false);
    // F5 opens the current row for editing. F7 then saves it, and that save resets the posted flag
    // to 'N'.
    QTest::keyClick(w<QWidget>("edit_DataInicial"), Qt::Key_F5);
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(db_->value(QStringLiteral("SELECT LANCADO FROM LANCAMENTO WHERE CDLANCAMENTO = 9"))
                 .toString(),
             QStringLiteral("N"));
}

void TstLancamentos::refusedApplyWritesNoHistory() {
    // Creates activity 2 so it can be picked and then deleted before the save.
    db_->execute(
        QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME) VALUES (2, 'A APAGAR')"));
    QVERIFY(open());
    choose(1, true);
    pick("edit_ATIVIDADE", "CDATIVIDADE", 2);
    type("edit_VALORBRUTO", QStringLiteral("10"), "edit_ISS");
    db_->execute(
        QStringLiteral("DELETE FROM ATIVIDADE WHERE CDATIVIDADE = 2"));  // another workstation
    screen_->Gravar();
    // The save is refused because the picked activity no longer exists. Nothing is written, and
    // the typed value stays in the row: "10" is 1000 cents.
    QVERIFY(messages_->last().contains(QStringLiteral("não existe mais no banco de dados")));
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));  // still there, as typed
    QCOMPARE(screen_->tb_lancamentoL().value(QStringLiteral("VALOR")).value<Money>().cents(), 1000);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 0);
    // Once a valid activity is picked, the same row saves, and exactly one history row is written.
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);
    screen_->Gravar();
    QVERIFY(!EmEdicao(screen_->tb_lancamentoL()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 1);
}

void TstLancamentos::invoiceAlreadyPosted() {
    // Seeds an entry of 40 for invoice 2, number 502, dated today on resource 2. It is the earlier
    // posting that the check below finds.
    db_->execute(
        QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, VALORBRUTO, "
                       "CDRECURSO, CDNOTAS, NUMNOTA) "
                       "VALUES (7, CURRENT_DATE, 'D', 40, 40, 2, 2, '502')"));
    QVERIFY(open());
    choose(1, true);
    kit::DataSet& ds = screen_->tb_lancamentoL();
    ds.setValue(QStringLiteral("CDNOTAS"), 2);
    ds.setValue(QStringLiteral("NUMNOTA"), QStringLiteral("502"));
    ds.setValue(QStringLiteral("VALORBRUTO"), QVariant::fromValue(Money::fromReais(60)));
    // Answering no to the "already posted" warning makes `confereNotaJaLancada()` return false.
    // The warning shows the amount already posted, 40,00.
    messages_->answer(false);
    QVERIFY(!screen_->confereNotaJaLancada());
    QCOMPARE(messages_->last(), QStringLiteral("ATENÇÃO!!  A NOTA N. 502\n JÁ FOI LANÇADA!\n VALOR "
                                               "LANÇADO  R$ 40,00 DESEJA CONTINUAR ?"));
    // Yes with no gross value: the invoice link goes.
    ds.setValue(QStringLiteral("VALORBRUTO"), QVariant::fromValue(Money()));
    QVERIFY(screen_->confereNotaJaLancada());
    QVERIFY(ds.isNull(QStringLiteral("CDNOTAS")) && ds.isNull(QStringLiteral("NUMNOTA")));
    // Another date: nothing to ask.
    ds.setValue(QStringLiteral("CDNOTAS"), 2);
    // With a different date, the earlier posting does not match: the check passes without asking
    // anything, so the message count stays the same.
    ds.setValue(QStringLiteral("DATA"), QDate::currentDate().addDays(-1));
    const size_t asked = messages_->messages.size();
    QVERIFY(screen_->confereNotaJaLancada());
    QCOMPARE(messages_->messages.size(), asked);
}

void TstLancamentos::guards() {
    QVERIFY(open());
    choose(1, true);
    const QString question = QStringLiteral(
        "Os dados estão sendo alterados no momento !\nDeseja realmente cancelar as alterações "
        "feitas ?");
    // While a new row is in edit, switching to the cheque page asks for confirmation. Answering no
    // keeps page 0.
    messages_->answer(false);
    QTest::mouseClick(w<QLabel>("lbl_Cheques"), Qt::LeftButton);
    QCOMPARE(messages_->last(), question);
    QCOMPARE(screen_->paginaAtual(), 0);
    messages_->answer(false);
    // Closing the window while editing asks the same kind of question. Answering no keeps the
    // window, its registered instance and the edit.
    QVERIFY(!main_->mdiArea()->activeSubWindow()->close());
    QVERIFY(main_->screenInstance(QStringLiteral("Impressao_de_cheques_e_Lancamentos")));
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));
    messages_->answer(true);
    // Answering yes switches to page 1 and cancels the edit.
    QTest::mouseClick(w<QLabel>("lbl_Cheques"), Qt::LeftButton);
    QCOMPARE(screen_->paginaAtual(), 1);
    QVERIFY(!EmEdicao(screen_->tb_lancamentoL()));
    QTest::mouseClick(w<QLabel>("lbl_Lancamentos"), Qt::LeftButton);
    QCOMPARE(screen_->paginaAtual(), 0);
    // Once no edit is pending, closing succeeds and the screen's instance is unregistered. `QTRY_`
    // waits for that to happen.
    QVERIFY(main_->mdiArea()->activeSubWindow()->close());
    QTRY_VERIFY(!main_->screenInstance(QStringLiteral("Impressao_de_cheques_e_Lancamentos")));
}

void TstLancamentos::quickAdd() {
    QVERIFY(open());
    choose(1, false);
    QVERIFY(!button("Bt_CadNota")->isEnabled());  // only while an entry is edited
    // "A": the code proposed, the empty name refused, then saved.
    QTimer::singleShot(0, this, [this] {
        auto* d = qobject_cast<TFrmCadRapido*>(QApplication::activeModalWidget());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Cadastro de Atividades"));
        // The code proposed is 2, one past the fixture's only activity. Confirming with an empty
        // name is refused and the dialog stays open.
        QCOMPARE(d->box(QStringLiteral("CDATIVIDADE"))->text(), QStringLiteral("2"));
        d->confirma();
        QCOMPARE(messages_->last(), QStringLiteral("Preencha o campo Nome"));
        QVERIFY(d->isVisible());
        QTest::keyClicks(d->box(QStringLiteral("NOME")), QStringLiteral("diarias"));
        d->confirma();
    });
    screen_->cadastraAtividade();
    // The name typed in lower case is stored in upper case.
    QCOMPARE(
        db_->value(QStringLiteral("SELECT NOME FROM ATIVIDADE WHERE CDATIVIDADE = 2")).toString(),
        QStringLiteral("DIARIAS"));
    // The new activity is also found in the screen's own activity list, without a reload by the
    // test.
    QVERIFY(
        screen_->lista(QStringLiteral("tb_Atividade")).locate(QStringLiteral("CDATIVIDADE"), 2));
    // "F" closed without OK adds nothing.
    QTimer::singleShot(0, this, [] {
        auto* d = qobject_cast<TFrmCadRapido*>(QApplication::activeModalWidget());
        QVERIFY(d);
        QTest::keyClicks(d->box(QStringLiteral("NOME")), QStringLiteral("nada"));
        // Rejecting the dialog after typing a name writes nothing, and the supplier list still
        // holds only the fixture's one row.
        d->reject();
    });
    screen_->cadastraFornecedor();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FORNECEDOR")), 1);
    QCOMPARE(screen_->lista(QStringLiteral("tb_FornecedorL")).recordCount(), 1);
    // "R": the new resource can be chosen at once.
    QTimer::singleShot(0, this, [] {
        auto* d = qobject_cast<TFrmCadRapido*>(QApplication::activeModalWidget());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Cadastro de Recurso"));
        QTest::keyClicks(d->box(QStringLiteral("NOME")), QStringLiteral("convenio"));
        QTest::keyClicks(d->box(QStringLiteral("AGENCIA")), QStringLiteral("321"));
        d->confirma();
    });
    screen_->cadastraRecurso();
    // The new resource gets code 3 and is stored in upper case. `choose(3, ...)` can then find it
    // in the resource dialog straight away.
    QCOMPARE(
        db_->value(QStringLiteral("SELECT NOME || '/' || AGENCIA FROM RECURSO WHERE CDRECURSO = 3"))
            .toString(),
        QStringLiteral("CONVENIO/321"));
    choose(3, false);
    QCOMPARE(screen_->recursoBox()->text(), QStringLiteral("CONVENIO"));
}

void TstLancamentos::badInput() {
    QVERIFY(open());
    choose(1, true);
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);
    // Letters in a money box are refused with a message, and the field keeps its previous value of
    // 0.
    type("edit_VALORBRUTO", QStringLiteral("12a,00"), "edit_ISS");  // letters: refused, value kept
    QVERIFY(messages_->last().contains(QStringLiteral("não é um valor válido")));
    QCOMPARE(screen_->tb_lancamentoL().value(QStringLiteral("VALORBRUTO")).value<Money>().cents(),
             0);
    auto* date = w<kit::DateEdit>("edit_DATA");
    // An impossible calendar date is only reported when saving, and the row stays in edit.
    date->setText(QStringLiteral("31/02/2026"));
    screen_->Gravar();
    QVERIFY(messages_->last().contains(QStringLiteral("não é uma data válida")));
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));
    date->setDate(QDate::currentDate());
    // The resource deleted by another workstation meanwhile.
    db_->execute(QStringLiteral("DELETE FROM RECURSO WHERE CDRECURSO = 1"));
    screen_->Gravar();
    QVERIFY(messages_->last().contains(QStringLiteral("não existe mais")));
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 0);
    screen_->Cancelar();
    QVERIFY(button("Inserir")->isEnabled());
}

void TstLancamentos::databaseGoesAway() {
    QVERIFY(open());
    choose(1, true);
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);
    type("edit_VALORBRUTO", QStringLiteral("10"), "edit_ISS");
    // The database is shut down under the screen (as a server going away).
    QVERIFY(t_->shutDown());
    screen_->Gravar();
    // A lost connection is reported as an error with the shared lost-connection text. The row
    // keeps its 10, which is 1000 cents.
    QCOMPARE(messages_->messages.back().kind, kit::MessageService::Kind::Error);
    QCOMPARE(messages_->last(), MensagemConexaoPerdida());
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));
    QCOMPARE(screen_->tb_lancamentoL().value(QStringLiteral("VALOR")).value<Money>().cents(), 1000);
    // Back again: the same entry saves, once.
    QVERIFY(t_->bringOnline());
    // After the server is back, the same row saves exactly once: one entry and one history row.
    // The failed attempt left nothing behind.
    screen_->Gravar();
    QVERIFY2(!EmEdicao(screen_->tb_lancamentoL()), qPrintable(messages_->last()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE VALOR = 10")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 1);
}

void TstLancamentos::typedLookups_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("shown");
    // Typed text is matched against the start of a name and shows the full name. Text that matches
    // nothing is kept as typed, in upper case, with no key. An emptied box clears the key.
    QTest::newRow("beginning of a name") << "mat" << QVariant(1) << "MATERIAL DE EXPEDIENTE";
    QTest::newRow("nothing matches") << "zzz" << QVariant() << "ZZZ";
    QTest::newRow("cleared") << "" << QVariant() << "";
}

void TstLancamentos::typedLookups() {
    QFETCH(QString, typed);
    QFETCH(QVariant, key);
    QFETCH(QString, shown);
    QVERIFY(open());
    choose(1, true);
    // An activity is picked first, so the test shows that typing replaces or clears an earlier
    // choice instead of keeping it.
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);  // an earlier choice
    type("edit_VALORBRUTO", QStringLiteral("10"), "edit_ISS");
    auto* box = w<kit::LookupCombo>("edit_ATIVIDADE");
    // Selects all of the box and deletes it before typing. The "cleared" row then types nothing,
    // leaving the box empty.
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(box->lineEdit(), typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    // The key and the text agree, and the entry holds that key.
    QCOMPARE(box->value().isNull(), key.isNull());
    QCOMPARE(box->value().toInt(), key.toInt());
    QCOMPARE(box->text(), shown);
    QCOMPARE(screen_->tb_lancamentoL().value(QStringLiteral("CDATIVIDADE")).toInt(), key.toInt());
    QCOMPARE(screen_->tb_lancamentoL().isNull(QStringLiteral("CDATIVIDADE")), key.isNull());
    // Without an activity the save fails on required fields and writes nothing. With activity 1
    // exactly one entry is stored.
    screen_->Gravar();
    if (key.isNull()) {
        QCOMPARE(messages_->last(),
                 QStringLiteral("Peencha os campos! (Data, Valor, Atividade ou Tipo)"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 0);
    } else {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE CDATIVIDADE = 1")), 1);
    }
}

void TstLancamentos::typedResourceReloadsTheList() {
    // Seeds an entry of resource 2 only, so resource 1's list starts empty and switching to
    // resource 2 shows one row.
    db_->execute(QStringLiteral(
        "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDRECURSO, CDATIVIDADE, DATA, TIPO, VALOR, "
        "VALORBRUTO) VALUES (900, 2, 1, CURRENT_DATE, 'C', 5, 5)"));
    QVERIFY(open());
    choose(1, false);
    QCOMPARE(screen_->tb_lancamentoL().recordCount(), 0);
    auto* box = screen_->recursoBox();
    // A text that finds no resource leaves the list where it is.
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    // "zz" matches no resource, so Tab leaves resource 1 and its name MOVIMENTO in place.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("zz"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    QCOMPARE(screen_->recursoAtual().toInt(), 1);
    QCOMPARE(box->text(), QStringLiteral("MOVIMENTO"));
    // A resource still being typed when a command key comes is not chosen: the list,
    // the box and a new entry stay with the resource shown.
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    // "fun" is typed, but F5 arrives before the box is left. The screen stays on resource 1, and
    // an insert afterwards still goes to resource 1.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("fun"));
    QTest::keyClick(box->lineEdit(), Qt::Key_F5);
    // The row either entered edit or there was nothing to edit; either way the following Cancelar
    // brings the screen back to rest.
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()) || screen_->tb_lancamentoL().isEmpty());
    screen_->Cancelar();
    QCOMPARE(screen_->recursoAtual().toInt(), 1);
    QCOMPARE(box->text(), QStringLiteral("MOVIMENTO"));
    screen_->Inserir();
    QCOMPARE(screen_->tb_lancamentoL().value(QStringLiteral("CDRECURSO")).toInt(), 1);
    screen_->Cancelar();
    // Typing another resource chooses it as the dialog does: the list follows and a
    // new entry goes to that resource.
    messages_->clear();
    messages_->answer(true);
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("fun"));
    // Return takes the typed resource: the list reloads for resource 2 and the new row belongs to
    // it.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(screen_->recursoAtual().toInt(), 2);
    QCOMPARE(box->text(), QStringLiteral("FUNDEB"));
    QCOMPARE(messages_->last(), QStringLiteral(" Deseja inserir um novo registro? "));
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));
    QCOMPARE(screen_->tb_lancamentoL().recordCount(),
             2);  // the entry of resource 2 and the new one
    QCOMPARE(screen_->tb_lancamentoL().value(QStringLiteral("CDRECURSO")).toInt(), 2);
}

void TstLancamentos::netValueOnSaveFromInsideABox() {
    // F7 pressed in "VALOR BRUTO" right after typing: the net value follows it.
    QVERIFY(open());
    choose(1, true);
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);
    auto* bruto = w<QLineEdit>("edit_VALORBRUTO");
    bruto->setFocus();
    // Keystrokes go straight into the gross box and F7 comes without a focus change. The save must
    // still use 250,40 for both the gross and the net value.
    QTest::keyClicks(bruto, QStringLiteral("250,40"));
    QTest::keyClick(bruto, Qt::Key_F7);
    QVERIFY2(!EmEdicao(screen_->tb_lancamentoL()), qPrintable(messages_->last()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE VALOR = 250.40 AND "
                                  "VALORBRUTO = 250.40")),
             1);
}

void TstLancamentos::invoiceChargedMeanwhileElsewhere() {
    // Another workstation charges 50,00 of the invoice (balance 100,00) and commits
    // while this one saves 60,00: the two together would overdraw it, so this save is
    // refused and writes nothing.
    QVERIFY(open());
    choose(1, true);
    kit::DataSet& ds = screen_->tb_lancamentoL();
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);
    ds.setValue(QStringLiteral("CDNOTAS"), 1);
    ds.setValue(QStringLiteral("CDEMPENHO"), 1);
    ds.setValue(QStringLiteral("NUMNOTA"), QStringLiteral("501"));
    type("edit_VALORBRUTO", QStringLiteral("60"), "edit_ISS");
    // A second connection with its own transaction stands in for another workstation. It adds 50
    // against invoice 1 but has not committed yet.
    auto other = t_->connect();
    auto tr = std::make_unique<fb::Transaction>(*other);
    tr->executeImmediate(QStringLiteral(
        "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDRECURSO, CDATIVIDADE, DATA, TIPO, VALOR, "
        "VALORBRUTO, CDNOTAS, CDEMPENHO) VALUES (901, 2, 1, CURRENT_DATE, 'D', 50, 50, 1, 1)"));
    // Its commit comes while this save waits for the invoice's row.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        tr->commit();
    });
    screen_->Gravar();
    // Joined before the assertions, so the other transaction has surely ended and the thread is
    // not left running.
    later.join();
    QCOMPARE(messages_->last(),
             QStringLiteral("O valor bruto não pode ser maior que o SALDO da NOTA"));
    QVERIFY(EmEdicao(ds));
    // Nothing of the refused save is stored; the invoice balance reflects only the other
    // workstation's 50: 100 − 50 = 50, which is 5000 cents.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE CDRECURSO = 1")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 0);
    QCOMPARE(db_->value(QStringLiteral("SELECT SALDO FROM NOTA WHERE CDNOTAS = 1"))
                 .value<Money>()
                 .cents(),
             5000);
    // What is left can be charged.
    type("edit_VALORBRUTO", QStringLiteral("50"), "edit_ISS");
    screen_->Gravar();
    QVERIFY2(!EmEdicao(ds), qPrintable(messages_->last()));
}

void TstLancamentos::oneTransactionPerSave() {
    QVERIFY(open());
    choose(1, true);
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);
    type("edit_VALORBRUTO", QStringLiteral("25"), "edit_ISS");
    // The history row cannot be written (no such user): so nothing of the save is.
    main_->contexto().usuario.codigo = 77;
    screen_->Gravar();
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SALDOCAIXA")), 0);
    // The row keeps its typed 25 (2500 cents), so the same save can be repeated once the user is
    // valid again.
    QCOMPARE(screen_->tb_lancamentoL().value(QStringLiteral("VALORBRUTO")).value<Money>().cents(),
             2500);
    // With the user back, the same save writes the entry and its history once.
    main_->contexto().usuario.codigo = 1;
    screen_->Gravar();
    QVERIFY2(!EmEdicao(screen_->tb_lancamentoL()), qPrintable(messages_->last()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 1);
}

void TstLancamentos::failedStartLeavesTheScreen() {
    QVERIFY(open());
    choose(1, false);
    // `Inserir()` runs while the server is down. Exactly one message is expected, saying there is
    // no connection.
    QVERIFY(t_->shutDown());
    messages_->clear();
    screen_->Inserir();
    QVERIFY(t_->bringOnline());
    QCOMPARE(messages_->messages.size(), size_t(1));
    QCOMPARE(messages_->last(), MensagemSemConexao());
    // A failed start leaves the screen at rest. Inserir and Alterar are enabled, Gravar and
    // Cancelar are disabled, the data panel is disabled, and the resource box stays usable.
    QVERIFY(!EmEdicao(screen_->tb_lancamentoL()));
    QVERIFY(button("Inserir")->isEnabled() && button("Alterar")->isEnabled());
    QVERIFY(!button("Gravar")->isEnabled() && !button("Cancelar")->isEnabled());
    QVERIFY(!w<QWidget>("Pn_Dados")->isEnabled());
    QVERIFY(screen_->recursoBox()->isEnabled());
    // With the server back, the same button works with no other step.
    screen_->Inserir();
    QVERIFY(EmEdicao(screen_->tb_lancamentoL()));
}

void TstLancamentos::boxKindsAndButtons() {
    using K = kit::MessageService::Kind;
    using B = kit::MessageService::Buttons;
    QVERIFY(open());
    choose(1, true);
    // The insert question is an Information box with Yes/No buttons; the save question on leaving
    // VALOR OUTROS is a Warning box with Yes/No.
    QCOMPARE(messages_->messages.back().kind, K::Information);
    QCOMPARE(messages_->messages.back().buttons, B::YesNo);
    pick("edit_ATIVIDADE", "CDATIVIDADE", 1);
    messages_->answer(false);
    type("edit_OUTROS", QStringLiteral("0"), "edit_VALORBRUTO");  // leaving "VALOR OUTROS"
    QCOMPARE(messages_->last(), QStringLiteral("Gravar o Lançamento?"));
    QCOMPARE(messages_->messages.back().kind, K::Warning);
    QCOMPARE(messages_->messages.back().buttons, B::YesNo);
    messages_->answer(false);
    // Changing page while a row is in edit asks with an Information box and Yes/No buttons.
    screen_->mostraPagina(1);
    QCOMPARE(messages_->messages.back().kind, K::Information);
    QCOMPARE(messages_->messages.back().buttons, B::YesNo);
    // The quick-add dialogs answer an empty name with a single Yes.
    QTimer::singleShot(0, [this] {
        auto* d = qobject_cast<TFrmCadRapido*>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->confirma();
        d->reject();
    });
    screen_->cadastraAtividade();
    QCOMPARE(messages_->last(), QStringLiteral("Preencha o campo Nome"));
    // The empty-name refusal is an Information box with a single Yes button.
    QCOMPARE(messages_->messages.back().kind, K::Information);
    QCOMPARE(messages_->messages.back().buttons, B::Yes);
}

void TstLancamentos::boxesCarryTheirLabels() {
    QVERIFY(open());
    const QList<QPair<const char*, const char*>> boxes = {{"edit_Recurso", "RECURSO"},
                                                          {"edit_DataInicial", "DATA"},
                                                          {"edit_DATA", "DT LANÇAMENTO"},
                                                          {"edit_NUMNOTA", "Nº NOTA/CONTRATO"},
                                                          {"edit_NUMCHEQUE", "Nº CHEQUE"},
                                                          {"edit_TIPO", "TIPO"},
                                                          {"edit_ATIVIDADE", "ATIVIDADE"},
                                                          {"edit_FORNECEDOR", "FORNECEDOR"},
                                                          {"edit_NUMCONTATRANSF", "CONTA TRASNF"},
                                                          {"edit_OBS", "OBS"},
                                                          {"edit_VALORBRUTO", "VALOR BRUTO"},
                                                          {"edit_ISS", "VALOR ISS"},
                                                          {"edit_IRPF", "VALOR IRPF"},
                                                          {"edit_OUTROS", "VALOR OUTROS"},
                                                          {"edit_VALOR", "VALOR LÍQUIDO"}};
    // Every input box has an accessible name that matches its caption, including captions spelled
    // as the screen spells them.
    for (const auto& [name, label] : boxes)
        QCOMPARE(w<QWidget>(name)->accessibleName(), QString::fromUtf8(label));
    QCOMPARE(w<QWidget>("wwDBGrid_Lancamentos")->accessibleName(), QStringLiteral("Lançamentos"));
    // Wide enough for the largest amount a column holds.
    auto* bruto = w<QWidget>("edit_VALORBRUTO");
    // The gross box must be at least as wide as the widest formatted amount in its font, so no
    // value is cut off on display.
    QVERIFY(bruto->width() >=
            bruto->fontMetrics().horizontalAdvance(QStringLiteral("R$ 9.999.999.999.999,99")));
}

void TstLancamentos::keyboardOnlyEntry() {
    // An entry typed with the keyboard alone, Enter moving from box to box.
    QVERIFY(open());
    // Key clicks that move focus need the main window to be the active one.
    QVERIFY(QTest::qWaitForWindowActive(main_));
    choose(1, true);
    auto focus = [] { return QApplication::focusWidget(); };
    auto enter = [&] { QTest::keyClick(focus(), Qt::Key_Return); };
    QCOMPARE(focus(), w<QWidget>("edit_DATA"));
    // Return moves focus along the boxes in tab order, and four presses pass the four boxes before
    // the activity.
    for (int i = 0; i < 4; ++i) enter();  // date, invoice, cheque, type
    QCOMPARE(focus(), w<kit::LookupCombo>("edit_ATIVIDADE")->lineEdit());
    QTest::keyClicks(focus(), QStringLiteral("mat"));
    // Return in a lookup box both resolves the typed prefix ("mat" becomes the full activity name)
    // and moves on to the supplier.
    enter();
    QCOMPARE(w<kit::LookupCombo>("edit_ATIVIDADE")->text(),
             QStringLiteral("MATERIAL DE EXPEDIENTE"));
    QCOMPARE(focus(), w<kit::LookupCombo>("edit_FORNECEDOR")->lineEdit());
    // The two presses pass the supplier and transfer-account boxes, which reach OBS.
    enter();
    enter();
    QCOMPARE(focus(), w<QWidget>("edit_OBS"));
    QTest::keyClicks(focus(), QStringLiteral("teste"));
    enter();
    QCOMPARE(focus(), w<QWidget>("edit_VALORBRUTO"));
    QTest::keyClicks(focus(), QStringLiteral("150,25"));
    // Return formats the gross value as currency and, with no deductions, copies it to the net
    // value.
    enter();
    QCOMPARE(w<QLineEdit>("edit_VALORBRUTO")->text(), QStringLiteral("R$ 150,25"));
    QCOMPARE(w<QLineEdit>("edit_VALOR")->text(), QStringLiteral("R$ 150,25"));
    // The two presses pass ISS and IRPF. The third leaves VALOR OUTROS, which asks to save, and
    // the queued yes saves the entry.
    enter();
    enter();
    messages_->answer(true);
    enter();  // leaving "VALOR OUTROS" asks to save
    QCOMPARE(messages_->last(), QStringLiteral("Gravar o Lançamento?"));
    QVERIFY(!EmEdicao(screen_->tb_lancamentoL()));
    // OBS is typed in lower case but stored as 'TESTE'.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE VALOR = 150.25 AND "
                                  "CDATIVIDADE = 1 AND OBS = 'TESTE'")),
             1);
    // After the save, focus returns to the resource box, ready for the next entry.
    QCOMPARE(focus(), screen_->recursoBox()->lineEdit());
}

void TstLancamentos::pickers_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");  // OK, Remover, Sair, Esc
    QTest::addColumn<QVariant>("written");
    // "com" finds COMBUSTIVEL and "san" finds SANTOS LTDA, the rows seeded with code 2. Typing
    // "98" finds resource 2.
    QTest::newRow("activity OK") << "atividade"
                                 << "com"
                                 << "Bt_OK" << QVariant(2);
    QTest::newRow("supplier OK") << "fornecedor"
                                 << "san"
                                 << "Bt_OK" << QVariant(2);
    // Remover clears the field. Sair and Esc close the dialog without writing, so the starting
    // value 1 stays.
    QTest::newRow("supplier Remover") << "fornecedor"
                                      << "san"
                                      << "Bt_Remover" << QVariant();
    QTest::newRow("resource by account") << "recurso"
                                         << "98"
                                         << "Bt_OK" << QVariant(2);
    QTest::newRow("resource Sair") << "recurso"
                                   << "98"
                                   << "Bt_Sair" << QVariant(1);
    QTest::newRow("activity Esc") << "atividade"
                                  << "com"
                                  << "Esc" << QVariant(1);
}

void TstLancamentos::pickers() {
    QFETCH(QString, picker);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QVariant, written);
    db_->execute(
        QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME) VALUES (2, 'COMBUSTIVEL')"));
    db_->execute(
        QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME) VALUES (2, 'SANTOS LTDA')"));
    QVERIFY(open());
    choose(1, true);
    kit::DataSet& row = screen_->tb_lancamentoL();
    // Both codes start at 1, so an untouched field can be told apart from one the picker wrote.
    for (const char* f : {"CDATIVIDADE", "CDFORNECEDOR"}) row.setValue(QLatin1String(f), 1);
    std::unique_ptr<TFrmEscolhe> dialog;
    QString field;
    if (picker == QLatin1String("atividade")) {
        // The activity and supplier lists are refreshed so they include the rows seeded just
        // above. The resource list is used as it stands.
        screen_->lista(QStringLiteral("tb_AtividadeL")).refresh();
        dialog = std::make_unique<TFrmEscolheAtividade>(
            screen_->lista(QStringLiteral("tb_AtividadeL")), row, screen_);
        field = QStringLiteral("CDATIVIDADE");
    } else if (picker == QLatin1String("fornecedor")) {
        screen_->lista(QStringLiteral("tb_FornecedorL")).refresh();
        dialog = std::make_unique<TFrmEscolheFornecedor>(
            screen_->lista(QStringLiteral("tb_FornecedorL")), row, screen_);
        field = QStringLiteral("CDFORNECEDOR");
    } else {
        dialog = std::make_unique<TFrmEscolheRecurso>(
            screen_->lista(QStringLiteral("tb_RecursoEscolhe")), row, screen_);
        field = QStringLiteral("CDRECURSO");
    }
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // The search box must hold focus once the dialog is active. `QTRY_` waits for focus to settle.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->searchBox());
    QTest::keyClicks(dialog->searchBox(), typed);
    // Typed text is upper-cased in the search box as it is entered.
    QCOMPARE(dialog->searchBox()->text(), typed.toUpper());
    if (button == QLatin1String("Esc"))
        QTest::keyClick(dialog->searchBox(), Qt::Key_Escape);
    else
        dialog->findChild<QPushButton*>(button)->click();
    QVERIFY(!dialog->isVisible());
    // Every way of closing the picker keeps the entry row in edit; only the field value differs.
    QVERIFY(row.isEditing());  // the row stays in edit
    QCOMPARE(row.isNull(field), written.isNull());
    QCOMPARE(row.value(field).toInt(), written.toInt());
}

int main(int argc, char** argv) {
    // The application object is created before the test object, so the widgets the tests build
    // have a running application.
    TesourariaApplication app(argc, argv);
    TstLancamentos test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_lancamentos.moc"
