// The cheque schedule of the treasury entry screen and the launching of cheques as
// entries, driven offscreen against a real embedded database.

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <thread>

#include "app/UPrincipal.h"
#include "app/aplicacao.h"
#include "app/telas.h"
#include "kit/core/messages.h"
#include "kit/ui/widgets/editgrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/treasury/UCadLancamento.h"
#include "screens/treasury/UCheques.h"
#include "screens/treasury/UEscolhe.h"
#include "testdb.h"

using kit::Money;

namespace {

const QDate kDia(2026, 3, 10);

// Parses an amount written with a decimal comma and dot thousands, such as "1.000,50", and returns
// the parsed value directly, so callers pass only literals that are well formed.
Money reais(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

}  // namespace

// Each slot runs against its own embedded database and main window, built in init and torn down in
// cleanup, so no rows, messages or windows carry over between tests or between data rows.
class TstCheques : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void search_data();
    void search();
    void enterInResourceAppendsTheNextCheque();
    void insertRefusedWithoutDate();
    void netValue_data();
    void netValue();
    void totals();
    void launch_data();
    void launch();
    void failedLaunchLeavesEverything();
    void launchedOnAnotherWorkstation();
    void deletedOnAnotherWorkstation();
    void deleting();
    void contextMenu();
    void pickersFromSpace_data();
    void pickersFromSpace();
    void pageControls();
    void badInput();
    void leavingTheGridPostsTheRow();
    void closingKeepsTheRowBeingTyped();
    void launchedAtTheSameTime();
    void keyboardOnly();
    void oneInvoiceNotOverdrawn();
    void reviewedEdges();
    void calendarSearches();

private:
    PaginaCheques* open();
    // A scheduled cheque, written as accounts payable would.
    void cheque(int cd, int num, const QDate& data, QVariant recurso, const char* bruto,
                const QVariantMap& extra = {});
    void search(const QDate& date, const QVariant& resource);
    // Runs a scalar query on the test's own connection and reads it as an int; tests use it for
    // COUNT(*) checks on the tables themselves, independent of what the page's dataset holds.
    int count(const QString& sql) { return db_->value(sql).toInt(); }
    // Types into a cell of the current row as the operator does (the cell's editor).
    void typeIn(int column, const QString& text);
    QString cds() const;

    // Owns the embedded database. It is reset last in cleanup, after the connection it handed out.
    std::unique_ptr<TestDatabase> t_;
    // The connection the main window is built on. It must outlive main_, which is why cleanup
    // resets it only after deleting the window.
    std::unique_ptr<kit::Database> db_;
    TFrmPrincipal* main_ = nullptr;
    // Set by open(); it points into a window owned by main_, so cleanup clears it once main_ is
    // deleted.
    TFrmCadLancamento* screen_ = nullptr;
    PaginaCheques* page_ = nullptr;
    // Captures every message the screens show and answers their questions with queued or default
    // answers; tests read the recorded texts to check the outcome.
    kit::RecordingMessageService* messages_ = nullptr;
};

void TstCheques::init() {
    // The fixture rows supply the codes the tests use by number: invoices 1 and 2, user 1, and
    // resource, activity and supplier 1.
    QVERIFY_DB(t_ = TestDatabase::embedded());
    t_->addFixtureRows();
    db_ = t_->database();
    messages_ = recordMessages();
    main_ = new TFrmPrincipal(*db_);
    // User 1 is known to the database and is written into CDUSUARIO on each launch;
    // failedLaunchLeavesEverything switches to 999 so that the database refuses the entries.
    main_->contexto().usuario.codigo = 1;
    // Registers the screens, which creates the menu action that open() finds by object name.
    RegistraTelas(*main_);
    main_->resize(1200, 800);
    main_->show();
    // The focus checks throughout only hold once the window is actually exposed, even offscreen.
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TstCheques::cleanup() {
    // Resets the queued answers and the default yes answer, so a test that answered no leaves
    // nothing behind.
    messages_->answers.clear();
    messages_->defaultAnswer = true;
    // Subwindows are closed before the window and connection go away. Closing is what posts a row
    // still being typed, and closingKeepsTheRowBeingTyped relies on this.
    for (QMdiSubWindow* s : main_->mdiArea()->subWindowList()) s->close();
    delete main_;
    screen_ = nullptr;
    page_ = nullptr;
    // The connection is dropped before the embedded database that owns it.
    db_.reset();
    t_.reset();
}

// Opens the entry screen the way the operator does, by triggering its menu action, then fetches
// the instance. It returns null when no screen of that name exists, and callers QVERIFY that
// result.
PaginaCheques* TstCheques::open() {
    QAction* entry =
        main_->findChild<QAction*>(QStringLiteral("Impressao_de_cheques_e_Lancamentos"));
    entry->trigger();
    screen_ = qobject_cast<TFrmCadLancamento*>(
        main_->screenInstance(QStringLiteral("Impressao_de_cheques_e_Lancamentos")));
    if (!screen_)
        return nullptr;
    // Page 1 of the entry screen is the cheque schedule, which every test drives through page_.
    screen_->mostraPagina(1);
    page_ = &screen_->cheques();
    return page_;
}

// Writes a complete cheque straight into CHEQUE, bypassing the screen. The due date equals DATA,
// the net value equals the gross, the taxes are zero, and the cheque is type D, not printed, not
// launched and marked (ACAO "S").
void TstCheques::cheque(int cd, int num, const QDate& data, QVariant recurso, const char* bruto,
                        const QVariantMap& extra) {
    QVariantMap v{{QStringLiteral("CD"), cd},
                  {QStringLiteral("NUMCHEQUE"), num},
                  {QStringLiteral("DATA"), data},
                  {QStringLiteral("DTVENC"), data},
                  {QStringLiteral("CDRECURSO"), recurso},
                  {QStringLiteral("VALORBRUTO"), QVariant::fromValue(reais(bruto))},
                  {QStringLiteral("VALOR"), QVariant::fromValue(reais(bruto))},
                  {QStringLiteral("ISS"), QVariant::fromValue(Money())},
                  {QStringLiteral("IRPF"), QVariant::fromValue(Money())},
                  {QStringLiteral("OUTROS"), QVariant::fromValue(Money())},
                  {QStringLiteral("TIPO"), QStringLiteral("D")},
                  {QStringLiteral("IMPRESSO"), QStringLiteral("N")},
                  {QStringLiteral("LANCADO"), QStringLiteral("N")},
                  {QStringLiteral("ACAO"), QStringLiteral("S")}};
    // QVariantMap::insert replaces an existing key, so an extra entry such as DTVENC or ACAO
    // overrides the default above. Keys that are not already present, such as CDNOTAS, are added.
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    insertRow(*db_, QStringLiteral("CHEQUE"), v);
}

// Fills both boxes, then searches as the search button would. An invalid date or a null resource
// leaves that box empty, and that is how search_data selects the date-only, resource-only and
// refused cases.
void TstCheques::search(const QDate& date, const QVariant& resource) {
    page_->dataBox()->setDate(date);
    page_->recursoBox()->setValue(resource);
    page_->Localizar();
}

// Moves to a column of the current row, opens its editor with F2 and selects the text so the
// typing replaces the value. The editor stays open: callers commit with Return or Tab, or rely on
// leaving the grid or closing the window. A QVERIFY failure here returns only from this helper.
void TstCheques::typeIn(int column, const QString& text) {
    kit::EditGrid* grid = page_->grade();
    QVERIFY(grid->setCurrentCell(grid->currentIndex().row(), column));
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(grid->currentEditor());
    if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        line->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Joins the CD of each dataset row in dataset order, for example "2,1,4". It returns an empty
// string when the dataset is not open, and that is what the refused search compares against.
QString TstCheques::cds() const {
    QStringList out;
    kit::DataSet& ds = page_->tb_Cheque();
    if (ds.isActive())
        for (int i = 0; i < ds.recordCount(); ++i)
            out << ds.valueAt(i, QStringLiteral("CD")).toString();
    return out.join(QLatin1Char(','));
}

// With the cheques written in search(), a date plus resource 1 lists only cheque 1. A date alone
// lists 2, 1 and 4 in due-date order: cheque 4 is dated before the day but not launched, while
// cheque 3 is dated before it and launched, so it is left out. Resource 1 alone lists all three of
// its cheques, the launched one included.
void TstCheques::search_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QVariant>("resource");
    QTest::addColumn<QString>("listed");  // by due date
    QTest::addColumn<QString>("message");
    QTest::newRow("date and resource") << QDate(2026, 3, 5) << QVariant(1) << "1"
                                       << "";
    QTest::newRow("date only: from the date, or not launched, every resource")
        << QDate(2026, 3, 5) << QVariant() << "2,1,4"
        << "";
    QTest::newRow("resource only") << QDate() << QVariant(1) << "3,1,4"
                                   << "";
    QTest::newRow("neither") << QDate() << QVariant() << ""
                             << "Digite a data, (e/ou) o recurso do cheque!";
}

void TstCheques::search() {
    QFETCH(QDate, date);
    QFETCH(QVariant, resource);
    QFETCH(QString, listed);
    QFETCH(QString, message);
    cheque(1, 11, QDate(2026, 3, 10), 1, "10,00", {{"DTVENC", QDate(2026, 3, 12)}});
    cheque(2, 12, QDate(2026, 3, 15), 2, "20,00", {{"DTVENC", QDate(2026, 3, 11)}});
    cheque(3, 13, QDate(2026, 3, 1), 1, "30,00",
           {{"DTVENC", QDate(2026, 3, 5)}, {"LANCADO", QStringLiteral("S")}});
    cheque(4, 14, QDate(2026, 2, 1), 1, "40,00", {{"DTVENC", QDate(2026, 3, 20)}});
    QVERIFY(open());
    search(date, resource);
    QCOMPARE(cds(), listed);
    QCOMPARE(messages_->last(), message);
    if (message.isEmpty()) {
        // A successful search leaves the total count equal to the rows listed and puts focus in
        // the grid, ready for typing.
        QCOMPARE(page_->total().quantidade, listed.split(QLatin1Char(',')).size());
        QCOMPARE(QApplication::focusWidget(), page_->grade());
    } else {
        // When the search is refused, the dataset is either never opened or left with no rows.
        QVERIFY(!page_->tb_Cheque().isActive() || page_->tb_Cheque().isEmpty());
    }
}

// Return in RECURSO appends a row prefilled from the search: the next cheque number (1001 + 1),
// the day as both dates, the resource, and marked. Focus then moves to the invoice column.
void TstCheques::enterInResourceAppendsTheNextCheque() {
    cheque(1, 1001, kDia, 1, "50,00");
    QVERIFY(open());
    search(kDia, 1);
    kit::EditGrid* grid = page_->grade();
    kit::DataSet& ds = page_->tb_Cheque();
    QVERIFY(grid->setCurrentCell(0, PaginaCheques::Recurso));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.currentIndex(), 1);
    QVERIFY(page_->inserindo());
    QCOMPARE(ds.value(QStringLiteral("NUMCHEQUE")).toInt(), 1002);
    QCOMPARE(ds.value(QStringLiteral("DATA")).toDate(), kDia);
    QCOMPARE(ds.value(QStringLiteral("DTVENC")).toDate(), kDia);
    QCOMPARE(ds.value(QStringLiteral("CDRECURSO")).toInt(), 1);
    QCOMPARE(ds.value(QStringLiteral("ACAO")).toString(), QStringLiteral("S"));
    QCOMPARE(grid->currentIndex().column(), int(PaginaCheques::NumNota));
    QCOMPARE(QApplication::focusWidget(), grid);
    // Left untouched, the new row goes away.
    QVERIFY(grid->setCurrentCell(0, PaginaCheques::Historico));
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")), 1);
    // Typed into, it is written with the next code.
    QVERIFY(grid->setCurrentCell(0, PaginaCheques::Recurso));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(ds.value(QStringLiteral("NUMCHEQUE")).toInt(), 1002);
    // Only the gross value is typed; with no taxes the net VALOR follows it, at 25,50.
    typeIn(PaginaCheques::ValorBruto, QStringLiteral("25,50"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(ds.value(QStringLiteral("VALOR")).value<Money>(), reais("25,50"));
    QVERIFY(grid->setCurrentCell(0, PaginaCheques::Historico));
    QVERIFY(!page_->inserindo());
    // The row is written with CD 2, the code after the existing cheque 1, and keeps the prefilled
    // number.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE WHERE CD = 2 AND NUMCHEQUE = 1002 "
                                  "AND VALOR = 25.50")),
             1);
}

void TstCheques::insertRefusedWithoutDate() {
    cheque(1, 1001, kDia, 1, "50,00");
    QVERIFY(open());
    // The search is by resource only, so there is no date to prefill a new row from.
    search(QDate(), 1);
    QCOMPARE(page_->tb_Cheque().recordCount(), 1);
    // appendRow returns false when the page refuses the insert. It shows the message and leaves
    // the dataset and the insert state unchanged.
    QVERIFY(!page_->grade()->appendRow());
    QCOMPARE(messages_->last(), QStringLiteral("ANTES DE INSERIR ESCOLHA A [DATA] E OU [RECURSO]"));
    QCOMPARE(page_->tb_Cheque().recordCount(), 1);
    QVERIFY(!page_->inserindo());
    // Enter in "RECURSO" is refused the same way.
    messages_->clear();
    QVERIFY(page_->grade()->setCurrentCell(0, PaginaCheques::Recurso));
    QTest::keyClick(page_->grade(), Qt::Key_Return);
    QCOMPARE(messages_->last(), QStringLiteral("ANTES DE INSERIR ESCOLHA A [DATA] E OU [RECURSO]"));
    QCOMPARE(page_->tb_Cheque().recordCount(), 1);
}

// Traces: gross 500,00 less ISS 600,00 gives −100,00, so the row is deleted when saved. Gross 0
// forces the ISS and net to 0 as well. Gross 500,00 less ISS 60,00 gives 440,00, which is saved.
void TstCheques::netValue_data() {
    QTest::addColumn<QString>("bruto");
    QTest::addColumn<QString>("iss");
    QTest::addColumn<QString>("valor");  // after Enter in "VALOR ISS"
    QTest::addColumn<QString>("issAfter");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("negative value: deleted with its message") << "500,00"
                                                              << "600,00"
                                                              << "-100,00"
                                                              << "600,00" << true;
    QTest::newRow("no gross value zeroes the values") << "0"
                                                      << "600,00"
                                                      << "0"
                                                      << "0" << false;
    QTest::newRow("gross less tax") << "500,00"
                                    << "60,00"
                                    << "440,00"
                                    << "60,00" << false;
}

void TstCheques::reviewedEdges() {
    cheque(1, 1001, kDia, 1, "50,00", {{"DESCRICAO", QStringLiteral("ALUGUEL")}});
    QVERIFY(open());
    search(kDia, 1);
    kit::EditGrid* grid = page_->grade();
    kit::DataSet& ds = page_->tb_Cheque();
    // A gross value left with Tab (not Enter) still sets the net value that is written.
    QVERIFY(grid->setCurrentCell(0, PaginaCheques::ValorBruto));
    typeIn(PaginaCheques::ValorBruto, QStringLiteral("80,00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(page_->gravaLinha());
    QCOMPARE(db_->value(QStringLiteral("SELECT VALOR FROM CHEQUE WHERE CD = 1")).value<Money>(),
             reais("80,00"));
    // "Lançar este cheque" on a new row nothing was typed into launches nothing (the
    // row goes away), never the cheque beside it.
    QVERIFY(grid->setCurrentCell(0, PaginaCheques::Recurso));
    QTest::keyClick(grid, Qt::Key_Return);
    // The Return leaves a fresh, untouched row current, which is the case checked below.
    QVERIFY(page_->inserindo());
    page_->LancarEsteCheque();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")), 1);
    // The untouched row is cancelled instead of launched, and cheque 1 is neither launched nor
    // removed.
    QCOMPARE(ds.recordCount(), 1);
}

void TstCheques::calendarSearches() {
    // A day chosen in the date box's calendar lists the cheques from it at once.
    cheque(1, 1001, kDia, 1, "50,00");
    QVERIFY(open());
    auto* date = page_->findChild<kit::DateEdit*>(QStringLiteral("edit_DataCheque"));
    QVERIFY(date);
    // showCalendar returns the popup; emitting activated stands for choosing the day, and the
    // search runs with the resource box still empty.
    auto* calendar = qobject_cast<QCalendarWidget*>(date->showCalendar());
    emit calendar->activated(kDia);
    QVERIFY(page_->tb_Cheque().isActive());
    QCOMPARE(page_->tb_Cheque().recordCount(), 1);
}

void TstCheques::netValue() {
    QFETCH(QString, bruto);
    QFETCH(QString, iss);
    QFETCH(QString, valor);
    QFETCH(QString, issAfter);
    QFETCH(bool, deleted);
    cheque(1, 1001, kDia, 1, "1,00", {{"DESCRICAO", QStringLiteral("ALUGUEL")}});
    QVERIFY(open());
    search(kDia, 1);
    kit::EditGrid* grid = page_->grade();
    kit::DataSet& ds = page_->tb_Cheque();
    // The cheque is saved with a 1,00 gross and a description, so only the values typed here
    // change it.
    QVERIFY(grid->setCurrentCell(0, PaginaCheques::ValorBruto));
    typeIn(PaginaCheques::ValorBruto, bruto);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return after the gross value moves straight to VALOR ISS, the next column.
    QCOMPARE(grid->currentIndex().column(), int(PaginaCheques::ValorIss));
    typeIn(PaginaCheques::ValorIss, iss);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The net value and ISS are checked in the dataset after Return and before the row is posted.
    QCOMPARE(ds.value(QStringLiteral("VALOR")).value<Money>(), *Money::parse(valor));
    QCOMPARE(ds.value(QStringLiteral("ISS")).value<Money>(), *Money::parse(issAfter));
    // gravaLinha returns true in all three rows, including the one whose posting deletes the
    // cheque.
    QVERIFY(page_->gravaLinha());
    if (deleted) {
        QCOMPARE(
            messages_->last(),
            QStringLiteral("O valor do cheque não pode ser NEGATIVO, este cheque será APAGADO!"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")), 0);
        QCOMPARE(ds.recordCount(), 0);
    } else {
        QCOMPARE(db_->value(QStringLiteral("SELECT VALOR FROM CHEQUE WHERE CD = 1")).value<Money>(),
                 *Money::parse(valor));
    }
}

void TstCheques::totals() {
    // Trace for resource 1: 100,00 + 1.000,50 + 20,00 = 1.120,50 over 3 cheques, of which the
    // printed ones make 120,00 over 2. Cheque 4 is on resource 2 and is never counted.
    cheque(1, 1, kDia, 1, "100,00", {{"IMPRESSO", QStringLiteral("S")}});
    cheque(2, 2, kDia, 1, "1.000,50");
    cheque(3, 3, kDia, 1, "20,00", {{"IMPRESSO", QStringLiteral("S")}});
    cheque(4, 4, kDia, 2, "7,00");
    QVERIFY(open());
    search(kDia, 1);
    QCOMPARE(page_->total().quantidade, 3);
    QCOMPARE(page_->impresso().quantidade, 2);
    auto label = [this](const char* n) {
        return page_->findChild<QLabel*>(QLatin1String(n))->text();
    };
    QCOMPARE(label("lbl_TotalQuantidade"), QStringLiteral("3"));
    QCOMPARE(label("lbl_TotalValor"), QStringLiteral("R$ 1.120,50"));
    QCOMPARE(label("lbl_ImpressoQuantidade"), QStringLiteral("2"));
    QCOMPARE(label("lbl_ImpressoValor"), QStringLiteral("R$ 120,00"));
    // "Totalizar" recounts only with both boxes given.
    db_->execute(QStringLiteral("UPDATE CHEQUE SET VALOR = 1 WHERE CD = 2"));
    // The refresh reloads the changed VALOR into the dataset, but the labels keep their old totals
    // until Totalizar recounts them.
    page_->tb_Cheque().refresh();
    page_->recursoBox()->setValue(QVariant());
    page_->findChild<QPushButton*>(QStringLiteral("Bt_Totalizar"))->click();
    // With the resource box empty the click leaves the labels as they were.
    QCOMPARE(label("lbl_TotalValor"), QStringLiteral("R$ 1.120,50"));
    page_->recursoBox()->setValue(1);
    page_->findChild<QPushButton*>(QStringLiteral("Bt_Totalizar"))->click();
    // With both boxes given the recount uses the new value: 100,00 + 1,00 + 20,00 = 121,00.
    QCOMPARE(label("lbl_TotalValor"), QStringLiteral("R$ 121,00"));
}

// The cheque carries ISS 10,00, so its net value is the gross less 10,00. Invoice 2 has a balance
// of 300,00, and the test compares the gross, not the net, against it: 300,00 passes and 300,01 is
// refused. Without an invoice the balance counts as 0,0, so only a zero gross launches. Each
// refusal message comes in a batch form and a single-cheque form.
void TstCheques::launch_data() {
    QTest::addColumn<QString>("bruto");
    QTest::addColumn<QVariant>("cdnotas");
    QTest::addColumn<QString>("numnota");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("alone");  // "Lançar este cheque", else "Lançar Marcados"
    QTest::addColumn<bool>("launched");
    QTest::addColumn<QString>("message");
    QTest::newRow("marked, gross equal to the balance")
        << "300,00" << QVariant(2) << "502" << true << false << true << "";
    QTest::newRow("gross above the balance")
        << "300,01" << QVariant(2) << "502" << true << false << false
        << "O Valor do Cheque nº 1234 Não Pode exceder o saldo de  R$300,0 que é o valor  a "
           "pagar da nota";
    QTest::newRow("alone, gross above the balance")
        << "300,01" << QVariant(2) << "502" << true << true << false
        << "O Valor do Cheque nº 1234 Não Pode exceder o saldo de  R$300,0 que é o valor  a "
           "pagar da nota";
    QTest::newRow("unmarked: ignored by the batch")
        << "300,00" << QVariant(2) << "502" << false << false << false << "";
    QTest::newRow("unmarked: launched alone")
        << "300,00" << QVariant(2) << "502" << false << true << true << "";
    QTest::newRow("invoice without balance")
        << "50,00" << QVariant() << "5678" << true << false << false
        << "O cheque 1234 não pode ser lançado porque a nota/contrato 5678 Não EXISTE ou já foi "
           "PAGA! ";
    QTest::newRow("alone, invoice without balance")
        << "50,00" << QVariant() << "5678" << true << true << false
        << "Esta Nota Já foi PAGA ou não EXISTE";
    QTest::newRow("no invoice, no gross value")
        << "0" << QVariant() << "" << true << false << true << "";
    QTest::newRow("no invoice, gross value")
        << "10,00" << QVariant() << "" << true << false << false
        << "O Valor do Cheque nº 1234 Não Pode exceder o saldo de  R$0,0 que é o valor  a pagar "
           "da nota";
}

void TstCheques::launch() {
    QFETCH(QString, bruto);
    QFETCH(QVariant, cdnotas);
    QFETCH(QString, numnota);
    QFETCH(bool, marked);
    QFETCH(bool, alone);
    QFETCH(bool, launched);
    QFETCH(QString, message);
    // Marking every invoice as scheduled lets the checks below see which mark a launch clears:
    // only that of the invoice launched against.
    db_->execute(QStringLiteral("UPDATE NOTA SET AGENDADA = 'S'"));
    const Money b = *Money::parse(bruto);
    cheque(7, 1234, kDia, 1, "0",
           {{"VALORBRUTO", QVariant::fromValue(b)},
            {"VALOR", QVariant::fromValue(b - reais("10,00"))},
            {"ISS", QVariant::fromValue(reais("10,00"))},
            {"DTVENC", kDia.addDays(5)},
            {"CDNOTAS", cdnotas},
            {"CDEMPENHO", cdnotas.isNull() ? QVariant() : QVariant(2)},
            {"NUMNOTA", numnota.isEmpty() ? QVariant() : QVariant(numnota)},
            {"CDATIVIDADE", 1},
            {"CDFORNECEDOR", 1},
            {"DESCRICAO", QStringLiteral("MATERIAL DE LIMPEZA")},
            {"ACAO", marked ? QStringLiteral("S") : QStringLiteral("N")}});
    QVERIFY(open());
    search(kDia, 1);
    messages_->clear();
    if (alone)
        page_->LancarEsteCheque();
    else
        page_->LancarMarcados();
    // A batch first asks for confirmation, so only a second message is its outcome. A launch of
    // one cheque has its outcome as its last message.
    const QString seen = alone ? messages_->last()
                               : (messages_->messages.size() > 1 ? messages_->last() : QString());
    if (!alone)
        QCOMPARE(messages_->messages.front().text,
                 QStringLiteral("Deseja lançar os Cheques Marcados ?"));
    QCOMPARE(seen, message);
    // A launched cheque leaves the table and the dataset, and gains exactly one entry and one
    // user-history row.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")), launched ? 0 : 1);
    QCOMPARE(page_->tb_Cheque().recordCount(), launched ? 0 : 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), launched ? 1 : 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), launched ? 1 : 0);
    QCOMPARE(QApplication::focusWidget(), page_->grade());
    if (!launched) {
        // Any failed case leaves both invoices still marked.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE AGENDADA = 'S'")), 2);
        return;
    }
    // A separate dataset on the test connection reads the single entry; its first row is current
    // once it is open.
    kit::DataSet e(db_.get());
    e.setSql(QStringLiteral("SELECT * FROM LANCAMENTO"));
    e.open();
    const QVariant cd = e.value(QStringLiteral("CDLANCAMENTO"));
    QCOMPARE(e.value(QStringLiteral("NUMCHEQUE")).toInt(), 1234);
    QCOMPARE(e.value(QStringLiteral("DATA")).toDate(), kDia);  // not the due date
    // The cheque's description is carried into the entry's OBS, and the entry's own DESCRICAO
    // stays null.
    QCOMPARE(e.value(QStringLiteral("OBS")).toString(), QStringLiteral("MATERIAL DE LIMPEZA"));
    QVERIFY(e.isNull(QStringLiteral("DESCRICAO")));
    QCOMPARE(e.value(QStringLiteral("TIPO")).toString(), QStringLiteral("D"));
    QCOMPARE(e.value(QStringLiteral("LANCADO")).toString(), QStringLiteral("N"));
    QCOMPARE(e.value(QStringLiteral("CDUSUARIO")).toInt(), 1);
    QCOMPARE(e.value(QStringLiteral("CDRECURSO")).toInt(), 1);
    QCOMPARE(e.value(QStringLiteral("CDATIVIDADE")).toInt(), 1);
    QCOMPARE(e.value(QStringLiteral("CDFORNECEDOR")).toInt(), 1);
    QCOMPARE(e.value(QStringLiteral("VALORBRUTO")).value<Money>(), b);
    QCOMPARE(e.value(QStringLiteral("VALOR")).value<Money>(), b - reais("10,00"));
    QCOMPARE(e.value(QStringLiteral("ISS")).value<Money>(), reais("10,00"));
    QCOMPARE(e.isNull(QStringLiteral("CDNOTAS")), cdnotas.isNull());
    // The history row is type 'L' and points at the entry just created through CDLANC.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO WHERE TIPO = 'L' AND "
                                  "CDLANC = ") +
                   cd.toString()),
             1);
    if (!cdnotas.isNull()) {
        QCOMPARE(db_->value(QStringLiteral("SELECT AGENDADA FROM NOTA WHERE CDNOTAS = 2")),
                 QVariant(QStringLiteral("N")));
        QCOMPARE(db_->value(QStringLiteral("SELECT AGENDADA FROM NOTA WHERE CDNOTAS = 1")),
                 QVariant(QStringLiteral("S")));
    }
}

void TstCheques::failedLaunchLeavesEverything() {
    db_->execute(QStringLiteral("UPDATE NOTA SET AGENDADA = 'S'"));
    cheque(1, 1, kDia, 1, "100,00", {{"CDNOTAS", 1}, {"NUMNOTA", QStringLiteral("501")}});
    cheque(2, 2, kDia, 1, "300,00", {{"CDNOTAS", 2}, {"NUMNOTA", QStringLiteral("502")}});
    QVERIFY(open());
    search(kDia, 1);
    // The database refuses the entries: no such user.
    main_->contexto().usuario.codigo = 999;
    messages_->clear();
    page_->LancarMarcados();
    // The batch is all or nothing: nothing is written, both cheques stay, both invoices keep their
    // mark, and invoice 2 keeps its 300,00 balance.
    QVERIFY(messages_->last().startsWith(QStringLiteral("Nenhum cheque foi lançado")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")), 2);
    QCOMPARE(page_->tb_Cheque().recordCount(), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE AGENDADA = 'S'")), 2);
    QCOMPARE(db_->value(QStringLiteral("SELECT SALDO FROM NOTA WHERE CDNOTAS = 2")).value<Money>(),
             reais("300,00"));
    // With a known user the same launch goes through.
    main_->contexto().usuario.codigo = 1;
    // The same two marked cheques launch now; the 300,00 one on invoice 2 equals its balance,
    // which passes.
    page_->LancarMarcados();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 2);
}

void TstCheques::launchedOnAnotherWorkstation() {
    cheque(1, 1234, kDia, 1, "0");
    cheque(2, 1235, kDia, 1, "0");
    QVERIFY(open());
    search(kDia, 1);
    // Another workstation launches cheque 1234 in the meantime.
    auto other = t_->database();
    other->write([](fb::Transaction& tr) {
        fb::Statement d(tr, QStringLiteral("DELETE FROM CHEQUE WHERE CD = 1"));
        d.execute();
        fb::Statement i(tr, QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, NUMCHEQUE, "
                                           "CDRECURSO, VALOR) VALUES (900, 1234, 1, 0)"));
        i.execute();
    });
    messages_->clear();
    // first() makes cheque 1 current, since a single launch acts on the current row.
    page_->tb_Cheque().first();
    page_->LancarEsteCheque();
    QCOMPARE(messages_->last(), QStringLiteral("Este Cheque Já foi Lançado"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE NUMCHEQUE = 1234")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 0);
    // The cheque found already launched is dropped from the list, leaving cheque 2.
    QCOMPARE(cds(), QStringLiteral("2"));
    // A batch launches what is still there and names what is not.
    other->execute(QStringLiteral("UPDATE CHEQUE SET VALORBRUTO = 5, VALOR = 5 WHERE CD = 2"));
    messages_->clear();
    page_->LancarMarcados();
    QCOMPARE(messages_->last(),
             QStringLiteral("O cheque 1235 foi alterado em outra estação e não foi lançado. "
                            "Confira-o e lance-o novamente."));
    // The batch adds no entry; the only one is the entry the other connection wrote.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 1);
    // After the refusal the dataset shows the values the other connection wrote.
    QCOMPARE(page_->tb_Cheque().value(QStringLiteral("VALOR")).value<Money>(), reais("5,00"));
}

void TstCheques::deletedOnAnotherWorkstation() {
    cheque(1, 1234, kDia, 1, "10,00");
    QVERIFY(open());
    search(kDia, 1);
    // The row is removed behind the page's back before it is edited here.
    t_->database()->execute(QStringLiteral("DELETE FROM CHEQUE WHERE CD = 1"));
    kit::EditGrid* grid = page_->grade();
    QVERIFY(grid->setCurrentCell(0, PaginaCheques::Historico));
    typeIn(PaginaCheques::Historico, QStringLiteral("aluguel"));
    messages_->clear();
    QVERIFY(grid->commitEditor());
    // Posting still returns true; the page reports the conflict and drops the row from the
    // dataset.
    QVERIFY(page_->gravaLinha());
    QVERIFY(messages_->last().startsWith(
        QStringLiteral("Este cheque foi alterado ou apagado em outra estação")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")), 0);
    QCOMPARE(page_->tb_Cheque().recordCount(), 0);
}

void TstCheques::deleting() {
    cheque(1, 1, kDia, 1, "10,00");
    // Cheque 2 is unmarked, so the batch delete has to leave it alone.
    cheque(2, 2, kDia, 1, "20,00", {{"ACAO", QStringLiteral("N")}});
    cheque(3, 3, kDia, 1, "30,00", {{"CDNOTAS", 2}, {"NUMNOTA", QStringLiteral("502")}});
    db_->execute(QStringLiteral("UPDATE NOTA SET AGENDADA = 'S'"));
    QVERIFY(open());
    search(kDia, 1);
    // The queued no answers only the first question; the next call falls back to the default yes.
    messages_->answer(false);
    page_->ApagarMarcados();
    QCOMPARE(messages_->last(), QStringLiteral("Deseja Apagar os Cheques marcados ?"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")), 3);
    page_->ApagarMarcados();
    QCOMPARE(cds(), QStringLiteral("2"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")), 1);
    QCOMPARE(page_->total().quantidade, 1);
    // The invoice keeps its mark.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE AGENDADA = 'S'")), 2);
    page_->ApagarEsteCheque();
    QCOMPARE(messages_->last(), QStringLiteral("Deseja Apagar este Cheque ?"));
    // The question is flagged to default to no, while the recorded default answer of yes still
    // deletes the cheque.
    QVERIFY(messages_->messages.back().defaultNo);  // Enter keeps the cheque
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE")), 0);
    QCOMPARE(QApplication::focusWidget(), page_->grade());
}

void TstCheques::contextMenu() {
    cheque(1, 1, kDia, 1, "10,00");
    QVERIFY(open());
    // The menu is rebuilt on each call, so each comparison reflects the current row and dataset
    // state.
    const auto shown = [this] {
        QMenu menu;
        page_->montaMenu(menu);
        QStringList out;
        for (QAction* a : menu.actions())
            out << (a->isSeparator()
                        ? QStringLiteral("-")
                        : a->text() + (a->isEnabled() ? QString() : QStringLiteral("*")));
        return out.join(QLatin1Char('|'));
    };
    // The items of the current cheque follow the row; "*" marks a disabled one.
    const QString prints = QStringLiteral(
        "Imprimir este Cheque - (BRADESCO) |Imprimir este Cheque - (BANCO BRASIL)              "
        "|Imprimir este Cheque - ( CEF) |-|Imprimir Verso|Imprimir Cópia |Imprimir Recibo|-|");
    // The replacements append "*" to the three bank print items and the copy item, whose texts end
    // in a space, and then to the back-side and receipt items.
    QString disabled = prints;
    disabled.replace(QStringLiteral(" |"), QStringLiteral(" *|"))
        .replace(QStringLiteral("Verso|"), QStringLiteral("Verso*|"))
        .replace(QStringLiteral("Recibo|"), QStringLiteral("Recibo*|"));
    const QString quick =
        QStringLiteral("|-|Cadastrar Fornecedor (Nominal)|Cadastrar Atividade|Cadastrar Empenho");
    // Before the first search.
    QCOMPARE(
        shown(),
        disabled + QStringLiteral("Apagar este cheque           *|Lançar este cheque*") + quick);
    search(kDia, 1);
    QCOMPARE(shown(),
             prints + QStringLiteral("Apagar este cheque           |Lançar este cheque") + quick);
    // Once the row is launched, only "Lançar este cheque" turns disabled.
    db_->execute(QStringLiteral("UPDATE CHEQUE SET LANCADO = 'S'"));
    page_->tb_Cheque().refresh();
    QCOMPARE(shown(),
             prints + QStringLiteral("Apagar este cheque           |Lançar este cheque*") + quick);
}

// Space in a lookup column opens a picker. The typed text filters the picker's list; Bt_OK writes
// the chosen code and the grid shows its name, while Bt_Remover clears the field. In the resource
// row, "98" finds resource 2 by its account.
void TstCheques::pickersFromSpace_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("shown");
    QTest::newRow("supplier OK") << int(PaginaCheques::Nominal) << "san"
                                 << "Bt_OK"
                                 << "CDFORNECEDOR" << QVariant(2) << "SANTOS LTDA";
    QTest::newRow("supplier Remover") << int(PaginaCheques::Nominal) << "san"
                                      << "Bt_Remover"
                                      << "CDFORNECEDOR" << QVariant() << "";
    QTest::newRow("activity OK") << int(PaginaCheques::Atividade) << "com"
                                 << "Bt_OK"
                                 << "CDATIVIDADE" << QVariant(2) << "COMBUSTIVEL";
    QTest::newRow("resource by account") << int(PaginaCheques::Recurso) << "98"
                                         << "Bt_OK"
                                         << "CDRECURSO" << QVariant(2) << "FUNDEB";
}

void TstCheques::pickersFromSpace() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QVariant, written);
    QFETCH(QString, shown);
    db_->execute(
        QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME) VALUES (2, 'COMBUSTIVEL')"));
    db_->execute(
        QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME) VALUES (2, 'SANTOS LTDA')"));
    // The cheque starts with code 1 in each lookup field, so picking code 2 or clearing is an
    // actual change.
    cheque(1, 1, kDia, 1, "10,00", {{"CDFORNECEDOR", 1}, {"CDATIVIDADE", 1}});
    QVERIFY(open());
    // The screen's lists are refreshed so that the pickers offer the rows inserted above.
    for (const char* l : {"tb_AtividadeL", "tb_FornecedorL", "tb_RecursoEscolhe"})
        screen_->lista(QLatin1String(l)).refresh();
    search(kDia, 1);
    bool asked = false;
    // The hook receives the picker dialog and drives it as the operator would; asked proves that
    // Space opened it.
    page_->pickerHook = [&](TFrmEscolhe& d) {
        asked = true;
        QTest::keyClicks(d.searchBox(), typed);
        d.findChild<QPushButton*>(button)->click();
    };
    kit::EditGrid* grid = page_->grade();
    QVERIFY(grid->setCurrentCell(0, column));
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(asked);
    QCOMPARE(QApplication::focusWidget(), grid);
    kit::DataSet& ds = page_->tb_Cheque();
    // Picking leaves the row in edit; gravaLinha below is what writes it.
    QVERIFY(ds.isEditing());
    QCOMPARE(ds.isNull(field), written.isNull());
    QCOMPARE(ds.value(field).toInt(), written.toInt());
    QCOMPARE(grid->model()->index(0, column).data().toString(), shown);
    QVERIFY(page_->gravaLinha());
    QCOMPARE(db_->value(QStringLiteral("SELECT %1 FROM CHEQUE").arg(field)).toInt(),
             written.toInt());
}

void TstCheques::pageControls() {
    QVERIFY(open());
    // The focus is on a control of the page shown.
    QWidget* focus = QApplication::focusWidget();
    // On opening, focus lands on a visible, enabled control inside the cheque page.
    QVERIFY(focus && focus->isVisible() && focus->isEnabled() && page_->isAncestorOf(focus));
    QCOMPARE(page_->dataBox()->accessibleName(), QStringLiteral("DATA"));
    QCOMPARE(page_->recursoBox()->accessibleName(), QStringLiteral("RECURSO"));
    QStringList titles;
    for (int c = 0; c < page_->grade()->model()->columnCount(); ++c)
        titles
            << page_->grade()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles.join(QLatin1Char('|')),
             QStringLiteral("MARCAR|Nº NOTA/CONTR|VALOR BRUTO|VALOR ISS|VALOR IRPF|VALOR "
                            "CHEQUE|Nº CHQ|NOMINAL|ATIVIDADE|RECURSO|DT VENC|IMPRESSO|DT "
                            "LANÇAMENTO|HISTÓRICO|N. CONTA"));
    QVERIFY(page_->grade()->toolTip().contains(
        QStringLiteral(" O CHEQUE SÓ É BAIXADO QUANDO FOR LANÇADO ")));
    QStringList buttons;
    for (const char* n :
         {"Bt_Bradesco", "Bt_Brasil", "Bt_CEF", "Bt_ImprimirCopia", "Bt_LancarMarcados",
          "Bt_ApagarMarcados", "Bt_ImprimirRecibo", "Bt_ChequesImpressos", "Bt_AjusteImpressao"}) {
        auto* b = page_->findChild<QPushButton*>(QLatin1String(n));
        // A "*" would mark a disabled button; the expected string has none, so all nine start
        // enabled.
        buttons << b->text() + (b->isEnabled() ? QString() : QStringLiteral("*"));
    }
    QCOMPARE(buttons.join(QLatin1Char('|')),
             QStringLiteral("Banco Bradesco|Banco Brasil|Banco CEF|Imprimir Cópia|Lançar "
                            "Marcados|Apagar Marcados|Imprimir Recibo|Cheques Impressos|Ajuste de "
                            "Impressão"));
    // Choosing a resource on the entry page does not ask to insert while a cheque row
    // is being inserted.
    cheque(1, 1, kDia, 1, "10,00");
    search(kDia, 1);
    QVERIFY(page_->grade()->appendRow());
    QVERIFY(page_->inserindo());
    messages_->clear();
    // The screen's own resource box and escolheRecurso are used here, not the page's; while a
    // cheque row is being inserted they must raise no message.
    screen_->recursoBox()->setValue(1);
    screen_->escolheRecurso();
    QVERIFY(messages_->messages.empty());
}

void TstCheques::badInput() {
    cheque(1, 1001, kDia, 1, "1,00", {{"DESCRICAO", QStringLiteral("ALUGUEL")}});
    QVERIFY(open());
    search(kDia, 1);
    kit::EditGrid* grid = page_->grade();
    kit::DataSet& ds = page_->tb_Cheque();
    // Letters never reach a cheque number.
    typeIn(PaginaCheques::NumCheque, QStringLiteral("12a3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(ds.value(QStringLiteral("NUMCHEQUE")).toInt(), 123);
    // An amount that cannot be read is said so, and the typing stays in the cell.
    messages_->clear();
    // Dot decimals with comma thousands do not parse in this format. The value is refused with a
    // message, and the editor stays open on the same cell.
    typeIn(PaginaCheques::ValorBruto, QStringLiteral("1,234.56"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!messages_->messages.empty());
    QVERIFY(grid->currentEditor());
    QCOMPARE(grid->currentIndex().column(), int(PaginaCheques::ValorBruto));
    // The refused text leaves the stored gross value at 1,00.
    QCOMPARE(ds.value(QStringLiteral("VALORBRUTO")).value<Money>(), reais("1,00"));
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(box);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1.234,56"));
    QTest::keyClick(box, Qt::Key_Return);
    // The format that does parse is accepted, and the net value follows, since there are no taxes.
    QCOMPARE(ds.value(QStringLiteral("VALORBRUTO")).value<Money>(), reais("1234,56"));
    QCOMPARE(ds.value(QStringLiteral("VALOR")).value<Money>(), reais("1234,56"));
    QVERIFY(page_->gravaLinha());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE WHERE NUMCHEQUE = 123 AND VALOR = "
                                  "1234.56")),
             1);
}

void TstCheques::leavingTheGridPostsTheRow() {
    // No cheques exist, so the appended row is written with CD 1.
    QVERIFY(open());
    search(kDia, 1);
    kit::EditGrid* grid = page_->grade();
    QVERIFY(grid->appendRow());
    typeIn(PaginaCheques::Historico, QStringLiteral("tarifa"));
    // Moving focus out of the grid posts the row being typed, with no Return pressed.
    page_->dataBox()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), page_->dataBox());
    QVERIFY(!page_->tb_Cheque().isEditing());
    QCOMPARE(db_->value(QStringLiteral("SELECT DESCRICAO FROM CHEQUE WHERE CD = 1")),
             QVariant(QStringLiteral("TARIFA")));
    // Values typed without Enter: the cheque is kept, with its net value right.
    QVERIFY(open());
    search(kDia, 1);
    QVERIFY(page_->grade()->appendRow());
    typeIn(PaginaCheques::ValorBruto, QStringLiteral("250"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The ISS is left uncommitted in its editor; closing the window below must still use it, and
    // the net value becomes 250 − 10 = 240,00.
    typeIn(PaginaCheques::ValorIss, QStringLiteral("10"));  // still in the cell
    for (QMdiSubWindow* s : main_->mdiArea()->subWindowList()) s->close();
    QCOMPARE(db_->value(QStringLiteral("SELECT VALOR FROM CHEQUE WHERE VALORBRUTO = 250"))
                 .value<Money>(),
             reais("240,00"));
}

void TstCheques::closingKeepsTheRowBeingTyped() {
    QVERIFY(open());
    search(kDia, 1);
    QVERIFY(page_->grade()->appendRow());
    typeIn(PaginaCheques::Historico, QStringLiteral("tarifa"));  // still in the cell
    // Closing with the editor open writes the row with what was typed.
    for (QMdiSubWindow* s : main_->mdiArea()->subWindowList()) s->close();
    QCOMPARE(db_->value(QStringLiteral("SELECT DESCRICAO FROM CHEQUE WHERE CD = 1")),
             QVariant(QStringLiteral("TARIFA")));
}

void TstCheques::launchedAtTheSameTime() {
    cheque(1, 1234, kDia, 1, "0");
    QVERIFY(open());
    search(kDia, 1);
    // Another workstation is launching the same cheque: its transaction holds the row
    // and commits while this one waits for it.
    std::atomic<bool> holding{false};
    // The thread uses its own connection and transaction, so the cheque row stays locked until its
    // commit, about 700 ms after holding is set.
    std::thread other([&] {
        try {
            fb::Connection c(t_->params());
            fb::Transaction tr(c);
            {
                fb::Statement d(tr, QStringLiteral("DELETE FROM CHEQUE WHERE CD = 1"));
                d.execute();
                fb::Statement i(tr, QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, "
                                                   "NUMCHEQUE, CDRECURSO, VALOR) VALUES (900, "
                                                   "1234, 1, 0)"));
                i.execute();
            }
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            tr.commit();
        } catch (...) {
            // The flag is set on failure too, so the wait below ends; the checks after join then
            // fail instead of hanging.
            holding = true;
        }
    });
    // Launching only after the other transaction holds the row is what makes this launch meet the
    // lock and wait.
    QTRY_VERIFY(holding.load());
    messages_->clear();
    page_->LancarEsteCheque();
    // join makes sure the other commit has finished before the tables are counted.
    other.join();
    QCOMPARE(messages_->last(), QStringLiteral("Este Cheque Já foi Lançado"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 0);
    // This launch writes no entry and no history, and the cheque leaves the list.
    QCOMPARE(page_->tb_Cheque().recordCount(), 0);
}

void TstCheques::keyboardOnly() {
    cheque(1, 1001, kDia, 1, "50,00");
    QVERIFY(open());
    // Keys go to the focused widget, which needs the main window to be active.
    QVERIFY(QTest::qWaitForWindowActive(main_));
    auto focus = [] { return QApplication::focusWidget(); };
    auto key = [&](Qt::Key k) { QTest::keyClick(focus(), k); };
    auto type = [&](const QString& text) {
        // Each character is sent as one key click through toLatin1, so only Latin-1 text can be
        // typed this way.
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
    };
    page_->dataBox()->setFocus();
    QCOMPARE(focus(), page_->dataBox());
    // Typing starts at the first position, so the digits fill the day, month and year in order.
    page_->dataBox()->home(false);
    type(QStringLiteral("10032026"));
    key(Qt::Key_Return);
    QVERIFY(page_->recursoBox()->isAncestorOf(focus()));
    // Typing "mov" in the resource box and pressing Return picks the resource and runs the search;
    // that lists cheque 1 and focuses the grid.
    type(QStringLiteral("mov"));
    key(Qt::Key_Return);
    QCOMPARE(cds(), QStringLiteral("1"));
    QCOMPARE(focus(), page_->grade());
    // Down on the last row starts the next cheque; Enter walks the columns.
    key(Qt::Key_Down);
    kit::DataSet& ds = page_->tb_Cheque();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.value(QStringLiteral("NUMCHEQUE")).toInt(), 1002);
    QVERIFY(page_->grade()->setCurrentCell(1, PaginaCheques::ValorBruto));
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    QCOMPARE(ds.value(QStringLiteral("VALOR")).value<Money>(), reais("100,00"));
    QCOMPARE(page_->grade()->currentIndex().column(), int(PaginaCheques::ValorIss));
    QVERIFY(page_->grade()->setCurrentCell(1, PaginaCheques::Historico));
    type(QStringLiteral("agua"));
    key(Qt::Key_Return);
    // Return after the history moves on to the last column, the account.
    QCOMPARE(page_->grade()->currentIndex().column(), int(PaginaCheques::Conta));
    // Up leaves the new row, which posts it; the query then finds it with its history in upper
    // case and its net value of 100.
    key(Qt::Key_Up);
    QCOMPARE(focus(), page_->grade());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUE WHERE NUMCHEQUE = 1002 AND "
                                  "DESCRICAO = 'AGUA' AND VALOR = 100")),
             1);
}

void TstCheques::oneInvoiceNotOverdrawn() {
    // Two marked cheques of one invoice with a balance of 300,00: each passes the test
    // against the balance as read, but only the first is covered once it is launched.
    for (int i : {1, 2})
        cheque(i, 1000 + i, kDia, 1, "200,00",
               {{"CDNOTAS", 2}, {"CDEMPENHO", 2}, {"NUMNOTA", QStringLiteral("502")}});
    QVERIFY(open());
    search(kDia, 1);
    messages_->clear();
    page_->LancarMarcados();
    QCOMPARE(messages_->last(), QStringLiteral("O Valor do Cheque nº 1002 Não Pode exceder o "
                                               "saldo de  R$100,0 que é o valor  a pagar da nota"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE NUMCHEQUE = 1001")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO")), 1);
    // Only the refused cheque stays on the list.
    QCOMPARE(cds(), QStringLiteral("2"));
    QCOMPARE(db_->value(QStringLiteral("SELECT SALDO FROM NOTA WHERE CDNOTAS = 2")).value<Money>(),
             reais("100,00"));
}

int main(int argc, char** argv) {
    // The application object is built before the test object. qExec runs each slot between init
    // and cleanup, once per data row.
    TesourariaApplication app(argc, argv);
    TstCheques test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cheques.moc"
