// The bank movement screens (expenses, credits, transfers) and the bank
// reconciliation, driven offscreen through the menu, the buttons and the keys against
// a real embedded database.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include "app/UPrincipal.h"
#include "app/telas.h"
#include "data/U_Biblioteca.h"
#include "impressao.h"
#include "kit/core/messages.h"
#include "kit/edit/editstate.h"
#include "kit/report/page.h"
#include "kit/report/printservice.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/treasury/UBaixaLancamento.h"
#include "screens/treasury/UMovimentoBancario.h"
#include "telas.h"
#include "testdb.h"

using kit::Money;

namespace {

// Parses a literal in the format the screens use, with a comma for decimals and dots for
// thousands, as "1.000,00" becomes one thousand. The result is dereferenced without a check, so
// only literals that parse may be passed.
Money reais(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

}  // namespace

// Each slot runs on a fresh embedded database and main window built by init and dropped by
// cleanup. The message recorder lets a test read every text the operator would see and answer the
// questions asked. The print recorder keeps previews instead of printing.
class TstMovimentos : public QObject {
    Q_OBJECT
private slots:
    // Printing is recorded once for the whole run; init only clears what earlier tests left in it.
    void initTestCase();
    void cleanupTestCase();
    // Records messages, opens a fresh database with fixture rows and two classified activities,
    // and opens the main window on it.
    void init();
    // Closes the bank windows, the main window and the database, in an order that lets deferred
    // deletes run first.
    void cleanup();

    // One row per bank movement screen, holding the texts and the stored values that differ
    // between them.
    void family_data();
    void family();
    void eachListsItsOwn();
    // Expenses saved when no activity carries the bank-expense mark.
    void withoutClassifiedActivity();
    void movedResource();
    void enterInHistory();
    // The expense and credit screens differ on which buttons stay enabled after a search that is
    // refused.
    void buttonRules_data();
    void buttonRules();
    // A save is refused when another connection committed a change to the same row after it was
    // read.
    void changedElsewhere();

    // Reconciliation queries over each option and several date ranges, with the expected row count
    // and footer balance.
    void reconciliationOptions_data();
    void reconciliationOptions();
    void reconciliationMarks();
    void reconciliationFindAndPrint();

private:
    // Opens a bank screen by its menu entry name, makes it the active window and waits until it is
    // shown. The result is null when the screen did not open. A second call for an open screen is
    // expected to return the same instance.
    TFrmMovimentoBancario* bank(const char* entry);
    // Types into a box and leaves it with Tab, as the operator does.
    void type(QWidget* box, const QString& text);
    // Finds any child by object name. The result is null when no child has that name, so callers
    // pass only names the screen defines.
    QWidget* box(QWidget* screen, const char* name) {
        return screen->findChild<QWidget*>(QLatin1String(name));
    }
    // Same lookup restricted to push buttons.
    QPushButton* button(QWidget* screen, const char* name) {
        return screen->findChild<QPushButton*>(QLatin1String(name));
    }
    // A missing or disabled button fails the test with the button's name, so a click never passes
    // silently. QVERIFY2 returns only from this helper. The calling test goes on until one of its
    // own checks fails.
    void click(QWidget* screen, const char* name) {
        QPushButton* b = button(screen, name);
        QVERIFY2(b && b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Which of Inserir, Alterar, Deletar, Gravar, Cancelar are enabled ("IADGC", "-" off).
    QString buttons(QWidget* screen);
    // Localizar on the screen's search group.
    void search(TFrmMovimentoBancario* s, const QString& data, int recurso);
    // Scalar query on the test's connection, which is not the one a screen holds open.
    QVariant value(const QString& sql) { return db_->value(sql); }
    // Writes a LANCAMENTO row directly, without going through a screen. The kind and cheque
    // default to null. An entry with no kind belongs to no bank screen, as entry 14 below shows.
    void entry(int cd, const QDate& data, const char* tipo, const char* valor, int recurso,
               const QVariant& lancado, const QVariant& tipolanc = {}, const QVariant& cheque = {});
    // Opens the bank reconciliation screen through its menu entry.
    TFrmBaixaLancamentoDoRecurso* reconciliation();

    // Owns the embedded database. db_ is a connection taken from it, so db_ must be released
    // before t_.
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    TFrmPrincipal* main_ = nullptr;
    // The recorders are held as raw pointers, and this class never deletes them.
    kit::RecordingMessageService* messages_ = nullptr;
    kit::report::RecordingPrintService* printer_ = nullptr;
};

void TstMovimentos::initTestCase() {
    printer_ = recordPrinting();
}

void TstMovimentos::cleanupTestCase() {
    stopRecordingPrinting();
}

void TstMovimentos::init() {
    // The print recorder outlives single tests, so it is emptied here.
    printer_->clear();
    // Recording starts before the main window opens.
    messages_ = recordMessages();
    // The assignment happens inside the check, so init stops if the embedded database cannot be
    // created.
    QVERIFY_DB(t_ = TestDatabase::embedded());
    t_->addFixtureRows();
    db_ = t_->database();
    // Activity 5 carries the mark 'B' and activity 6 the mark 'C'. The family test expects
    // expenses to be saved with 5 and credits with 6. Transfers are saved with none.
    for (const char* sql :
         {"INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, TIPOLANC) VALUES (5, 'TARIFAS BANCARIAS', "
          "'B')",
          "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, TIPOLANC) VALUES (6, 'RENDIMENTOS', 'C')"})
        QVERIFY_DB(db_->execute(QString::fromLatin1(sql)));
    // Screens open through the main window's menu, so the main window must be exposed before any
    // test runs.
    main_ = abrePrincipal(*db_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

// Screens still open when a test fails are closed here too, so the next test starts without them.
void TstMovimentos::cleanup() {
    // The bank windows are top-level ones.
    for (const char* e : {"Lancamentos_de_Despesas_Bancarias", "Lancamento_de_Creditos_Bancarios",
                          "Lancamentos_de_Transferencias_Bancarias"})
        if (QWidget* w = main_->screenInstance(QLatin1String(e)))
            w->close();
    // Runs the deleteLater calls queued by the closes above, so those windows are destroyed before
    // the main window and the database go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fechaPrincipal(main_);
    // The connection goes before the database that made it.
    db_.reset();
    t_.reset();
}

TFrmMovimentoBancario* TstMovimentos::bank(const char* entry) {
    auto* s = abreTela<TFrmMovimentoBancario>(*main_, entry);
    if (s) {
        // Activation makes QApplication::focusWidget report the screen's focus, which many checks
        // compare.
        QApplication::setActiveWindow(s);
        (void)QTest::qWaitForWindowExposed(s);
    }
    return s;
}

// For a lookup combo, the keys go to its line edit. selectAll followed by Backspace clears the old
// text, so the new text replaces it rather than adding to it. The final Tab leaves the box, so
// whatever the screen does on leaving also runs. For example, "10032026" in the date box is read
// as 10/03/2026.
void TstMovimentos::type(QWidget* w, const QString& text) {
    QWidget* target = w;
    if (auto* lookup = qobject_cast<kit::LookupCombo*>(w))
        target = lookup->lineEdit();
    target->setFocus();
    if (auto* le = qobject_cast<QLineEdit*>(target))
        le->selectAll();
    QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Tab);
}

// Builds one letter per button in a fixed order, for example "I----" when only Inserir is enabled.
// Each of the five buttons must exist on the screen, because a missing one is dereferenced as
// null.
QString TstMovimentos::buttons(QWidget* screen) {
    QString out;
    for (const char* n : {"Inserir", "Alterar", "Deletar", "Gravar", "Cancelar"})
        out += button(screen, n)->isEnabled() ? QLatin1Char(n[0]) : QLatin1Char('-');
    return out;
}

// The slashes are dropped because the date box takes digits, so "01/03/2026" is typed as
// "01032026". The resource is set directly with setValue instead of being typed.
void TstMovimentos::search(TFrmMovimentoBancario* s, const QString& data, int recurso) {
    type(box(s, "edit_DataConsulta"), QString(data).remove(QLatin1Char('/')));
    static_cast<kit::LookupCombo*>(box(s, "edit_RecursoConsulta"))->setValue(recurso);
    click(s, "Localizar");
}

void TstMovimentos::entry(int cd, const QDate& data, const char* tipo, const char* valor,
                          int recurso, const QVariant& lancado, const QVariant& tipolanc,
                          const QVariant& cheque) {
    // VALOR is stored as Money, parsed from the text given, so "7,00" becomes seven reais.
    QVERIFY_DB(insertRow(*db_, QStringLiteral("LANCAMENTO"),
                         {{"CDLANCAMENTO", cd},
                          {"DATA", data},
                          {"TIPO", QString::fromLatin1(tipo)},
                          {"VALOR", QVariant::fromValue(reais(valor))},
                          {"CDRECURSO", recurso},
                          {"LANCADO", lancado},
                          {"TIPOLANC", tipolanc},
                          {"NUMCHEQUE", cheque}}));
}

// ---------------------------------------------------------------- bank movements

void TstMovimentos::family_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("tipolanc");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariant>("atividade");
    QTest::addColumn<QString>("valor");    // the value box's caption
    QTest::addColumn<QString>("recurso");  // the resource box's caption
    QTest::addColumn<QString>("coluna");   // the list's resource column
    QTest::newRow("expenses") << "Lancamentos_de_Despesas_Bancarias"
                              << "Despesas bancárias"
                              << "Lançamento de Despesas Bancárias"
                              << "D"
                              << "D" << QVariant(5) << "VALOR"
                              << "RECURSO"
                              << "RECURSO";
    QTest::newRow("credits") << "Lancamento_de_Creditos_Bancarios"
                             << "Creditos bancários"
                             << "Lançamentos de Créditos Bancários"
                             << "C"
                             << "C" << QVariant(6) << "VALOR CREDITO"
                             << "RECURSO"
                             << "RECURSO";
    QTest::newRow("transfers") << "Lancamentos_de_Transferencias_Bancarias"
                               << "Transferências Bancárias"
                               << "Lançamentos de Transferências Bancárias"
                               << "T"
                               << "D" << QVariant() << "VALOR TRANSF."
                               << "RECURSO DE ORIGEM"
                               << "RECURSO ORIGEM";
}

void TstMovimentos::family() {
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, heading);
    QFETCH(QString, tipolanc);
    QFETCH(QString, tipo);
    QFETCH(QVariant, atividade);
    QFETCH(QString, valor);
    QFETCH(QString, recurso);
    QFETCH(QString, coluna);
    // bank takes a const char*, so the menu name is converted to Latin-1 for the call.
    TFrmMovimentoBancario* s = bank(menu.toLatin1().constData());
    QVERIFY(s);
    // A window of its own, one instance.
    QVERIFY(s->isWindow());
    QCOMPARE(s->windowTitle(), caption);
    QCOMPARE(s->findChild<QLabel*>(QStringLiteral("PN_TITULO"))->text(), heading);
    // Opening the same menu entry again returns the existing window rather than a second one.
    QVERIFY(bank(menu.toLatin1().constData()) == s);
    QCOMPARE(box(s, "edit_VALOR")->accessibleName(), valor);
    QCOMPARE(box(s, "edit_RECURSO")->accessibleName(), recurso);
    // Column 4 of the list holds the resource. Its header names the origin resource on the
    // transfer screen.
    QCOMPARE(s->findChild<kit::DataGrid*>()->model()->headerData(4, Qt::Horizontal).toString(),
             coluna);
    // Everything off until a search.
    QCOMPARE(buttons(s), QStringLiteral("-----"));
    QVERIFY(!box(s, "Pn_Dados")->isEnabled());

    // A search with an empty result enables Inserir only.
    search(s, QStringLiteral("01/03/2026"), 1);
    QCOMPARE(buttons(s), QStringLiteral("I----"));
    click(s, "Inserir");
    // While inserting, only Gravar and Cancelar are enabled, and the search group is locked so the
    // list cannot be changed under the edit.
    QCOMPARE(buttons(s), QStringLiteral("---GC"));
    QVERIFY(box(s, "Pn_Dados")->isEnabled());
    QVERIFY(!box(s, "GroupBox_Consulta")->isEnabled());
    QCOMPARE(QApplication::focusWidget(),
             static_cast<kit::LookupCombo*>(box(s, "edit_RECURSO"))->lineEdit());
    kit::DataSet& ds = s->tb_lancamentoL();
    // A new entry starts with today's date, a value of zero and the resource of the last search.
    QCOMPARE(ds.value(QStringLiteral("DATA")).toDate(), QDate::currentDate());
    QCOMPARE(ds.value(QStringLiteral("VALOR")).value<Money>(), Money());
    QCOMPARE(ds.value(QStringLiteral("CDRECURSO")).toInt(), 1);
    type(box(s, "edit_DATA"), QStringLiteral("10032026"));
    type(box(s, "edit_VALOR"), QStringLiteral("12,34"));
    // Typed in lower case; the check after saving expects it stored in upper case.
    type(box(s, "edit_DESCRICAO"), QStringLiteral("tarifa de marco"));
    click(s, "Gravar");
    QVERIFY2(messages_->messages.empty(), qPrintable(messages_->texts().join('|')));
    QCOMPARE(buttons(s), QStringLiteral("IAD--"));
    QVERIFY(box(s, "GroupBox_Consulta")->isEnabled());
    QVERIFY(!box(s, "Pn_Dados")->isEnabled());
    // Written as an entry of its kind, not yet reconciled; listed again by the search.
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("TARIFA DE MARCO"));
    const int cd = ds.value(QStringLiteral("CDLANCAMENTO")).toInt();
    kit::Params p{{QStringLiteral("CD"), cd}};
    // Reads one column of the saved row by its code. The column name is pasted into the SQL, so
    // only literal names are passed.
    const auto col = [&](const char* c) {
        return db_->value(
            QStringLiteral("SELECT %1 FROM LANCAMENTO WHERE CDLANCAMENTO = :CD").arg(c), p);
    };
    QCOMPARE(col("TIPOLANC").toString(), tipolanc);
    QCOMPARE(col("TIPO").toString(), tipo);
    QCOMPARE(col("LANCADO").toString(), QStringLiteral("N"));
    QCOMPARE(col("CDATIVIDADE"), atividade.isNull() ? QVariant() : atividade);
    QCOMPARE(col("CDUSUARIO").toInt(), 1);
    QCOMPARE(col("DATA").toDate(), QDate(2026, 3, 10));
    QCOMPARE(col("VALOR").value<Money>(), reais("12,34"));
    // It moves the balance: a credit up, the others down.
    const Money saldo =
        db_->value(QStringLiteral("SELECT SALDOATUAL FROM SALDOCAIXA WHERE CDRECURSO = 1 AND "
                                  "DTSALDO = '2026-03-10'"))
            .value<Money>();
    QCOMPARE(saldo, tipo == QLatin1String("C") ? reais("12,34") : reais("-12,34"));
    // Sair closes it, and frees it.
    click(s, "Sair");
    // The window is freed through a deferred delete, so the check polls until the main window no
    // longer holds the instance.
    QTRY_VERIFY(!main_->screenInstance(menu));
}

void TstMovimentos::eachListsItsOwn() {
    // Each screen must list only entry 11, 12 or 13. Entry 14 has no kind, entry 15 is dated
    // 27/02, before the 01/03 search date, and entry 16 belongs to resource 2.
    entry(11, QDate(2026, 3, 2), "D", "1,00", 1, "N", "D");
    entry(12, QDate(2026, 3, 2), "C", "2,00", 1, "N", "C");
    entry(13, QDate(2026, 3, 2), "D", "3,00", 1, "N", "T");
    entry(14, QDate(2026, 3, 2), "D", "4,00", 1, "N");        // an entry of the entry screen
    entry(15, QDate(2026, 2, 27), "D", "5,00", 1, "N", "D");  // before the date
    entry(16, QDate(2026, 3, 2), "D", "6,00", 2, "N", "D");   // another resource
    const struct {
        const char* menu;
        int cd;
    } telas[] = {{"Lancamentos_de_Despesas_Bancarias", 11},
                 {"Lancamento_de_Creditos_Bancarios", 12},
                 {"Lancamentos_de_Transferencias_Bancarias", 13}};
    for (const auto& t : telas) {
        TFrmMovimentoBancario* s = bank(t.menu);
        QVERIFY(s);
        search(s, QStringLiteral("01/03/2026"), 1);
        QCOMPARE(s->tb_lancamentoL().recordCount(), 1);
        QCOMPARE(s->tb_lancamentoL().value(QStringLiteral("CDLANCAMENTO")).toInt(), t.cd);
        // With one row listed, Inserir, Alterar and Deletar are enabled.
        QCOMPARE(buttons(s), QStringLiteral("IAD--"));
        // The account number and the resource's name through the list.
        auto* grade = s->findChild<kit::DataGrid*>();
        // The account number and the name come from resource 1 of the fixtures.
        QCOMPARE(grade->model()->index(0, 3).data().toString(), QStringLiteral("1234-5"));
        QCOMPARE(grade->model()->index(0, 4).data().toString(), QStringLiteral("MOVIMENTO"));
        // After a search that finds rows, the focus lands on the list.
        QCOMPARE(QApplication::focusWidget(), grade);
        // Tab leaves the list.
        QTest::keyClick(grade, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != grade);
        QVERIFY(QApplication::focusWidget()->isEnabled());
        // The screen is not editing, so it closes without asking.
        s->close();
    }
}

void TstMovimentos::withoutClassifiedActivity() {
    // No activity marked for bank expenses: the entry is saved without an activity.
    QVERIFY_DB(db_->execute(QStringLiteral("UPDATE ATIVIDADE SET TIPOLANC = NULL")));
    TFrmMovimentoBancario* s = bank("Lancamentos_de_Despesas_Bancarias");
    QVERIFY(s);
    search(s, QStringLiteral("01/03/2026"), 1);
    click(s, "Inserir");
    // Only the value is typed. The date and resource keep the defaults the new entry started with.
    type(box(s, "edit_VALOR"), QStringLiteral("3,50"));
    click(s, "Gravar");
    QVERIFY2(messages_->messages.empty(), qPrintable(messages_->texts().join('|')));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE TIPOLANC = 'D' AND "
                                  "CDATIVIDADE IS NULL"))
                 .toInt(),
             1);
}

void TstMovimentos::movedResource() {
    // Already reconciled ("S") before the change.
    entry(21, QDate(2026, 3, 5), "D", "7,00", 1, "S", "D");
    TFrmMovimentoBancario* s = bank("Lancamentos_de_Despesas_Bancarias");
    QVERIFY(s);
    search(s, QStringLiteral("01/03/2026"), 1);
    click(s, "Alterar");
    QCOMPARE(buttons(s), QStringLiteral("---GC"));
    // Typed by name into the lookup. The check further down shows this resource's code is 2.
    type(box(s, "edit_RECURSO"), QStringLiteral("FUNDEB"));
    click(s, "Gravar");
    QVERIFY(messages_->messages.empty());
    // The repeated search of resource 1 no longer lists it; saving again set it back
    // to not reconciled.
    QCOMPARE(s->tb_lancamentoL().recordCount(), 0);
    QCOMPARE(value(QStringLiteral("SELECT CDRECURSO || LANCADO FROM LANCAMENTO WHERE "
                                  "CDLANCAMENTO = 21"))
                 .toString(),
             QStringLiteral("2N"));
    // The list empty: Alterar and Deletar say so.
    click(s, "Alterar");
    click(s, "Deletar");
    QCOMPARE(messages_->texts(),
             (QStringList{"Banco de dados vazio!", "O Banco de Dados está vazio !!!"}));
}

void TstMovimentos::enterInHistory() {
    TFrmMovimentoBancario* s = bank("Lancamento_de_Creditos_Bancarios");
    QVERIFY(s);
    // Resource 2 from 01/01/2026. No entry exists, so the list is empty and only Inserir is
    // offered.
    search(s, QStringLiteral("01/01/2026"), 2);
    click(s, "Inserir");
    // Keyboard only: Enter moves from box to box, then asks in HISTÓRICO.
    QWidget* f = QApplication::focusWidget();
    // The focus starts on the resource box, as the family test checks after Inserir.
    QTest::keyClick(f, Qt::Key_Return);  // resource -> date
    QCOMPARE(QApplication::focusWidget(), box(s, "edit_DATA"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // date -> value
    QCOMPARE(QApplication::focusWidget(), box(s, "edit_VALOR"));
    // Typed without Tab, so the value box is left only by the Return below.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box(s, "edit_DESCRICAO"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("juros"));
    // No: still typing.
    messages_->answer(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral("GRAVAR ?")});
    QVERIFY(s->tb_lancamentoL().isEditing());
    QCOMPARE(QApplication::focusWidget(), box(s, "edit_DESCRICAO"));
    // Yes, Yes: saved, and the next one started at once.
    messages_->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(messages_->texts(), (QStringList{"GRAVAR ?", "INSERIR OUTRO ?"}));
    QCOMPARE(
        value(QStringLiteral("SELECT DESCRICAO FROM LANCAMENTO WHERE TIPOLANC = 'C'")).toString(),
        QStringLiteral("JUROS"));
    QCOMPARE(s->tb_lancamentoL().state(), kit::DataSet::State::Insert);
    QCOMPARE(QApplication::focusWidget(),
             static_cast<kit::LookupCombo*>(box(s, "edit_RECURSO"))->lineEdit());
    // A required box empty: told, the date focused, nothing written; Yes then No.
    messages_->clear();
    // Cleared directly, without Tab, so no check on leaving the box runs. The empty date is caught
    // only by the required-fields check on saving.
    static_cast<QLineEdit*>(box(s, "edit_DATA"))->clear();
    box(s, "edit_DESCRICAO")->setFocus();
    messages_->answer(true);
    QTest::keyClick(box(s, "edit_DESCRICAO"), Qt::Key_Return);
    QCOMPARE(messages_->texts(),
             (QStringList{"GRAVAR ?", "Peencha os campos! (Data, Valor, Recurso)"}));
    QCOMPARE(QApplication::focusWidget(), box(s, "edit_DATA"));
    QVERIFY(s->tb_lancamentoL().isEditing());
    // Cancelar leaves the entry unwritten.
    click(s, "Cancelar");
    QCOMPARE(buttons(s), QStringLiteral("IAD--"));
    // Only the JUROS entry saved above exists.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")).toInt(), 1);
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isEnabled());
}

void TstMovimentos::buttonRules_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<bool>("inserirSemBusca");
    QTest::newRow("expenses: Inserir offered anyway")
        << "Lancamentos_de_Despesas_Bancarias" << true;
    QTest::newRow("credits: the message only") << "Lancamento_de_Creditos_Bancarios" << false;
}

void TstMovimentos::buttonRules() {
    QFETCH(QString, menu);
    QFETCH(bool, inserirSemBusca);
    // The entry's kind matches the screen under test, so the valid search further down lists it.
    entry(31, QDate(2026, 3, 5), "D", "7,00", 1, "N", menu.contains("Despesas") ? "D" : "C");
    TFrmMovimentoBancario* s = bank(menu.toLatin1().constData());
    QVERIFY(s);
    // A search without its date.
    static_cast<kit::LookupCombo*>(box(s, "edit_RecursoConsulta"))->setValue(1);
    click(s, "Localizar");
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral(" Digite a data e o recurso ")});
    QCOMPARE(buttons(s), inserirSemBusca ? QStringLiteral("I----") : QStringLiteral("-----"));
    if (inserirSemBusca) {
        click(s, "Inserir");
        // Inserir after a refused search says no resource is chosen, although one was set in the
        // search box.
        QCOMPARE(messages_->last(), QStringLiteral("Escolha o Recurso "));
    }
    messages_->clear();
    // A date that is not one.
    type(box(s, "edit_DataConsulta"), QStringLiteral("31022024"));
    click(s, "Localizar");
    QCOMPARE(messages_->texts(),
             QStringList{QStringLiteral("A data \"31/02/2024\" não é uma data válida!")});
    messages_->clear();
    search(s, QStringLiteral("01/03/2026"), 1);
    QCOMPARE(buttons(s), QStringLiteral("IAD--"));
    // Deletar: No keeps it, Yes deletes it and searches again.
    messages_->answer(false);
    click(s, "Deletar");
    QCOMPARE(s->tb_lancamentoL().recordCount(), 1);
    click(s, "Deletar");
    QCOMPARE(messages_->texts(), (QStringList{"Deseja realmente deletar o registro ???",
                                              "Deseja realmente deletar o registro ???"}));
    QCOMPARE(s->tb_lancamentoL().recordCount(), 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")).toInt(), 0);
    // A value of nothing, or less, is refused.
    messages_->clear();
    click(s, "Inserir");
    // Each refusal puts the focus back on the value box. The insert stays open, so the next value
    // can be typed straight away.
    for (const char* valor : {"0", "-5"}) {
        type(box(s, "edit_VALOR"), QString::fromLatin1(valor));
        click(s, "Gravar");
        QCOMPARE(messages_->last(), QStringLiteral("O valor deve ser maior que zero!"));
        QCOMPARE(QApplication::focusWidget(), box(s, "edit_VALOR"));
    }
    // Closing in the middle of an entry asks first: No keeps it, Yes throws it away.
    type(box(s, "edit_VALOR"), QStringLiteral("9,99"));
    messages_->clear();
    // The first close is answered No and the window stays open, still editing. The second close
    // gets Yes, throws the typing away and frees the window, so nothing is written.
    messages_->answer(false);
    s->close();
    QCOMPARE(messages_->texts(), QStringList{kit::EditState::abandonQuestion()});
    QVERIFY(messages_->messages.back().defaultNo);  // Enter keeps the typing
    QVERIFY(s->isVisible());
    QVERIFY(s->tb_lancamentoL().isEditing());
    s->close();
    QTRY_VERIFY(!main_->screenInstance(menu));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")).toInt(), 0);
}

void TstMovimentos::changedElsewhere() {
    // A transfer entry read by the search at 7,00.
    entry(41, QDate(2026, 3, 5), "D", "7,00", 1, "N", "T");
    TFrmMovimentoBancario* s = bank("Lancamentos_de_Transferencias_Bancarias");
    QVERIFY(s);
    search(s, QStringLiteral("01/03/2026"), 1);
    click(s, "Alterar");
    type(box(s, "edit_VALOR"), QStringLiteral("8,00"));
    // Another workstation changes the same value meanwhile.
    auto other = t_->connect();
    {
        fb::Transaction tr(*other);
        tr.executeImmediate(
            QStringLiteral("UPDATE LANCAMENTO SET VALOR = 70 WHERE CDLANCAMENTO = 41"));
        tr.commit();
    }
    click(s, "Gravar");
    // The save is refused with the changed-record message.
    QCOMPARE(messages_->texts(), QStringList{MensagemRegistroAlterado()});
    // Nothing overwritten; the typing is still there to cancel or save again.
    QCOMPARE(value(QStringLiteral("SELECT VALOR FROM LANCAMENTO WHERE CDLANCAMENTO = 41"))
                 .value<Money>(),
             reais("70,00"));
    QVERIFY(s->tb_lancamentoL().isEditing());
    QCOMPARE(s->tb_lancamentoL().value(QStringLiteral("VALOR")).value<Money>(), reais("8,00"));
    click(s, "Cancelar");
    // Cancelar shows the database's current 70,00, not the 7,00 read by the search.
    QCOMPARE(s->tb_lancamentoL().value(QStringLiteral("VALOR")).value<Money>(), reais("70,00"));
}

// ---------------------------------------------------------------- reconciliation

TFrmBaixaLancamentoDoRecurso* TstMovimentos::reconciliation() {
    return abreTela<TFrmBaixaLancamentoDoRecurso>(*main_, "Baixa_de_Lancamentos_do_Recursos");
}

void TstMovimentos::reconciliationOptions_data() {
    QTest::addColumn<int>("opcao");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("saldo");
    QTest::newRow("TODOS") << 0 << "01/03/2026"
                           << "31/03/2026" << 10 << "R$ 900,00";
    QTest::newRow("LANÇADOS") << 1 << "01/03/2026"
                              << "31/03/2026" << 3 << "R$ 900,00";
    QTest::newRow("NÃO LANÇANDOS") << 2 << "01/03/2026"
                                   << "31/03/2026" << 7 << "R$ 900,00";
    QTest::newRow("an earlier final date") << 0 << "01/03/2026"
                                           << "05/03/2026" << 5 << "R$ 960,00";
    QTest::newRow("no balance on or before it") << 0 << "01/02/2026"
                                                << "28/02/2026" << 0 << "";
}

void TstMovimentos::reconciliationOptions() {
    QFETCH(int, opcao);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(int, linhas);
    QFETCH(QString, saldo);
    // Ten entries of resource 1 in March, three cleared; one without a mark (listed by
    // no option); one of another resource.
    for (int i = 1; i <= 10; ++i)
        entry(i, QDate(2026, 3, i), i == 1 ? "C" : "D", i == 1 ? "1.000,00" : "10,00", 1,
              i % 3 == 0 ? "S" : "N", {}, 1230 + i);
    // A QVariant of string type but null, so LANCADO is stored as NULL rather than "S" or "N".
    entry(11, QDate(2026, 3, 11), "D", "10,00", 1, QVariant(QMetaType(QMetaType::QString)));
    entry(12, QDate(2026, 3, 12), "D", "10,00", 2, "N");
    auto* s = reconciliation();
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral("Conciliação Bancaria"));
    auto* opcoes = s->findChild<QComboBox*>(QStringLiteral("CB_Opcao"));
    QCOMPARE(opcoes->currentText(), QStringLiteral("TODOS"));
    // Nothing chosen: told.
    click(s, "Consultar");
    QCOMPARE(messages_->texts(),
             QStringList{QStringLiteral("Entre com o recurso, a data inical e a opção de "
                                        "lançamento para fazer a busca!")});
    messages_->clear();
    static_cast<kit::LookupCombo*>(box(s, "LKP_Recurso"))->setValue(1);
    type(box(s, "edit_DataInicial"), QString(inicio).remove(QLatin1Char('/')));
    type(box(s, "edit_DataFinal"), QString(fim).remove(QLatin1Char('/')));
    opcoes->setCurrentIndex(opcao);
    click(s, "Consultar");
    QVERIFY(messages_->messages.empty());
    QCOMPARE(s->Tb_lancamento().recordCount(), linhas);
    // The footer: the balance of the final date, whatever the option.
    QCOMPARE(s->findChild<QLabel*>(QStringLiteral("lb_tot"))->text(), saldo);
    // The focus moves to the list only when the query returns rows.
    if (linhas > 0)
        QCOMPARE(QApplication::focusWidget(), s->grade());
}

void TstMovimentos::reconciliationMarks() {
    entry(1, QDate(2026, 3, 1), "D", "10,00", 1, "S");
    entry(2, QDate(2026, 3, 2), "D", "10,00", 1, "N");
    entry(3, QDate(2026, 3, 3), "D", "10,00", 1, "N");
    auto* s = reconciliation();
    QVERIFY(s);
    static_cast<kit::LookupCombo*>(box(s, "LKP_Recurso"))->setValue(1);
    type(box(s, "edit_DataInicial"), QStringLiteral("01032026"));
    type(box(s, "edit_DataFinal"), QStringLiteral("31032026"));
    // Index 2 lists the uncleared entries, 2 and 3. The cursor starts on entry 2.
    s->findChild<QComboBox*>(QStringLiteral("CB_Opcao"))->setCurrentIndex(2);  // not cleared
    click(s, "Consultar");
    kit::DataSet& ds = s->Tb_lancamento();
    QCOMPARE(ds.recordCount(), 2);
    ds.first();
    // On an uncleared row, both actions are enabled.
    QVERIFY(s->marcar()->isEnabled());
    QVERIFY(s->desmarcar()->isEnabled());
    // Another workstation marks the same entry first: both succeed.
    auto other = t_->connect();
    {
        fb::Transaction tr(*other);
        tr.executeImmediate(
            QStringLiteral("UPDATE LANCAMENTO SET LANCADO = 'S' WHERE CDLANCAMENTO = 2"));
        tr.commit();
    }
    // Marking an entry that another connection has already marked succeeds without a message.
    s->marcar()->trigger();
    QVERIFY2(messages_->messages.empty(), qPrintable(messages_->texts().join('|')));
    // Written at once; the row stays in the list, ticked, until the next query.
    QCOMPARE(
        value(QStringLiteral("SELECT LANCADO FROM LANCAMENTO WHERE CDLANCAMENTO = 2")).toString(),
        QStringLiteral("S"));
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.value(QStringLiteral("LANCADO")).toString(), QStringLiteral("S"));
    // Column 6 shows the mark as a check box.
    QCOMPARE(s->grade()->model()->index(0, 6).data(Qt::CheckStateRole).toInt(),
             static_cast<int>(Qt::Checked));
    QVERIFY(!s->marcar()->isEnabled());
    // The mark is written at once, with no change left pending in the data set.
    QVERIFY(!ds.hasPendingChanges());
    // Unmarked again.
    s->desmarcar()->trigger();
    QCOMPARE(
        value(QStringLiteral("SELECT LANCADO FROM LANCAMENTO WHERE CDLANCAMENTO = 2")).toString(),
        QStringLiteral("N"));
    QVERIFY(s->marcar()->isEnabled());
    // An entry deleted elsewhere is said, and nothing else changes.
    ds.next();
    // Deleted through the test's own connection, which the screen does not share.
    QVERIFY_DB(db_->execute(QStringLiteral("DELETE FROM LANCAMENTO WHERE CDLANCAMENTO = 3")));
    s->marcar()->trigger();
    QCOMPARE(messages_->texts(),
             QStringList{QStringLiteral("Este lançamento foi excluído por outro usuário; faça a "
                                        "consulta novamente.")});
    // The next query lists what the database holds.
    click(s, "Consultar");
    // Entry 2 is uncleared again after the unmark, and entry 3 is gone, so only entry 2 is listed.
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.value(QStringLiteral("CDLANCAMENTO")).toInt(), 2);
}

void TstMovimentos::reconciliationFindAndPrint() {
    entry(1, QDate(2026, 3, 1), "C", "500,00", 1, "S", {}, 1234);
    entry(2, QDate(2026, 3, 2), "D", "10,00", 1, "N", {}, 77);
    auto* s = reconciliation();
    QVERIFY(s);
    // Neither button works before a query: each says so.
    click(s, "Imprimir");
    click(s, "Localizar");
    QCOMPARE(messages_->texts(),
             (QStringList{"Não Existe Itens para Impressão !",
                          " Faça uma consulta primeiramente, para localizar dentro desta "
                          "consulta!"}));
    messages_->clear();
    static_cast<kit::LookupCombo*>(box(s, "LKP_Recurso"))->setValue(1);
    type(box(s, "edit_DataInicial"), QStringLiteral("01032026"));
    type(box(s, "edit_DataFinal"), QStringLiteral("31032026"));
    click(s, "Consultar");
    kit::DataSet& ds = s->Tb_lancamento();
    ds.last();
    // 123 does not find 1234; 1234 does.
    messages_->type(QStringLiteral("123"));
    click(s, "Localizar");
    QCOMPARE(messages_->texts(),
             QStringList{QStringLiteral(" Cheque não Localizado! Por favor faça uma consulta "
                                        "com intervalo de datas maior!")});
    // From the last row, index 1, a search that fails leaves the cursor where it was.
    QCOMPARE(ds.currentIndex(), 1);
    messages_->type(QStringLiteral("1234"));
    click(s, "Localizar");
    // Only the exact number 1234 matches, which puts the cursor on entry 1.
    QCOMPARE(ds.currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), s->grade());
    // The listing with the texts of the query, whatever the boxes show since.
    static_cast<kit::LookupCombo*>(box(s, "LKP_Recurso"))->setValue(2);
    type(box(s, "edit_DataFinal"), QStringLiteral("01012027"));
    click(s, "Imprimir");
    // One preview is recorded, holding one report.
    QCOMPARE(printer_->previews.size(), size_t(1));
    const kit::report::Page& p = printer_->previews.front().pages.front();
    const struct {
        const char* nome;
        const char* texto;
    } esperado[] = {{"lb_tit", "RELATÓRIO DE LANÇAMENTOS"},
                    {"Qrl_recurso", "MOVIMENTO"},
                    {"QRLB_DATA", "01/03/2026"},
                    {"QRL_DataFim", "31/03/2026"},
                    {"lb_tot", "R$ 490,00"}};
    for (const auto& e : esperado) {
        QVERIFY2(p.named(QLatin1String(e.nome)), e.nome);
        QCOMPARE(p.named(QLatin1String(e.nome))->text, QString::fromUtf8(e.texto));
    }
    QStringList marcas;
    // Collects the LANCADO cell of each detail row, in list order.
    for (const kit::report::PageItem& i : p.items)
        if (i.band == kit::report::Band::Kind::Detail && i.name == QLatin1String("LANCADO"))
            marcas << i.text;
    QCOMPARE(marcas, (QStringList{"S", "N"}));
    // Sair closes the window.
    click(s, "Sair");
    QTRY_VERIFY(!main_->screenInstance(QStringLiteral("Baixa_de_Lancamentos_do_Recursos")));
}

// Creates the application the widgets need and runs every private slot, once per data row where a
// _data slot exists.
QTEST_MAIN(TstMovimentos)
#include "tst_movimentos.moc"
