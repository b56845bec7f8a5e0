// Cheque and receipt printing: the layouts read from the page model (positions,
// texts, the amount lines), a face written to PDF and read back; then the cheque
// page's print commands driven offscreen against a real embedded database, with a
// printer that records every job: what is printed and marked, what is refused, the
// register of printed cheques and its voids, and the printers' adjustment.

#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "app/UPrincipal.h"
#include "app/telas.h"
#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/report/document.h"
#include "kit/report/output.h"
#include "kit/report/printservice.h"
#include "kit/ui/widgets/editgrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "printing/UAjusteCheque.h"
#include "printing/UChequesImpressos.h"
#include "printing/UImpCheque.h"
#include "printing/UImpRecibo.h"
#include "printing/UImpressaoCheques.h"
#include "screens/treasury/UCadLancamento.h"
#include "screens/treasury/UCheques.h"
#include "testdb.h"

using kit::Money;
using kit::report::Document;
using kit::report::Page;
using kit::report::PageItem;

namespace {

// The one date every default row and helper cheque is due on. The layouts expect it printed as day
// "5", month "Março" and year "2026". insertCheque also stores it as DATA, so search() with this
// date finds every row a test inserts.
const QDate kDia(2026, 3, 5);
// The company city. The face prints it as the CIDADE item, and the copy and the receipt put it
// before the written-out date, as in "<city>, 5 de Março de 2026".
const QString kCidade = QStringLiteral("SANTA RITA DO OESTE");
// The supplier name the database fixtures hold for supplier 1. Faces print it as the payee instead
// of the cheque's NOMINAL text, and the register stores it in its NOMINAL column.
const QString kFornecedor = QStringLiteral("PAPELARIA CENTRAL");

// Dereferences Money::parse's result without checking it, so callers pass only literals the parser
// accepts, written with a thousands dot and a decimal comma, such as "1.234,56".
Money reais(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// Lays the report out as a Document and keeps only page 1. The tests that need the page count,
// faces() and facePdfReadBack(), check it themselves.
Page page1(const kit::report::Report& r) {
    Document doc(r);
    return doc.page(1);
}

// Company data with the city and both signers filled in. copies() compares the signer and name
// items against these values, and it also overrides them with longer texts to test how they fit.
DadosEmpresa empresa() {
    DadosEmpresa e;
    e.nome = QStringLiteral("PREFEITURA MUNICIPAL DE SANTA RITA DO OESTE");
    e.cidade = kCidade;
    e.assinante = QStringLiteral("JOSE CARLOS PEREIRA");
    e.assinante1 = QStringLiteral("MARIA APARECIDA SOUZA");
    return e;
}

// A fully filled cheque whose net and gross amounts are equal. With the default 1.234,56 it gives
// the written-out words that copies() expects. Tests edit single fields on the returned value, so
// the helper never shares state between calls.
DadosCheque cheque(const char* valor = "1.234,56") {
    DadosCheque c;
    c.cd = 7;
    c.numCheque = 850123;
    c.dtVenc = kDia;
    c.valor = reais(valor);
    c.valorBruto = c.valor;
    c.descricao = QStringLiteral("MATERIAL DE EXPEDIENTE");
    c.nominal = QStringLiteral("PAPELARIA CENTRAL LTDA");
    c.fornecedor = kFornecedor;
    c.cpf = QStringLiteral("12.345.678/0001-90");
    c.cdRecurso = 1;
    c.recurso = QStringLiteral("MOVIMENTO");
    c.conta = QStringLiteral("1234-5");
    c.agencia = QStringLiteral("1523");
    c.digitoAgencia = QStringLiteral("7");
    c.banco = QStringLiteral("BANCO DO BRASIL");
    return c;
}

// name → text of the named items of a page.
QMap<QString, QString> named(const Page& p) {
    // Only text items with a name are kept, so pictures, lines and captions without a name drop
    // out. If two items share a name, QMap::insert keeps the later one.
    QMap<QString, QString> out;
    for (const PageItem& it : p.items)
        if (!it.name.isEmpty() && it.kind == PageItem::Kind::Text)
            out.insert(it.name, it.text);
    return out;
}

// Coordinates come out of millimetre arithmetic such as 5 + 1.5 + 122.2. Comparing them exactly
// would fail on floating-point rounding, hence the 1e-6 tolerance.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// Shows a window the page would show modally, active as the window system makes it.
void mostra(QDialog& d) {
    // The page's dialogHook hands the dialog over in place of a modal exec, so the test shows it
    // without blocking and then drives it directly.
    d.show();
    QApplication::setActiveWindow(&d);
    // If activation never comes, QVERIFY fails the test but returns only from this helper, so the
    // hook that called it keeps running.
    QVERIFY(QTest::qWaitForWindowActive(&d));
}

}  // namespace

// Layout tests build reports straight from DadosCheque and DadosEmpresa values. Page tests open
// the real screen on a per-test database and watch the recording print and message services. Qt
// Test runs each data function's rows through the slot of the same name, with init() and cleanup()
// around every row.
class TstImpressao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // The layouts.
    void amountWords_data();
    void amountWords();
    void amountLines_data();
    void amountLines();
    void faces_data();
    void faces();
    void back_data();
    void back();
    void copies();
    void receipt_data();
    void receipt();
    void facePdfReadBack();

    // The cheque page.
    void batchPrintsEachChequeOnce_data();
    void batchPrintsEachChequeOnce();
    void printerRefusesNothingMarked_data();
    void printerRefusesNothingMarked();
    void currentCheque_data();
    void currentCheque();
    void reprintAsksVoidRefuses();
    void backCopiesReceiptsChangeNothing();
    void registerScreen();
    void registerKeptByTheDatabase();
    void adjustment();
    void keyboardOnly();

    // Through a real print queue (the test command's own scheduler).
    void throughThePrintQueue();
    void queueNotTakingJobs_data();
    void queueNotTakingJobs();

private:
    PaginaCheques* open();
    void insertCheque(int cd, int num, const QVariantMap& extra = {});
    void search();
    void trigger(const char* action);
    void click(const char* button);
    QString row(int cd, const char* columns = "IMPRESSO || ACAO");
    // The print system from here on, instead of the recorder; false without a queue.
    bool realQueue();
    QStringList jobFiles() const;
    int count(const QString& sql) { return db_->value(sql).toInt(); }

    // Owns the embedded database for one page test. cleanup() resets it after db_, which is
    // obtained from it.
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    // Created by init() only for page tests, and deleted in cleanup(). It stays null in the layout
    // tests, which is why cleanup() checks it before closing sub-windows.
    TFrmPrincipal* main_ = nullptr;
    TFrmCadLancamento* screen_ = nullptr;
    PaginaCheques* page_ = nullptr;
    // The message recorder returned by recordMessages() in each init(). Tests script its answers
    // and typed replies, and read back every text shown.
    kit::RecordingMessageService* messages_ = nullptr;
    // Points into the recorder that setPrintService owns. realQueue() sets it to null when the
    // system service takes over, and cleanup() uses that null to install a fresh recorder.
    kit::report::RecordingPrintService* printer_ = nullptr;
    // Scratch folder for the PDF that facePdfReadBack writes. It is checked once in initTestCase.
    QTemporaryDir dir_;
    QString saida_;  // where the test queue leaves each job
};

void TstImpressao::initTestCase() {
    // The test command's print scheduler, before anything asks the print system.
    usePrintSchedulerForTests();
    // The output folder is read only when the environment names a test scheduler. If saida_ stays
    // empty, realQueue() returns false and both queue tests skip.
    if (!qEnvironmentVariableIsEmpty("ZEL_TEST_CUPS"))
        saida_ = qEnvironmentVariable("ZEL_TEST_CUPS_SAIDA");
    // A single recorder is installed for the run. printer_ keeps a raw pointer because ownership
    // moves into setPrintService.
    auto recorder = std::make_unique<kit::report::RecordingPrintService>();
    printer_ = recorder.get();
    kit::report::setPrintService(std::move(recorder));
    QVERIFY(dir_.isValid());
}

void TstImpressao::cleanupTestCase() {
    // Puts the system print service back once every test has run, so the recorder does not outlive
    // the test object.
    kit::report::setPrintService(std::make_unique<kit::report::SystemPrintService>());
}

void TstImpressao::init() {
    // Every test starts with no recorded jobs, a default printer named TESTE and no refusal. The
    // register rows, the adjustment lookup and the queue tests all expect the name TESTE.
    printer_->clear();
    printer_->printer = QStringLiteral("TESTE");
    printer_->refuse.clear();
    // A fresh recorder per test, so message lists and scripted answers never carry over from the
    // previous test.
    messages_ = recordMessages();
    // The test function's name decides whether a database and a main window are built. A new page
    // test whose name starts with none of these prefixes would run with db_ and main_ null.
    const QByteArray tag = QTest::currentTestFunction();
    // The layout tests need no database.
    if (!tag.startsWith("batch") && !tag.startsWith("printer") && !tag.startsWith("current") &&
        !tag.startsWith("reprint") && !tag.startsWith("backCopies") &&
        !tag.startsWith("register") && !tag.startsWith("adjustment") &&
        !tag.startsWith("keyboard") && !tag.startsWith("throughThe") && !tag.startsWith("queue"))
        return;
    // A new embedded database for each page test, so rows and register entries from one test never
    // reach the next.
    QVERIFY_DB(t_ = TestDatabase::embedded());
    t_->addFixtureRows();
    db_ = t_->database();
    // These rows give resource 1 the agency and check digit, supplier 1 its document number, and
    // the company its name, city and signers. They match cheque() and empresa(), so layouts
    // printed from the database agree with those built by the helpers.
    for (const char* sql :
         {"UPDATE RECURSO SET AGENCIA = 1523, DIGITOAGENCIA = '7' WHERE CDRECURSO = 1",
          "UPDATE FORNECEDOR SET CPFCNPJ = '12.345.678/0001-90' WHERE CDFORNECEDOR = 1",
          "INSERT INTO EMPRESA (CDEMPRESA, NOME, CIDADE, ASSINANTE, ASSINANTE1) VALUES (1, "
          "'PREFEITURA MUNICIPAL DE SANTA RITA DO OESTE', 'SANTA RITA DO OESTE', "
          "'JOSE CARLOS PEREIRA', 'MARIA APARECIDA SOUZA')"})
        QVERIFY_DB(db_->execute(QString::fromLatin1(sql)));
    // The user's code and name are set before the screens are registered. The register rows store
    // this name as USUARIO, and the void messages quote it.
    main_ = new TFrmPrincipal(*db_);
    main_->contexto().usuario.codigo = 1;
    main_->contexto().usuario.nome = QStringLiteral("ANA TESOUREIRA");
    RegistraTelas(*main_);
    main_->resize(1200, 800);
    main_->show();
    // Focus, key and mouse tests need the window exposed first, even on the offscreen platform.
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TstImpressao::cleanup() {
    // realQueue() left printer_ null. A new recorder goes in so the next test's init() can clear
    // and configure it.
    if (!printer_) {  // a test printed on the real queue
        auto recorder = std::make_unique<kit::report::RecordingPrintService>();
        printer_ = recorder.get();
        kit::report::setPrintService(std::move(recorder));
    }
    // Clears the scripted answers and replies. With defaultAnswer true, any unscripted question in
    // the next test is answered Yes.
    messages_->answers.clear();
    messages_->typed.clear();
    messages_->defaultAnswer = true;
    if (main_) {
        // Sub-windows are closed before the main window is deleted, so each screen goes through
        // its own close handling first.
        for (QMdiSubWindow* s : main_->mdiArea()->subWindowList()) s->close();
        delete main_;
    }
    main_ = nullptr;
    screen_ = nullptr;
    page_ = nullptr;
    // db_ is released before t_, which owns the database it came from.
    db_.reset();
    t_.reset();
}

PaginaCheques* TstImpressao::open() {
    // Opens the screen through its menu action, as a user would, and then fetches the instance
    // registered under the same name. Returns null if that instance is not a TFrmCadLancamento, so
    // callers wrap the call in QVERIFY.
    main_->findChild<QAction*>(QStringLiteral("Impressao_de_cheques_e_Lancamentos"))->trigger();
    screen_ = qobject_cast<TFrmCadLancamento*>(
        main_->screenInstance(QStringLiteral("Impressao_de_cheques_e_Lancamentos")));
    if (!screen_)
        return nullptr;
    // The cheque page is the screen's page 1. page_ points into the screen, and cleanup() nulls it
    // with the others.
    screen_->mostraPagina(1);
    page_ = &screen_->cheques();
    return page_;
}

// The default row takes net VALOR 935,00 from gross 1.000,00, less ISS 50,00, less IRPF 15,00. It
// is marked (ACAO S), unprinted (IMPRESSO N), on resource 1 and supplier 1, and due on kDia. Any
// column can be overridden through extra, including setting DTVENC or CDFORNECEDOR to a typed
// null.
void TstImpressao::insertCheque(int cd, int num, const QVariantMap& extra) {
    QVariantMap v{{QStringLiteral("CD"), cd},
                  {QStringLiteral("NUMCHEQUE"), num},
                  {QStringLiteral("DATA"), kDia},
                  {QStringLiteral("DTVENC"), kDia},
                  {QStringLiteral("CDRECURSO"), 1},
                  {QStringLiteral("CDFORNECEDOR"), 1},
                  {QStringLiteral("VALORBRUTO"), QVariant::fromValue(reais("1.000,00"))},
                  {QStringLiteral("ISS"), QVariant::fromValue(reais("50,00"))},
                  {QStringLiteral("IRPF"), QVariant::fromValue(reais("15,00"))},
                  {QStringLiteral("OUTROS"), QVariant::fromValue(Money())},
                  {QStringLiteral("VALOR"), QVariant::fromValue(reais("935,00"))},
                  {QStringLiteral("DESCRICAO"), QStringLiteral("MATERIAL DE EXPEDIENTE")},
                  {QStringLiteral("NOMINAL"), QStringLiteral("PAPELARIA CENTRAL LTDA")},
                  {QStringLiteral("TIPO"), QStringLiteral("D")},
                  {QStringLiteral("IMPRESSO"), QStringLiteral("N")},
                  {QStringLiteral("LANCADO"), QStringLiteral("N")},
                  {QStringLiteral("ACAO"), QStringLiteral("S")}};
    // QVariantMap::insert replaces an existing key, so each entry in extra overrides the default
    // of the same column.
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    insertRow(*db_, QStringLiteral("CHEQUE"), v);
}

void TstImpressao::search() {
    // Filters the page by kDia and resource 1, then runs the query. Tests that need other
    // resources or no resource filter set the boxes themselves instead.
    page_->dataBox()->setDate(kDia);
    page_->recursoBox()->setValue(1);
    page_->Localizar();
}

void TstImpressao::trigger(const char* action) {
    // The context menu is built afresh on each call and its action is found by object name. A
    // missing or disabled action fails the test instead of being silently skipped.
    QMenu menu;
    page_->montaMenu(menu);
    QAction* a = menu.findChild<QAction*>(QLatin1String(action));
    QVERIFY(a);
    QVERIFY(a->isEnabled());
    a->trigger();
}

void TstImpressao::click(const char* button) {
    // A missing or disabled button fails the test before any click. So a test can only press what
    // the page currently enables.
    auto* b = page_->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Reads one row's columns. By default it returns IMPRESSO followed by ACAO: "SN" means printed and
// no longer marked, "NS" means unprinted and still marked. columns is pasted into the SQL as is,
// so it must be a valid expression.
QString TstImpressao::row(int cd, const char* columns) {
    return db_
        ->value(QStringLiteral("SELECT %1 FROM CHEQUE WHERE CD = %2")
                    .arg(QString::fromLatin1(columns))
                    .arg(cd))
        .toString();
}

// ---------------------------------------------------------------- layouts

void TstImpressao::amountWords_data() {
    // A row whose words are empty takes ValorPorExtenso's own output as the expected text, after
    // checking that it has no leading "E ". The other rows give the exact words.
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("words");
    QTest::newRow("150.000,00 without the leading E") << "150.000,00"
                                                      << "CENTO E CINQUENTA MIL REAIS ";
    QTest::newRow("999.999,99 without the leading E")
        << "999.999,99"
        << "NOVECENTOS E NOVENTA E NOVE MIL E NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE "
           "CENTAVOS";
    QTest::newRow("1.500.000,00 whole") << "1.500.000,00"
                                        << "";  // as ValorPorExtenso gives it
    QTest::newRow("99.000,00 whole") << "99.000,00"
                                     << "";
}

// ValorPorExtenso puts "E " before some amounts, as with 150.000,00, and textos::extenso must drop
// exactly that prefix. The same words must then appear on the face, the batch copy and the
// receipt.
void TstImpressao::amountWords() {
    QFETCH(QString, valor);
    QFETCH(QString, words);
    const Money v = *Money::parse(valor);
    if (words.isEmpty()) {
        QVERIFY(!ValorPorExtenso(v).startsWith(QLatin1String("E ")));
        words = ValorPorExtenso(v);
    } else {
        QCOMPARE(ValorPorExtenso(v), QStringLiteral("E ") + words);
    }
    QCOMPARE(textos::extenso(v), words);
    // The face, the copy and the receipt print the same words.
    DadosCheque c = cheque();
    c.valor = v;
    const Page face = page1(TFRM_IMP(c, empresa()).QuickRep());
    const auto t = named(face);
    // Skips the face's opening parenthesis and compares at most 70 characters, the most the first
    // amount line holds. Words longer than that continue on the second line, so only their first
    // 70 characters are checked here.
    QCOMPARE(t.value(QStringLiteral("EXTENSO")).mid(1, std::min<int>(words.size(), 70)),
             words.left(70));
    const QString parenthesised = QLatin1Char('(') + words + QLatin1Char(')');
    QCOMPARE(
        named(
            page1(TFrmImpCopiaCheque(c, empresa(), TFrmImpCopiaCheque::Variante::Lote).QuickRep()))
            .value(QStringLiteral("EXTENSO")),
        parenthesised);
    QCOMPARE(named(page1(TFrmImpRecibo(c, empresa()).QuickRep())).value(QStringLiteral("EXTENSO")),
             parenthesised);
}

void TstImpressao::amountLines_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    const QString filler = textos::preenchimento();
    const auto w = [](int n) { return QString(n, QLatin1Char('A')); };
    QTest::newRow("10: closed on line 1 with 60 filler")
        << 10 << QLatin1Char('(') + w(10) + QLatin1Char(')') + filler.left(60) << QString();
    QTest::newRow("70: closed on line 1, no filler")
        << 70 << QLatin1Char('(') + w(70) + QLatin1Char(')') << QString();
    QTest::newRow("71: one character carried")
        << 71 << QLatin1Char('(') + w(70) << w(1) + QLatin1Char(')') + filler.left(69);
    QTest::newRow("90: 70 and 20 with 50 filler")
        << 90 << QLatin1Char('(') + w(70) << w(20) + QLatin1Char(')') + filler.left(50);
}

// Checks the filler's own shape first, since every expected line is built from filler.left(n).
void TstImpressao::amountLines() {
    QFETCH(int, n);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    const QString filler = textos::preenchimento();
    QCOMPARE(filler.size(), 80);
    QVERIFY(filler.startsWith(QLatin1String(" X-X-")) && filler.endsWith(QLatin1String("-X")));
    // Feeds plain runs of 'A' rather than real words, so only the length decides where the lines
    // break.
    const textos::LinhasExtenso l = textos::linhasExtenso(QString(n, QLatin1Char('A')));
    QCOMPARE(l.linha1, line1);
    QCOMPARE(l.linha2, line2);
}

// Positions are in millimetres from the inner corner of the 5 mm margin. CIDADE is given by its
// right edge, because the city ends against the day. The second row is a single model that two
// banks share.
void TstImpressao::faces_data() {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QVariantMap>("at");  // name -> top-left (the city: its right edge)
    QTest::newRow("Bradesco")
        << int(ModeloCheque::Bradesco) << QSizeF(179.4, 84.4)
        << QVariantMap{{"VALOR", QPointF(122.2, 2.1)},   {"EXTENSO", QPointF(15.1, 11.4)},
                       {"EXTENSO2", QPointF(1.6, 17.7)}, {"NOMINAL", QPointF(1.1, 24.3)},
                       {"CIDADE", QPointF(102.2, 31.0)}, {"dia", QPointF(106.6, 31.0)},
                       {"mes", QPointF(122.5, 31.0)},    {"ano", QPointF(152.9, 31.0)}};
    QTest::newRow("Banco do Brasil and CEF")
        << int(ModeloCheque::BancoBrasil) << QSizeF(172.0, 80.4)
        << QVariantMap{{"VALOR", QPointF(127.0, 2.6)},   {"EXTENSO", QPointF(23.3, 8.2)},
                       {"EXTENSO2", QPointF(3.2, 14.3)}, {"NOMINAL", QPointF(1.6, 21.2)},
                       {"CIDADE", QPointF(100.1, 28.8)}, {"dia", QPointF(103.2, 28.8)},
                       {"mes", QPointF(120.7, 29.1)},    {"ano", QPointF(152.9, 29.1)}};
}

// One face per model. The face must hold exactly its eight texts at the table's positions, keep
// within the right margin unclipped, shift as a whole by an adjustment, and stay on one page.
void TstImpressao::faces() {
    QFETCH(int, modelo);
    QFETCH(QSizeF, paper);
    QFETCH(QVariantMap, at);
    const ModeloCheque m = static_cast<ModeloCheque>(modelo);
    const TFrmImpFace face(posicoesFace(m), cheque(), empresa());
    Document doc(face.QuickRep());
    QCOMPARE(doc.pageCount(), 1);
    const Page p = doc.page(1);
    QCOMPARE(p.size, paper);
    // Only the texts reach the paper: the form's picture and covers stay off it.
    int texts = 0;
    // Each item must be a text in the one family, not bold, and at 10 pt. Only EXTENSO may shrink,
    // down to 9 pt, when its line would not fit.
    for (const PageItem& it : p.items) {
        QCOMPARE(it.kind, PageItem::Kind::Text);
        QCOMPARE(it.font.family, QStringLiteral("Arial"));
        // 10 pt; only an amount line the form cannot hold is made a little smaller.
        if (it.name == QLatin1String("EXTENSO"))
            QVERIFY(it.font.pointSize >= 9.0 && it.font.pointSize <= 10.0);
        else
            QCOMPARE(it.font.pointSize, 10.0);
        QVERIFY(!it.font.bold);
        // The right margin is the paper width less 5 mm. An empty clip means the text was shrunk
        // to fit rather than cut.
        QVERIFY2(it.rect.right() <= paper.width() - 5 + 1e-6 && it.clip.isEmpty(),
                 qPrintable(it.name));
        ++texts;
    }
    // Eight texts are counted, matching the eight names in the position table.
    QCOMPARE(texts, 8);
    for (auto it = at.begin(); it != at.end(); ++it) {
        const PageItem* item = p.named(it.key());
        QVERIFY2(item, qPrintable(it.key()));
        // The 5 mm margin is added to both coordinates. For example, the 179.4 mm model's VALOR at
        // (122.2, 2.1) is expected at (127.2, 7.1).
        const QPointF want = it.value().toPointF() + QPointF(5, 5);  // margins of 5 mm
        const double x =
            it.key() == QLatin1String("CIDADE") ? item->rect.right() : item->rect.left();
        QVERIFY2(near(x, want.x()) && near(item->rect.top(), want.y()), qPrintable(it.key()));
    }
    const auto t = named(p);
    QCOMPARE(t.value(QStringLiteral("VALOR")), QStringLiteral("1.234,56"));
    // The whole amount in words at 10 pt; the filler closing the line as far as the
    // form's edge lets it go.
    const QString linha1 = textos::linhasExtenso(ValorPorExtenso(reais("1.234,56"))).linha1;
    // The first line from linhasExtenso is the longest the face could print. The face may cut the
    // filler at the form's edge, so its text only has to be a prefix of that line that still
    // starts with the whole parenthesised amount.
    const QString extenso = t.value(QStringLiteral("EXTENSO"));
    QVERIFY2(linha1.startsWith(extenso) &&
                 extenso.startsWith(QLatin1Char('(') + ValorPorExtenso(reais("1.234,56")) +
                                    QLatin1Char(')')),
             qPrintable(extenso));
    QVERIFY(p.named(QStringLiteral("EXTENSO"))->rect.right() <= paper.width() - 5 + 1e-6);
    // The words for 1.234,56 fit the first line, so the second amount line prints empty.
    QCOMPARE(t.value(QStringLiteral("EXTENSO2")), QString());
    // The payee is the supplier's name, not the back's payee text.
    QCOMPARE(t.value(QStringLiteral("NOMINAL")), kFornecedor);
    QCOMPARE(t.value(QStringLiteral("CIDADE")), kCidade);
    // The day has no leading zero and the month is written out in Portuguese.
    QCOMPARE(t.value(QStringLiteral("dia")), QStringLiteral("5"));
    QCOMPARE(t.value(QStringLiteral("mes")), QStringLiteral("Março"));
    QCOMPARE(t.value(QStringLiteral("ano")), QStringLiteral("2026"));

    // At design time the picture covers the band behind the texts.
    const Page design =
        page1(TFrmImpFace(posicoesFace(m), cheque(), empresa(), {}, true).QuickRep());
    // With the design flag set, the picture fills the page inside the 5 mm margins, and four cover
    // items are added: 8 + 1 + 4 = 13 items in all.
    const PageItem* picture = design.named(QStringLiteral("Figura"));
    QVERIFY(picture && !picture->image.isNull());
    QCOMPARE(picture->rect, QRectF(5, 5, paper.width() - 10, paper.height() - 10));
    QCOMPARE(int(design.items.size()), 8 + 1 + 4);

    // An adjustment moves every text by as much, on the same paper and page; none
    // moves nothing.
    const Deslocamento d{1.5, -0.8};
    // Deslocamento is {right, down} in millimetres. Here every text moves 1.5 mm right and 0.8 mm
    // up, and the paper size and item count stay the same.
    const Page moved = page1(TFrmImpFace(posicoesFace(m), cheque(), empresa(), d).QuickRep());
    QCOMPARE(moved.size, paper);
    QCOMPARE(moved.items.size(), p.items.size());
    // Items are compared by index, so an adjustment must not change their order.
    for (size_t i = 0; i < p.items.size(); ++i) {
        QCOMPARE(moved.items[i].text, p.items[i].text);
        QVERIFY(near(moved.items[i].rect.left() - p.items[i].rect.left(), 1.5));
        QVERIFY(near(moved.items[i].rect.top() - p.items[i].rect.top(), -0.8));
    }
    // A {0, 0} adjustment must give exactly the rectangles of the unadjusted face.
    const Page zero = page1(TFrmImpFace(posicoesFace(m), cheque(), empresa(), {0, 0}).QuickRep());
    for (size_t i = 0; i < p.items.size(); ++i) QCOMPARE(zero.items[i].rect, p.items[i].rect);
    // The longest amounts stay on the form: smaller, never past its right edge.
    DadosCheque grande = cheque("9.999.999.999.999,99");
    const Page longa = page1(TFrmImpFace(posicoesFace(m), grande, empresa()).QuickRep());
    // A 16-digit amount tests the longest words: every item must still end inside the right margin
    // with no clip, so fitting comes from a smaller font.
    for (const PageItem& it : longa.items)
        QVERIFY2(it.rect.right() <= paper.width() - 5 + 1e-6 && it.clip.isEmpty(),
                 qPrintable(it.name));
    // Down as far as the database allows, the face still prints on one page.
    QCOMPARE(Document(TFrmImpFace(posicoesFace(m), cheque(), empresa(), {30, 30}).QuickRep())
                 .pageCount(),
             1);
}

// The back splits the cheque's NOMINAL text after 55 characters. For example, 56 characters give
// 55 on the first line and 1 on the second, and an empty text gives two empty lines.
void TstImpressao::back_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("55 characters: one line") << 55 << 55 << 0;
    QTest::newRow("56 characters: 55 and 1") << 56 << 55 << 1;
    QTest::newRow("70 characters: 55 and 15") << 70 << 55 << 15;
    QTest::newRow("empty") << 0 << 0 << 0;
}

void TstImpressao::back() {
    QFETCH(int, length);
    QFETCH(int, first);
    QFETCH(int, second);
    DadosCheque c = cheque();
    QString text;
    // Letters cycle from A to Z, so a split at the wrong point shows up as a different letter at
    // the boundary.
    for (int i = 0; i < length; ++i) text += QChar(u'A' + i % 26);
    c.nominal = text;
    const Page p = page1(TFRM_IMPVerso(c).QuickRep());
    // The back prints on 172 × 90.5 mm paper for every model.
    QCOMPARE(p.size, QSizeF(172.0, 90.5));
    const PageItem* verso = p.named(QStringLiteral("Verso"));
    const PageItem* verso1 = p.named(QStringLiteral("VERSO1"));
    // The first 55 characters go to Verso and the rest to VERSO1. For example, 70 characters give
    // 55 and 15.
    QCOMPARE(verso->text, text.left(first));
    QCOMPARE(verso1->text, text.mid(first, second));
    QCOMPARE(verso->rect.topLeft(), QPointF(5 + 11.4, 5 + 13.0));
    QCOMPARE(verso1->rect.topLeft(), QPointF(5 + 11.4, 5 + 18.3));
    QCOMPARE(verso->font.pointSize, 10.0);
}

// Both copy variants print on A4. They differ only in how they write the description and the
// agency.
void TstImpressao::copies() {
    const DadosCheque c = cheque();
    const Page lote =
        page1(TFrmImpCopiaCheque(c, empresa(), TFrmImpCopiaCheque::Variante::Lote).QuickRep());
    const Page atual =
        page1(TFrmImpCopiaCheque(c, empresa(), TFrmImpCopiaCheque::Variante::Atual).QuickRep());
    // A4 is 210 × 297 mm.
    QCOMPARE(lote.size, QSizeF(210, 297));
    auto t = named(lote);
    // The batch variant keeps the description in mixed case and prints the agency without its
    // check digit.
    QCOMPARE(t.value(QStringLiteral("Descricao")),
             QStringLiteral("Cheque Emitido para pag. de MATERIAL DE EXPEDIENTE"));
    QCOMPARE(t.value(QStringLiteral("Agencia")), QStringLiteral("1523"));
    // The current-row variant upper-cases the description and adds the check digit to the agency,
    // giving "1523-7".
    QCOMPARE(named(atual).value(QStringLiteral("Descricao")),
             QStringLiteral("CHEQUE EMITIDO PARA PAG. DE MATERIAL DE EXPEDIENTE"));
    QCOMPARE(named(atual).value(QStringLiteral("Agencia")), QStringLiteral("1523-7"));
    QCOMPARE(t.value(QStringLiteral("VALOR")), QStringLiteral("1.234,56"));
    QCOMPARE(t.value(QStringLiteral("EXTENSO")),
             QStringLiteral("(UM MIL E DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS "
                            "CENTAVOS)"));
    QCOMPARE(t.value(QStringLiteral("NOMINAL")), kFornecedor);
    QCOMPARE(t.value(QStringLiteral("Data")),
             QStringLiteral("SANTA RITA DO OESTE, 5 de Março de 2026"));
    QCOMPARE(t.value(QStringLiteral("NumCheque")), QStringLiteral("850123"));
    QCOMPARE(t.value(QStringLiteral("Banco")), QStringLiteral("BANCO DO BRASIL"));
    QCOMPARE(t.value(QStringLiteral("Conta")), QStringLiteral("1234-5"));
    QCOMPARE(t.value(QStringLiteral("ASSINANTE")), QStringLiteral("JOSE CARLOS PEREIRA"));
    QCOMPARE(t.value(QStringLiteral("ASSINANTE1")), QStringLiteral("MARIA APARECIDA SOUZA"));
    QCOMPARE(t.value(QStringLiteral("NOMEEMPRESA")), empresa().nome);
    QVERIFY(lote.text(QStringLiteral("CÓPIA DE CHEQUE")));
    QVERIFY(lote.text(QStringLiteral("Quorix - ZEL")));
    // The band under the 4 mm header: margins top 6, left 10.
    const double top = 6 + 4;
    // Top margin 6 plus the 4 mm header puts the band at 10 mm, so NumCheque's top is at 39.9 mm.
    QCOMPARE(lote.named(QStringLiteral("NumCheque"))->rect.top(), top + 29.9);
    // The date is right-aligned and ends 177.3 mm from the 10 mm left margin.
    QVERIFY(near(lote.named(QStringLiteral("Data"))->rect.right(), 10 + 177.3));
    QCOMPARE(lote.named(QStringLiteral("VALOR"))->font, (kit::report::Font{"Arial", 11, true}));
    // Centred in its 19.2 mm.
    // The longest bank name and signers the database holds fit their boxes, smaller.
    DadosCheque longo = c;
    // The bank name is cut to 30 characters and each signer to 50, so the layout gets the longest
    // texts the test treats as possible.
    longo.banco = QStringLiteral("CAIXA ECONÔMICA FEDERAL - MATRIZ");
    longo.banco.truncate(30);
    DadosEmpresa e = empresa();
    e.assinante = e.assinante1 =
        QStringLiteral("MARIA APARECIDA DOS SANTOS MOURA - SECRETÁRIA DE FINANÇAS");
    e.assinante.truncate(50);
    e.assinante1.truncate(50);
    const Page cheia =
        page1(TFrmImpCopiaCheque(longo, e, TFrmImpCopiaCheque::Variante::Atual).QuickRep());
    // The boxes are 53.6 mm for the bank and 81.4 mm for each signer. The text must keep every
    // character and fit its box without a clip, so it can only fit by shrinking.
    for (const auto& [name, box] :
         {std::pair{"Banco", 53.6}, std::pair{"ASSINANTE", 81.4}, std::pair{"ASSINANTE1", 81.4}}) {
        const PageItem* it = cheia.named(QLatin1String(name));
        QCOMPARE(it->text.size(), name[0] == 'B' ? 30 : 50);
        QVERIFY2(it->rect.width() <= box + 1e-6 && it->clip.isEmpty(), name);
    }
    // Centring check: the gap from the box's start at 90.2 mm must equal the gap to its end at
    // 109.4 mm.
    const QRectF num = lote.named(QStringLiteral("NumCheque"))->rect;
    QVERIFY(near(num.left() - (10 + 80.2), (10 + 80.2 + 19.2) - num.right()));
}

void TstImpressao::receipt_data() {
    QTest::addColumn<bool>("supplier");
    QTest::newRow("with supplier") << true;
    QTest::newRow("without supplier") << false;
}

// Gross 1.000,00, less ISS 50,00, less IRPF 15,00, gives net 935,00. Outros is left at its default
// and prints as "R$  0,00".
void TstImpressao::receipt() {
    QFETCH(bool, supplier);
    // The helper's net and gross amounts start equal, so the gross amount is set apart on the next
    // line.
    DadosCheque c = cheque("935,00");
    c.valorBruto = reais("1.000,00");
    c.iss = reais("50,00");
    c.irpf = reais("15,00");
    // Without a supplier, the supplier's name and document number print empty, while their
    // captions stay on the page.
    if (!supplier) {
        c.fornecedor.clear();
        c.cpf.clear();
    }
    const Page p = page1(TFrmImpRecibo(c, empresa()).QuickRep());
    QCOMPARE(p.size, QSizeF(210, 297));
    const auto t = named(p);
    QCOMPARE(t.value(QStringLiteral("valorbruto")), QStringLiteral("R$  1.000,00"));
    QCOMPARE(t.value(QStringLiteral("valorISS")), QStringLiteral("R$  50,00"));
    QCOMPARE(t.value(QStringLiteral("valorIR")), QStringLiteral("R$  15,00"));
    QCOMPARE(t.value(QStringLiteral("valorOutros")), QStringLiteral("R$  0,00"));
    QCOMPARE(t.value(QStringLiteral("ValorLiquido")), QStringLiteral("R$  935,00"));
    QCOMPARE(t.value(QStringLiteral("VALOR")), QStringLiteral("R$  935,00"));
    // The words are in parentheses and have no "E " prefix. The space before ")" is part of
    // ValorPorExtenso's text for whole reais.
    QCOMPARE(t.value(QStringLiteral("EXTENSO")),
             QStringLiteral("(NOVECENTOS E TRINTA E CINCO REAIS )"));
    QCOMPARE(t.value(QStringLiteral("NumCheque")), QStringLiteral("850123"));
    QCOMPARE(t.value(QStringLiteral("Conta")), QStringLiteral("1234-5"));
    QCOMPARE(t.value(QStringLiteral("Agencia")), QStringLiteral("1523-7"));
    QCOMPARE(t.value(QStringLiteral("Descricao")),
             QStringLiteral("PAG. DE MATERIAL DE EXPEDIENTE"));
    QCOMPARE(t.value(QStringLiteral("Data")),
             QStringLiteral("SANTA RITA DO OESTE, 5 de Março de 2026"));
    QCOMPARE(t.value(QStringLiteral("FORNECEDOR")), supplier ? kFornecedor : QString());
    QCOMPARE(t.value(QStringLiteral("CPF_CNPJ")),
             supplier ? QStringLiteral("12.345.678/0001-90") : QString());
    // The captions stay, empty values or not.
    for (const char* caption :
         {"CPF/CNPJ", "NOME", "IDENTIDADE", "CPF:", "ASSINATURA", "RECIBO",
          "RECEBI(EMOS) DA TESOURARIA DA ", "ESTADO DA ORLANDA, A IMPORTÂNCIA SUPRA DE "})
        QVERIFY2(p.text(QString::fromUtf8(caption)), caption);
    // The body starts under the 38 mm header (top margin 6, left 10); money values end
    // against the column's right edge.
    const double top = 6 + 38;
    // The body band starts at 6 + 38 = 44 mm. These money values are right-aligned to end at 10 +
    // 124.4 = 134.4 mm.
    for (const char* n : {"valorbruto", "valorISS", "ValorLiquido"})
        QVERIFY(near(p.named(QLatin1String(n))->rect.right(), 10 + 124.4));
    // 44 + 2.6 puts the gross amount's top at 46.6 mm.
    QCOMPARE(p.named(QStringLiteral("valorbruto"))->rect.top(), top + 2.6);
    QCOMPARE(p.named(QStringLiteral("ValorLiquido"))->rect.top(), top + 34.4);
    QVERIFY(near(p.named(QStringLiteral("Data"))->rect.right(), 10 + 179.2));
    // The captions end before the name and the value that follow them.
    QVERIFY(p.named(QStringLiteral("ESTADO"))->rect.right() <=
            p.named(QStringLiteral("VALOR"))->rect.left());
    QVERIFY(p.named(QStringLiteral("RECEBI"))->rect.right() <=
            p.named(QStringLiteral("NOMEEMPRESA"))->rect.left());
    // The supplier line sits at (44.7, 234.5) mm on the page.
    QCOMPARE(p.named(QStringLiteral("FORNECEDOR"))->rect.topLeft(),
             QPointF(10 + 34.7, top + 190.5));
    // The footer with the support contact fits its box; a long name is made smaller,
    // never cut.
    const PageItem* rodape = p.named(QStringLiteral("Rodape"));
    // The footer text has to fit a 67.5 mm box, and the company name a 115.4 mm box, with no clip
    // in either case.
    QVERIFY(rodape->text.startsWith(QStringLiteral("Sistema ZEL Tesouraira - Quorix  TI")));
    QVERIFY(rodape->rect.width() <= 67.5 + 1e-6);
    const PageItem* nome = p.named(QStringLiteral("NOMEEMPRESA"));
    QCOMPARE(nome->text, empresa().nome);
    QVERIFY(nome->rect.width() <= 115.4 + 1e-6);
    QVERIFY(nome->clip.isEmpty());
    // The largest amounts' words shrink to their line instead of running off the page.
    c.valor = reais("9.876.543.210,99");
    // A ten-digit amount's words must end within 10 + 4 + 190 = 204 mm, so their font drops below
    // 10 pt.
    const PageItem* extenso =
        page1(TFrmImpRecibo(c, empresa()).QuickRep()).named(QStringLiteral("EXTENSO"));
    QVERIFY(extenso->rect.right() <= 10 + 4.0 + 190.0 + 1e-6);
    QVERIFY(extenso->font.pointSize < 10);
}

// Writes a face and a receipt to one PDF, then reads it back with pdftotext to check page sizes,
// the amount's position in points, and the printed words.
void TstImpressao::facePdfReadBack() {
    // Without the tool the test fails rather than skips, so a run without it never appears to
    // pass.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is not installed: tools/tesouraria.sh installs it");
    DadosCheque c = cheque("150.000,00");
    // An adjustment of 2 mm right and 1 mm down, which the word position below must show.
    TFRM_IMP face(c, empresa(), Deslocamento{2.0, 1.0});
    TFrmImpRecibo recibo(c, empresa());
    const QString path = dir_.filePath(QStringLiteral("cheque.pdf"));
    // A face and a receipt as one document: each page on its own paper.
    const kit::report::PrintOutcome out =
        kit::report::writePdf({&face.QuickRep(), &recibo.QuickRep()}, path);
    // writePdf reports whether it accepted the document and how many pages it wrote: one per
    // report here.
    QVERIFY(out.accepted);
    QCOMPARE(out.pages, 2);
    const QString bbox = runProgram(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // PDF coordinates are in points, and a point is 25.4 / 72 mm. For example, the 179.4 mm width
    // is about 508.5 pt.
    const double pt = 25.4 / 72;
    const QRegularExpression pages(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    auto it = pages.globalMatch(bbox);
    QVERIFY(it.hasNext());
    auto m = it.next();
    // 0.2 mm absorbs rounding of the page size in the PDF.
    QVERIFY(std::abs(m.captured(1).toDouble() * pt - 179.4) < 0.2);
    QVERIFY(std::abs(m.captured(2).toDouble() * pt - 84.4) < 0.2);
    QVERIFY(it.hasNext());
    m = it.next();
    // The receipt's page must keep its own A4 width inside the same file.
    QVERIFY(std::abs(m.captured(1).toDouble() * pt - 210) < 0.2);
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                       "yMax=\"[0-9.]+\">150.000,00<"));
    const auto w = word.match(bbox);
    QVERIFY2(w.hasMatch(), qPrintable(bbox));
    // Margin 5, adjustment 2 right and 1 down.
    QVERIFY(std::abs(w.captured(1).toDouble() * pt - (5 + 2 + 122.2)) < 0.15);
    // Expected left edge 5 + 2 + 122.2 = 129.2 mm and top 5 + 1 + 2.1 = 8.1 mm, each within 0.15
    // mm.
    QVERIFY(std::abs(w.captured(2).toDouble() * pt - (5 + 1 + 2.1)) < 0.15);
    const QString text = runProgram(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // The filler starts with " X-X-", so the closed words are followed directly by " X-X-X". The
    // next line checks that the "E " prefix was dropped.
    QVERIFY(text.contains(QStringLiteral("(CENTO E CINQUENTA MIL REAIS ) X-X-X")));
    QVERIFY(!text.contains(QStringLiteral("(E CENTO")));
    QVERIFY(text.contains(QStringLiteral("RECIBO")));
    QVERIFY(text.contains(QStringLiteral("SANTA RITA DO OESTE, 5 de Março de 2026")));
}

// ---------------------------------------------------------------- the cheque page

void TstImpressao::batchPrintsEachChequeOnce_data() {
    // modelo is the name that the register stores in its MODELO column for faces printed by that
    // button.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QString>("modelo");
    QTest::newRow("Banco Bradesco") << "Bt_Bradesco" << QSizeF(179.4, 84.4) << "TFRM_IMP";
    QTest::newRow("Banco Brasil") << "Bt_Brasil" << QSizeF(172.0, 80.4) << "TFRM_IMPBB";
    QTest::newRow("Banco CEF") << "Bt_CEF" << QSizeF(172.0, 80.4) << "TFRM_IMPBB";
}

// Row 1 qualifies. Row 2 is already printed, row 3 is unmarked and row 4 has no due date, so none
// of them prints. Row 5 has no supplier and a lower number. Only rows 1 and 5 print, in one job
// ordered by cheque number.
void TstImpressao::batchPrintsEachChequeOnce() {
    QFETCH(QString, button);
    QFETCH(QSizeF, paper);
    QFETCH(QString, modelo);
    // Listed by due date.
    insertCheque(1, 1001);
    // A row already printed stays out of the batch even though it is marked.
    insertCheque(2, 1002, {{"IMPRESSO", "S"}, {"DTVENC", kDia.addDays(1)}});     // printed already
    insertCheque(3, 1003, {{"ACAO", "N"}, {"DTVENC", kDia.addDays(2)}});         // not marked
    insertCheque(4, 1004, {{"DTVENC", QVariant(QMetaType(QMetaType::QDate))}});  // no date
    // Listed after 1001 but numbered before it: the faces follow the cheque book.
    insertCheque(
        5, 999,
        {{"CDFORNECEDOR", QVariant(QMetaType(QMetaType::Int))}, {"DTVENC", kDia.addDays(3)}});
    // The cursor is placed on row 3 before the click, to check that printing leaves the current
    // row where it was.
    QVERIFY(open());
    search();
    QVERIFY(page_->tb_Cheque().locate(QStringLiteral("CD"), 3));
    click(button.toLatin1().constData());
    // Both faces go out in a single job, not one job per cheque.
    QCOMPARE(int(printer_->jobs.size()), 1);  // one job for the batch
    const std::vector<Page> pages = printer_->pages();
    // Two pages: cheque 999 first, then 1001, because they follow cheque number, not due date.
    QCOMPARE(int(pages.size()), 2);
    QStringList numbers;
    for (const Page& p : pages) {
        QCOMPARE(p.size, paper);
        numbers << named(p).value(QStringLiteral("VALOR"));
    }
    // The bearer cheque prints with an empty payee, because the recorder's default answer to the
    // question is Yes.
    QCOMPARE(named(pages[0]).value(QStringLiteral("NOMINAL")), QString());    // 999, no supplier
    QCOMPARE(named(pages[1]).value(QStringLiteral("NOMINAL")), kFornecedor);  // 1001
    QCOMPARE(named(pages[0]).value(QStringLiteral("VALOR")), QStringLiteral("935,00"));
    // The printed cheques' totals follow.
    QCOMPARE(page_->impresso().quantidade, 3);
    // Printed and unmarked, in the database; the others as they were.
    QCOMPARE(row(1), QStringLiteral("SN"));
    // Printing sets IMPRESSO and clears ACAO in the database for rows 1 and 5. The quantity
    // checked above, 3, also counts row 2, which was printed before.
    QCOMPARE(row(5), QStringLiteral("SN"));
    QCOMPARE(row(2), QStringLiteral("SS"));
    QCOMPARE(row(3), QStringLiteral("NN"));
    // A marked row without a due date is left "NS", still waiting for its date.
    QCOMPARE(row(4), QStringLiteral("NS"));
    QVERIFY(!page_->tb_Cheque().hasPendingChanges());
    // No edit is left pending, and the cursor is still on row 3.
    QCOMPARE(page_->tb_Cheque().value(QStringLiteral("CD")).toInt(), 3);  // the row stays
    // The register: what was printed, when, by whom, where.
    QCOMPARE(
        db_->value(QStringLiteral(
                       "SELECT LIST(NUMCHEQUE || ':' || VALOR || ':' || COALESCE(NOMINAL, '-') "
                       "|| ':' || MODELO || ':' || USUARIO || ':' || IMPRESSORA || ':' || "
                       "REIMPRESSAO || ':' || CONTA || ':' || CDCHEQUE, ' ') FROM (SELECT * "
                       "FROM CHEQUEIMPRESSO ORDER BY NUMCHEQUE)"))
            .toString(),
        QStringLiteral("999:935.00:-:%1:ANA TESOUREIRA:TESTE:N:1234-5:5 "
                       "1001:935.00:PAPELARIA CENTRAL:%1:ANA TESOUREIRA:TESTE:N:1234-5:1")
            .arg(modelo));
    // Both register rows are timestamped within the last day by the database's clock.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUEIMPRESSO WHERE DATAHORA > "
                                  "CURRENT_TIMESTAMP - 1")),
             2);
    // The cheque without a payee was asked about first (a bearer cheque), Enter saying No.
    QCOMPARE(messages_->texts(),
             QStringList{QStringLiteral("O cheque nº 999 de R$ 935,00 não tem nominal "
                                        "(fornecedor): sairia ao portador.\nDeseja imprimi-lo "
                                        "assim mesmo?")});
    // The single question is the bearer one. Its default button is No, so pressing Enter does not
    // print the cheque without a payee.
    QVERIFY(messages_->messages.front().defaultNo);
    // After printing, focus goes back to the grid.
    QCOMPARE(QApplication::focusWidget(), page_->grade());
    // The second press finds nothing left to print and says nothing.
    printer_->clear();
    messages_->clear();
    // Rows 1 and 5 are now printed and unmarked, so the second press finds nothing to print.
    click(button.toLatin1().constData());
    QVERIFY(printer_->jobs.empty());
    QVERIFY(messages_->messages.empty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUEIMPRESSO")), 2);
}

// The expected texts come from the library's own message builders, so the test follows their
// wording. An empty printer name stands for no default printer.
void TstImpressao::printerRefusesNothingMarked_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("refuse");
    QTest::addColumn<QString>("message");
    QTest::newRow("job refused") << "TESTE"
                                 << "sem papel"
                                 << kit::report::printRefusedMessage(QStringLiteral("TESTE"),
                                                                     QStringLiteral("sem papel"));
    QTest::newRow("no printer") << ""
                                << "" << kit::report::noDefaultPrinterMessage();
}

// A refusal must leave everything as it was: no mark, no register row, no pending edit, and focus
// back on the grid.
void TstImpressao::printerRefusesNothingMarked() {
    QFETCH(QString, printer);
    QFETCH(QString, refuse);
    QFETCH(QString, message);
    insertCheque(1, 1001);
    QVERIFY(open());
    search();
    // With refuse set, the recorder rejects the job with that reason. With an empty printer, there
    // is no default printer at all.
    printer_->printer = printer;
    printer_->refuse = refuse;
    // The batch button and the current-row action both hit the refusal. Each shows the same error
    // once.
    click("Bt_Bradesco");
    trigger("mi_ImprimeBrasil");
    QCOMPARE(messages_->texts(), (QStringList{message, message}));
    QCOMPARE(messages_->messages.front().kind, kit::MessageService::Kind::Error);
    // "NS": still unprinted and still marked.
    QCOMPARE(row(1), QStringLiteral("NS"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUEIMPRESSO")), 0);
    QVERIFY(!page_->tb_Cheque().hasPendingChanges());
    QCOMPARE(QApplication::focusWidget(), page_->grade());
}

// state picks the setup: a row without a due date, a row printed and unmarked, an ISS edit still
// being typed, or a new empty row left open.
void TstImpressao::currentCheque_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("state");  // "nodate", "printed", "typing", "untouched"
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("pages");
    QTest::newRow("Bradesco, no date") << "mi_ImprimeBradesco"
                                       << "nodate"
                                       << "Digite a data de Vencimento e o recurso do cheque!" << 0;
    QTest::newRow("Brasil, no date") << "mi_ImprimeBrasil"
                                     << "nodate"
                                     << "Digite a data do cheque!" << 0;
    QTest::newRow("CEF, no date") << "mi_ImprimeCEF"
                                  << "nodate"
                                  << "Digite a data do cheque!" << 0;
    QTest::newRow("printed and unmarked: printed all the same") << "mi_ImprimeBradesco"
                                                                << "printed"
                                                                << "" << 1;
    QTest::newRow("a value being typed is saved and printed") << "mi_ImprimeCEF"
                                                              << "typing"
                                                              << "" << 1;
    QTest::newRow("a new untouched row goes away: nothing printed") << "mi_ImprimeBradesco"
                                                                    << "untouched"
                                                                    << "" << 0;
}

// The current-row actions print whatever row is current, whether it is marked or printed.
void TstImpressao::currentCheque() {
    QFETCH(QString, action);
    QFETCH(QString, state);
    QFETCH(QString, message);
    QFETCH(int, pages);
    // Row 1 gets its state's overrides. Row 2 is unmarked and only serves to check that it is left
    // alone.
    insertCheque(1, 1001,
                 state == QLatin1String("nodate")
                     ? QVariantMap{{"DTVENC", QVariant(QMetaType(QMetaType::QDate))}}
                 : state == QLatin1String("printed") ? QVariantMap{{"IMPRESSO", "S"}, {"ACAO", "N"}}
                                                     : QVariantMap{});
    // Row 2 is unmarked, so it can be checked afterwards as "NN".
    insertCheque(2, 1002, {{"ACAO", "N"}});
    QVERIFY(open());
    search();
    kit::DataSet& ds = page_->tb_Cheque();
    kit::EditGrid* grid = page_->grade();
    if (state == QLatin1String("typing")) {
        // Types 100 into the ISS cell of the first row without committing it. Printing must save
        // it first, which gives VALOR = 1.000,00 − 100,00 − 15,00 = 885,00.
        QVERIFY(grid->setCurrentCell(0, PaginaCheques::ValorIss));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("100"));
    } else if (state == QLatin1String("untouched")) {
        // A new row left in edit mode with nothing typed. Printing discards it, so nothing prints
        // and the count goes back to 2.
        QVERIFY(grid->appendRow());
        QVERIFY(ds.isEditing());
    }
    // The action's menu item must be enabled in every state, including a missing due date. In that
    // case the refusal comes as a message.
    trigger(action.toLatin1().constData());
    // Only the rows without a due date produce a message. Its wording depends on the model.
    QCOMPARE(messages_->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(int(printer_->pages().size()), pages);
    // The untouched row is dropped, and row 2 is left as it was.
    if (state == QLatin1String("untouched")) {
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(row(2), QStringLiteral("NN"));  // the row in its place is left alone
    }
    // A printed row becomes "SN" with one register entry, whatever its state before.
    if (pages == 1) {
        QCOMPARE(row(1), QStringLiteral("SN"));
        QString valor =
            state == QLatin1String("typing") ? QStringLiteral("885,00") : QStringLiteral("935,00");
        QCOMPARE(named(printer_->pages().front()).value(QStringLiteral("VALOR")), valor);
        // The database renders VALOR with a decimal point, so the comma is swapped: "885,00"
        // becomes "885.00".
        QCOMPARE(row(1, "CAST(VALOR AS VARCHAR(20))"),
                 valor.replace(QLatin1Char(','), QLatin1Char('.')));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUEIMPRESSO WHERE CDCHEQUE = 1")),
                 1);
    } else if (state == QLatin1String("nodate")) {
        QCOMPARE(row(1), QStringLiteral("NS"));
    }
    // Every case, including a refusal, returns focus to the grid.
    QCOMPARE(QApplication::focusWidget(), grid);
}

// Printing a number again is asked about first. A No keeps the row unprinted; a Yes prints it and
// records a reprint; a voided number is refused outright. The same number twice in one batch is
// asked about only on the same account.
void TstImpressao::reprintAsksVoidRefuses() {
    insertCheque(1, 1001);
    QVERIFY(open());
    search();
    // The first print records entry 1 with REIMPRESSAO N.
    click("Bt_Bradesco");
    QCOMPARE(int(printer_->jobs.size()), 1);
    QCOMPARE(row(1), QStringLiteral("SN"));
    // The operator unticks "IMPRESSO" and marks it again: the register knows.
    const auto again = [this] {
        // Sets the row back to unprinted and marked by hand, and refreshes the data set so the
        // page sees the change. The recorders are cleared so each round is checked alone.
        db_->execute(QStringLiteral("UPDATE CHEQUE SET IMPRESSO = 'N', ACAO = 'S' WHERE CD = 1"));
        page_->tb_Cheque().refresh();
        printer_->clear();
        messages_->clear();
    };
    // The register still holds the earlier print, so the batch now asks before printing this
    // number again.
    again();
    // The next question is answered No.
    messages_->answer(false);
    click("Bt_Bradesco");
    QCOMPARE(messages_->messages.size(), size_t(1));
    QVERIFY(messages_->last().startsWith(
        QStringLiteral("O cheque nº 1001 da conta 1234-5 (MOVIMENTO) já foi impresso em ")));
    QVERIFY(messages_->last().contains(
        QStringLiteral("por ANA TESOUREIRA, no valor de R$ 935,00, nominal a PAPELARIA CENTRAL.\n"
                       "Deseja imprimi-lo novamente?")));
    QCOMPARE(messages_->messages.front().buttons, kit::MessageService::Buttons::YesNo);
    // The default button is No, so only an explicit Yes prints the cheque again.
    QVERIFY(messages_->messages.front().defaultNo);  // Enter does not print it again
    QVERIFY(printer_->jobs.empty());
    QCOMPARE(row(1), QStringLiteral("NS"));
    // Yes: printed again, recorded as a reprint.
    again();
    // The default answer is now Yes, so the cheque prints again.
    click("Bt_Bradesco");
    QCOMPARE(int(printer_->jobs.size()), 1);
    QCOMPARE(row(1), QStringLiteral("SN"));
    // Ordered by register CD, this lists the first print as "N" and the reprint as "S".
    QCOMPARE(db_->value(QStringLiteral("SELECT LIST(REIMPRESSAO, '') FROM (SELECT REIMPRESSAO "
                                       "FROM CHEQUEIMPRESSO ORDER BY CD)"))
                 .toString(),
             QStringLiteral("NS"));

    // Voided in the register: that number is never printed again.
    QVERIFY_DB(db_->execute(QStringLiteral(
        "UPDATE CHEQUEIMPRESSO SET CANCELADO = 'S', MOTIVO = 'RASURADO', DTCANCELAMENTO = "
        "CURRENT_TIMESTAMP, USUARIOCANCEL = 'ANA TESOUREIRA' WHERE CD = (SELECT MIN(CD) FROM "
        "CHEQUEIMPRESSO)")));
    // Once the first print is voided, the number is refused with the void's date, user and reason,
    // and no question is asked.
    again();
    // The current-row action refuses the voided number the same way the batch does.
    trigger("mi_ImprimeBradesco");
    QVERIFY(printer_->jobs.empty());
    QCOMPARE(messages_->messages.size(), size_t(1));
    QVERIFY(messages_->last().startsWith(
        QStringLiteral("O cheque nº 1001 da conta 1234-5 (MOVIMENTO) foi CANCELADO em ")));
    QVERIFY(messages_->last().contains(QStringLiteral("por ANA TESOUREIRA (motivo: RASURADO).")));
    QCOMPARE(row(1), QStringLiteral("NS"));

    // Another number prints; the same number twice in one batch asks for the second
    // (on another account it is another cheque).
    db_->execute(QStringLiteral("UPDATE CHEQUE SET NUMCHEQUE = 1002 WHERE CD = 1"));
    // Row 2 has the same number on the same account. Row 3 has the same number on resource 2, a
    // different account.
    insertCheque(2, 1002, {{"DTVENC", kDia.addDays(1)}});
    insertCheque(3, 1002, {{"CDRECURSO", 2}, {"DTVENC", kDia.addDays(2)}});
    // The resource filter is cleared so that all three rows are listed.
    page_->recursoBox()->setValue(QVariant());
    page_->Localizar();
    printer_->clear();
    messages_->clear();
    // No to the repeat question: row 2 stays "NS", while rows 1 and 3 print.
    messages_->answer(false);
    click("Bt_Bradesco");
    // The expected question is built from the helper's cheque with its number swapped to 1002. So
    // the other parts of the question must match cheque()'s data.
    QCOMPARE(messages_->texts(), QStringList{ImpressaoCheques::perguntaRepetido(cheque()).replace(
                                     QStringLiteral("850123"), QStringLiteral("1002"))});
    // Two pages: rows 1 and 3.
    QCOMPARE(int(printer_->pages().size()), 2);
    QCOMPARE(row(1), QStringLiteral("SN"));
    QCOMPARE(row(2), QStringLiteral("NS"));
    QCOMPARE(row(3), QStringLiteral("SN"));
}

// Backs, copies and receipts print without touching IMPRESSO, ACAO or the register. This test
// checks that, and checks which rows each command takes.
void TstImpressao::backCopiesReceiptsChangeNothing() {
    // Row 1 is printed and marked. Row 2 has a 60-character payee for the back. Row 3 is unmarked
    // and has no due date.
    insertCheque(1, 1001, {{"IMPRESSO", "S"}});
    insertCheque(2, 1002,
                 {{"NOMINAL", QString(60, QLatin1Char('N'))}, {"DTVENC", kDia.addDays(1)}});
    insertCheque(3, 1003, {{"ACAO", "N"}, {"DTVENC", QVariant(QMetaType(QMetaType::QDate))}});
    QVERIFY(open());
    search();
    // A snapshot of IMPRESSO and ACAO per row, compared again at the end.
    const QString before = db_->value(QStringLiteral("SELECT LIST(IMPRESSO || ACAO, ',') FROM "
                                                     "(SELECT * FROM CHEQUE ORDER BY CD)"))
                               .toString();
    kit::DataSet& ds = page_->tb_Cheque();
    ds.locate(QStringLiteral("CD"), 2);
    // The back of row 2: 55 characters on the first line and the remaining 5 on the second.
    trigger("mi_ImprimeVerso");
    QCOMPARE(int(printer_->jobs.size()), 1);
    Page p = printer_->pages().front();
    QCOMPARE(p.size, QSizeF(172.0, 90.5));
    QCOMPARE(named(p).value(QStringLiteral("Verso")), QString(55, QLatin1Char('N')));
    QCOMPARE(named(p).value(QStringLiteral("VERSO1")), QString(5, QLatin1Char('N')));
    // Copies: every marked row, printed or not, each on its page, one job.
    printer_->clear();
    // The copy button takes every marked row, printed or not, so rows 1 and 2 give two pages in
    // one job. This is the batch variant, with the agency printed without its check digit.
    click("Bt_ImprimirCopia");
    QCOMPARE(int(printer_->jobs.size()), 1);
    QCOMPARE(int(printer_->pages().size()), 2);
    QCOMPARE(named(printer_->pages()[1]).value(QStringLiteral("NumCheque")),
             QStringLiteral("1002"));
    // Page 0 is the batch copy of row 1, with the agency printed without its check digit.
    QCOMPARE(named(printer_->pages()[0]).value(QStringLiteral("Agencia")), QStringLiteral("1523"));
    printer_->clear();
    // The menu copy is the current-row variant: only row 2 is printed, with the check digit on the
    // agency.
    trigger("mi_ImprimeCopia");
    QCOMPARE(int(printer_->pages().size()), 1);
    QCOMPARE(named(printer_->pages()[0]).value(QStringLiteral("Agencia")),
             QStringLiteral("1523-7"));
    // Receipts of the marked rows; the current row's alone.
    printer_->clear();
    // Receipts for the marked rows, rows 1 and 2. The supplier's document number comes from the
    // database fixture.
    click("Bt_ImprimirRecibo");
    QCOMPARE(int(printer_->pages().size()), 2);
    QCOMPARE(named(printer_->pages()[0]).value(QStringLiteral("CPF_CNPJ")),
             QStringLiteral("12.345.678/0001-90"));
    printer_->clear();
    // Row 3 has no due date, but its receipt still prints and no message is shown.
    ds.locate(QStringLiteral("CD"), 3);
    trigger("mi_ImprimeRecibo");  // no date asked for
    QCOMPARE(int(printer_->pages().size()), 1);
    QVERIFY(messages_->messages.empty());
    // The row without a date: back and copy refused with their words.
    printer_->clear();
    // The back and the copy of row 3 are each refused, each with its own message and without
    // printing.
    trigger("mi_ImprimeVerso");
    trigger("mi_ImprimeCopia");
    QCOMPARE(messages_->texts(),
             (QStringList{QStringLiteral("Digite a data do cheque!"),
                          QStringLiteral("Digite a data e o recurso do cheque!")}));
    QVERIFY(printer_->jobs.empty());
    // No marked row: the receipt button prints nothing and says nothing.
    db_->execute(QStringLiteral("UPDATE CHEQUE SET ACAO = 'N'"));
    // Every row is now unmarked, and the data set is refreshed so the page sees it.
    ds.refresh();
    messages_->clear();
    // With no marked row, both buttons print nothing and show nothing.
    click("Bt_ImprimirRecibo");
    click("Bt_ImprimirCopia");
    QVERIFY(printer_->jobs.empty());
    QVERIFY(messages_->messages.empty());
    // Restores ACAO on rows 1 and 2, so the comparison isolates what the print commands changed.
    db_->execute(QStringLiteral("UPDATE CHEQUE SET ACAO = 'S' WHERE CD < 3"));
    QCOMPARE(db_->value(QStringLiteral("SELECT LIST(IMPRESSO || ACAO, ',') FROM (SELECT * FROM "
                                       "CHEQUE ORDER BY CD)"))
                 .toString(),
             before);
    // None of these commands adds a register entry.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUEIMPRESSO")), 0);
    QCOMPARE(QApplication::focusWidget(), page_->grade());
}

// Prints two cheques on two resources, then drives the register screen through dialogHook. The
// test covers queries and their totals, voids and their checks, the red rows and the listing
// preview.
void TstImpressao::registerScreen() {
    insertCheque(1, 1001);
    insertCheque(2, 1002, {{"CDRECURSO", 2}});
    QVERIFY(open());
    // Only the date is set, so both resources are listed and the batch prints both cheques.
    page_->dataBox()->setDate(kDia);
    page_->Localizar();
    click("Bt_Brasil");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUEIMPRESSO")), 2);
    bool shown = false;
    // The hook runs while the dialog is shown. shown confirms afterwards that the button really
    // opened it.
    page_->dialogHook = [&](QDialog& d) {
        shown = true;
        // The hook fails the test if the dialog is not the register screen.
        auto* tela = qobject_cast<TFrmChequesImpressos*>(&d);
        QVERIFY(tela);
        mostra(d);
        kit::DataSet& lista = tela->qry_cheques();
        // Finds a button by object name and clicks it. A missing button fails the test through
        // QVERIFY.
        const auto button = [&](const char* name) {
            auto* b = tela->findChild<QPushButton*>(QLatin1String(name));
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        };
        // Printing or voiding before a query.
        button("Imprimir");
        // Printing before any query answers that there is nothing to print, with a single Yes
        // button.
        QCOMPARE(messages_->last(), QStringLiteral("Não há itens para impressão!"));
        QCOMPARE(messages_->messages.back().buttons, kit::MessageService::Buttons::Yes);
        // With the start date cleared, the query is refused and the list is not opened.
        tela->dataInicial()->clear();
        button("Consultar");
        QCOMPARE(messages_->last(), QStringLiteral("Entre com as datas!"));
        QVERIFY(!lista.isActive());
        // This month, every resource: both cheques, 1001 printed twice and counted once.
        QVERIFY_DB(db_->execute(QStringLiteral(
            "INSERT INTO CHEQUEIMPRESSO (CD, DATAHORA, MODELO, CDCHEQUE, NUMCHEQUE, VALOR, "
            "CDRECURSO, RECURSO, CONTA, REIMPRESSAO) VALUES (NEXT VALUE FOR GEN_CHEQUEIMPRESSO, "
            "CURRENT_TIMESTAMP, 'TFRM_IMPBB', 1, 1001, 935, 1, 'MOVIMENTO', '1234-5', 'S')")));
        // A start date of yesterday takes in today's entries: the two prints and the reprint
        // inserted above.
        tela->dataInicial()->setDate(QDate::currentDate().addDays(-1));
        button("Consultar");
        // The reprint counts as a register row, giving three rows.
        QCOMPARE(lista.recordCount(), 3);
        // The quantity counts cheques, not rows, so 1001 is counted once: 2 in all. The total is
        // 935 + 935 = 1.870,00, and the reprints label shows 1.
        QCOMPARE(tela->findChild<QLabel*>(QStringLiteral("Lb_QNT"))->text(), QStringLiteral("2"));
        QCOMPARE(tela->findChild<QLabel*>(QStringLiteral("LB_TOTAL"))->text(),
                 QStringLiteral("R$ 1.870,00"));
        // One register row is a reprint, so the reprints label reads 1.
        QCOMPARE(tela->findChild<QLabel*>(QStringLiteral("LB_REIMP"))->text(), QStringLiteral("1"));
        // One resource, then its name erased: it no longer filters.
        tela->recursoBox()->setValue(2);
        // The resource 2 filter leaves only cheque 1002.
        button("Consultar");
        QCOMPARE(lista.recordCount(), 1);
        QCOMPARE(lista.value(QStringLiteral("NUMCHEQUE")).toInt(), 1002);
        // Erasing the resource box's text drops the filter, so all three rows come back.
        tela->recursoBox()->lineEdit()->clear();
        button("Consultar");
        QCOMPARE(lista.recordCount(), 3);
        // Voiding: Cancel and an empty reason change nothing; a reason voids it.
        lista.setCurrentIndex(0);
        // The first list row is the 1001 print. The void prompts below refer to it.
        messages_->clear();
        // Cancelling the reason prompt shows nothing. A reason of blanks alone gets the single
        // message checked below.
        messages_->type(std::nullopt);
        button("Bt_CancelarCheque");
        // Blanks alone count as no reason, so no row is voided.
        messages_->type(QStringLiteral("   "));
        button("Bt_CancelarCheque");
        QCOMPARE(messages_->texts(),
                 QStringList{QStringLiteral(
                     "Informe o motivo do cancelamento. O cheque não foi cancelado.")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUEIMPRESSO WHERE CANCELADO = 'S'")),
                 0);
        // A real reason voids the entry. It is stored in upper case with the user's name.
        messages_->type(QStringLiteral("folha rasgada na impressora"));
        button("Bt_CancelarCheque");
        // The prompt names the cheque's number, account and resource.
        QCOMPARE(messages_->prompts.last(),
                 QStringLiteral("Motivo do cancelamento do cheque nº 1001 da conta 1234-5 "
                                "(MOVIMENTO):"));
        // The void goes to the original print (REIMPRESSAO N). The concatenation reads CANCELADO,
        // then MOTIVO, then USUARIOCANCEL.
        QCOMPARE(db_->value(QStringLiteral("SELECT CANCELADO || MOTIVO || USUARIOCANCEL FROM "
                                           "CHEQUEIMPRESSO WHERE NUMCHEQUE = 1001 AND "
                                           "REIMPRESSAO = 'N'"))
                     .toString(),
                 QStringLiteral("SFOLHA RASGADA NA IMPRESSORAANA TESOUREIRA"));
        // After the void, the list stays on the row that was voided.
        QCOMPARE(lista.value(QStringLiteral("NUMCHEQUE")).toInt(), 1001);  // stays on it
        // One void, and the total now sums only the cheque still standing: 935,00.
        QCOMPARE(tela->findChild<QLabel*>(QStringLiteral("LB_CANC"))->text(), QStringLiteral("1"));
        QCOMPARE(tela->findChild<QLabel*>(QStringLiteral("LB_TOTAL"))->text(),
                 QStringLiteral("R$ 935,00"));
        // Every print of the voided cheque in red, the other cheque not.
        auto* grid = tela->findChild<QAbstractItemView*>(QStringLiteral("GRID_REL"));
        // Reads the foreground colour of column 1 in a row of the register grid.
        const auto cor = [grid](int row) {
            return grid->model()->index(row, 1).data(Qt::ForegroundRole).value<QColor>();
        };
        // Rows 0 and 2 are both prints of 1001, so both show red. Row 1, cheque 1002, has no
        // colour.
        QCOMPARE(cor(0), QColor(Qt::red));
        QCOMPARE(cor(2), QColor(Qt::red));
        QVERIFY(!cor(1).isValid());
        QCOMPARE(QApplication::focusWidget(), grid);
        // Voided once only.
        messages_->clear();
        // A second void of 1001 is refused, quoting the stored reason.
        button("Bt_CancelarCheque");
        QCOMPARE(messages_->texts(),
                 QStringList{QStringLiteral("O cheque nº 1001 da conta 1234-5 (MOVIMENTO) já está "
                                            "cancelado (motivo: FOLHA RASGADA NA IMPRESSORA).")});
        // The listing, as the screen shows it.
        button("Imprimir");
        // The listing goes to a preview, not to the printer.
        QCOMPARE(int(printer_->previews.size()), 1);
        const Page p = printer_->previews.front().pages.front();
        const auto t = named(p);
        QCOMPARE(t.value(QStringLiteral("lb_tit")), QStringLiteral("CHEQUES IMPRESSOS"));
        QCOMPARE(t.value(QStringLiteral("LB_INICIAL")), tela->dataInicial()->text());
        QCOMPARE(t.value(QStringLiteral("TOTAL")), QStringLiteral("R$ 935,00"));
        QCOMPARE(t.value(QStringLiteral("QUANT")), QStringLiteral("1"));
        QCOMPARE(t.value(QStringLiteral("CANCELADOS")), QStringLiteral("1"));
        // Nothing of the listing is cut: every text fits its column.
        for (const PageItem& it : p.items)
            QVERIFY2(it.kind != PageItem::Kind::Text || it.clip.isEmpty(), qPrintable(it.text));
        // The listing carries the company name, the void with its reason, and the reprint of a
        // voided cheque.
        QCOMPARE(t.value(QStringLiteral("NOME")),
                 QStringLiteral("PREFEITURA MUNICIPAL DE SANTA RITA DO OESTE"));
        QVERIFY(p.text(QStringLiteral("CANCELADO: FOLHA RASGADA NA IMPRESSORA")));
        QVERIFY(p.text(QStringLiteral("REIMPRESSO (CHEQUE CANCELADO)")));
        QVERIFY(p.text(QStringLiteral("Quorix - ZEL")));
        QVERIFY(p.named(QStringLiteral("Data"))->text.startsWith(QStringLiteral("Data ")));
        // Abandonar closes the screen. Focus is then handed back by hand, because the offscreen
        // platform does not restore it.
        button("Abandonar");
        QVERIFY(!tela->isVisible());
        QApplication::setActiveWindow(main_);  // as the window system does when it closes
    };
    // The click opens the register dialog and runs the hook's checks.
    click("Bt_ChequesImpressos");
    QVERIFY(shown);
    // Focus returns to the cheque grid once the register screen closes.
    QCOMPARE(QApplication::focusWidget(), page_->grade());
}

// The database itself refuses to delete a register row, rewrite its amount, or void it without a
// reason. registro::cancela voids a row once: it returns false on a second call, which leaves the
// first reason in place.
void TstImpressao::registerKeptByTheDatabase() {
    insertCheque(1, 1001);
    QVERIFY(open());
    search();
    click("Bt_Bradesco");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUEIMPRESSO")), 1);
    // Neither deleted nor rewritten, even by hand; a void names its reason, once.
    for (const char* sql :
         {"DELETE FROM CHEQUEIMPRESSO", "UPDATE CHEQUEIMPRESSO SET VALOR = 1",
          "UPDATE CHEQUEIMPRESSO SET CANCELADO = 'S', DTCANCELAMENTO = CURRENT_TIMESTAMP"}) {
        // Each statement must throw fb::Error. Reaching the line after execute means the database
        // accepted it.
        bool refused = false;
        try {
            // All three statements are tried directly on the database, as a person editing by hand
            // would.
            db_->execute(QString::fromLatin1(sql));
        } catch (const fb::Error&) {
            refused = true;
        }
        // The failing statement is named in the message.
        QVERIFY2(refused, sql);
    }
    const int cd = db_->value(QStringLiteral("SELECT CD FROM CHEQUEIMPRESSO")).toInt();
    // The first void succeeds, and the second is refused.
    QVERIFY(registro::cancela(*db_, cd, QStringLiteral("EXTRAVIADO"), 1, QStringLiteral("ANA")));
    QVERIFY(!registro::cancela(*db_, cd, QStringLiteral("DE NOVO"), 1, QStringLiteral("ANA")));
    QCOMPARE(db_->value(QStringLiteral("SELECT MOTIVO FROM CHEQUEIMPRESSO")).toString(),
             QStringLiteral("EXTRAVIADO"));
}

// The hook runs twice. The first opening types an adjustment, prints the test grid, discards on
// close, then sets and saves the adjustment. The second opening checks what was kept. Faces
// printed afterwards use the stored adjustment only on the printer it was saved for.
void TstImpressao::adjustment() {
    insertCheque(1, 1001);
    QVERIFY(open());
    search();
    // opened tells the hook which of the two openings it is in.
    int opened = 0;
    // The hook fails the test if the dialog is not the adjustment screen.
    page_->dialogHook = [&](QDialog& d) {
        ++opened;
        auto* tela = qobject_cast<TFrmAjusteCheque*>(&d);
        QVERIFY(tela);
        mostra(d);
        // The screen takes the recorder's default printer, TESTE.
        QCOMPARE(tela->impressora(), QStringLiteral("TESTE"));
        auto* direita = tela->findChild<QDoubleSpinBox*>(QStringLiteral("edit_Direita"));
        auto* abaixo = tela->findChild<QDoubleSpinBox*>(QStringLiteral("edit_Abaixo"));
        QCOMPARE(direita->accessibleName(), QStringLiteral("À DIREITA"));
        // The second opening reads back the stored values, then switches model to check that
        // model's own, still empty, adjustment.
        if (opened == 2) {
            // Kept for this printer and model.
            QCOMPARE(tela->deslocamento().direita, 1.5);
            // Kept for this printer and model.
            QCOMPARE(tela->deslocamento().abaixo, -0.8);
            // The other model has nothing stored for this printer, so its offset reads 0.
            tela->setModelo(ModeloCheque::BancoBrasil);
            QCOMPARE(tela->deslocamento().direita, 0.0);
            d.close();
            QApplication::setActiveWindow(main_);
            return;
        }
        // The first opening starts on the TFRM_IMP model with no stored adjustment.
        QCOMPARE(tela->modelo(), ModeloCheque::Bradesco);
        QVERIFY(tela->findChild<QLabel*>(QStringLiteral("lb_Situacao"))
                    ->text()
                    .startsWith(QStringLiteral("Sem ajuste:")));
        // Typed as the operator does, with the decimal comma.
        direita->setFocus();
        // The values are typed with key clicks, not set directly, so the spin boxes parse the
        // decimal comma as an operator types it.
        direita->selectAll();
        // Typed as "1,5" with the decimal comma.
        QTest::keyClicks(direita, QStringLiteral("1,5"));
        abaixo->setFocus();
        abaixo->selectAll();
        QTest::keyClicks(abaixo, QStringLiteral("-0,8"));
        // The screen reads the typed values back as numbers: 1.5 right and −0.8 down.
        QCOMPARE(tela->deslocamento().direita, 1.5);
        QCOMPARE(tela->deslocamento().abaixo, -0.8);
        // The screen shows the texts moved over the unmoved form.
        const Page vista = tela->vista();
        // In the preview the picture stays at the 5 mm margin. VALOR moves to 5 + 1.5 + 122.2 =
        // 128.7 mm.
        QVERIFY(vista.named(QStringLiteral("Figura")));
        QCOMPARE(vista.named(QStringLiteral("Figura"))->rect.topLeft(), QPointF(5, 5));
        // VALOR's left edge in the preview is the adjusted position, 128.7 mm.
        QVERIFY(near(vista.named(QStringLiteral("VALOR"))->rect.left(), 5 + 1.5 + 122.2));
        // The test grid on the printer, moved as typed.
        QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("Bt_ImprimeGrade")),
                          Qt::LeftButton);
        // The test grid goes to the printer as one job on the model's 179.4 × 84.4 mm paper.
        QCOMPARE(int(printer_->jobs.size()), 1);
        const Page grade = printer_->pages().front();
        QCOMPARE(grade.size, QSizeF(179.4, 84.4));
        QVERIFY(grade.text(QStringLiteral("VALOR")));
        // On the grid page, the text "VALOR" starts at 128.7 + 0.6 = 129.3 mm. Its legend quotes
        // the adjustment with decimal commas, and more than 40 line items are drawn.
        QVERIFY(near(grade.text(QStringLiteral("VALOR"))->rect.left(), 5 + 1.5 + 122.2 + 0.6));
        QVERIFY(grade.named(QStringLiteral("Legenda"))
                    ->text.contains(QStringLiteral("1,5 mm à direita, -0,8 mm para baixo")));
        // Counts the grid's line items.
        int lines = 0;
        for (const PageItem& it : grade.items) lines += it.kind == PageItem::Kind::Line;
        QVERIFY(lines > 40);
        // Closing unsaved asks; No drops it.
        messages_->clear();
        // No to the question on close: the screen closes, nothing is stored, and the offset is
        // reset to 0.
        messages_->answer(false);
        QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("Bt_Fechar")),
                          Qt::LeftButton);
        // The close question names the model and asks whether to save.
        QCOMPARE(messages_->texts(), QStringList{QStringLiteral(
                                         "O ajuste de \"Cheque do Banco Bradesco\" foi alterado e "
                                         "não foi gravado.\nDeseja gravá-lo?")});
        QVERIFY(!tela->isVisible());
        // After No, nothing is stored and the offset is back to 0.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AJUSTEIMPRESSAO")), 0);
        QCOMPARE(tela->deslocamento().direita, 0.0);
        // The same dialog is shown again, to set and save the adjustment directly.
        mostra(d);
        // Set directly this time, then saved with Bt_Gravar.
        tela->setDeslocamento({1.5, -0.8});
        QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("Bt_Gravar")),
                          Qt::LeftButton);
        // After saving, the screen reports no unsaved change, and its status line names the model
        // and the printer.
        QVERIFY(!tela->alterado());
        QCOMPARE(tela->findChild<QLabel*>(QStringLiteral("lb_Situacao"))->text(),
                 QStringLiteral("Ajuste gravado para \"Cheque do Banco Bradesco\" na impressora "
                                "TESTE."));
        // After saving, Escape closes the screen without asking.
        QTest::keyClick(tela, Qt::Key_Escape);
        QVERIFY(!tela->isVisible());
        QApplication::setActiveWindow(main_);
    };
    // The first opening runs the hook's editing and saving path.
    click("Bt_AjusteImpressao");
    // One stored row: model, printer, and the offsets with decimal points.
    QCOMPARE(db_->value(QStringLiteral("SELECT MODELO || ':' || IMPRESSORA || ':' || DIREITA || "
                                       "':' || ABAIXO FROM AJUSTEIMPRESSAO"))
                 .toString(),
             QStringLiteral("TFRM_IMP:TESTE:1.5:-0.8"));
    // The second opening runs the hook's read-back path.
    click("Bt_AjusteImpressao");
    QCOMPARE(opened, 2);
    // The Bradesco face prints moved on this printer; another printer has no adjustment.
    printer_->clear();
    // On TESTE the face uses the stored offset: VALOR's left edge at 128.7 mm and its top at 5 −
    // 0.8 + 2.1 = 6.3 mm.
    click("Bt_Bradesco");
    // Left edge: 128.7 mm.
    QVERIFY(near(printer_->pages().front().named(QStringLiteral("VALOR"))->rect.left(),
                 5 + 1.5 + 122.2));
    QVERIFY(
        near(printer_->pages().front().named(QStringLiteral("VALOR"))->rect.top(), 5 - 0.8 + 2.1));
    // The row is set back to unprinted and given a new number, so the register treats the next
    // print as another cheque.
    db_->execute(QStringLiteral("UPDATE CHEQUE SET IMPRESSO = 'N', ACAO = 'S', NUMCHEQUE = 2001"));
    page_->tb_Cheque().refresh();
    printer_->clear();
    // A printer with no stored adjustment prints VALOR unmoved, at 5 + 122.2 = 127.2 mm.
    printer_->printer = QStringLiteral("OUTRA");
    click("Bt_Bradesco");
    // On the other printer VALOR is back at the unadjusted position.
    QVERIFY(near(printer_->pages().front().named(QStringLiteral("VALOR"))->rect.left(), 5 + 122.2));
    QCOMPARE(QApplication::focusWidget(), page_->grade());
}

// Prints a receipt from the context menu and a face from a bank button, using only the keyboard.
// Focus must return to the grid each time.
void TstImpressao::keyboardOnly() {
    insertCheque(1, 1001);
    QVERIFY(open());
    search();
    kit::EditGrid* grid = page_->grade();
    // After the search, focus is already on the grid.
    QCOMPARE(QApplication::focusWidget(), grid);
    // Shift+F10 opens the grid's menu where the cursor is; its receipt item prints.
    bool menu = false;
    // The menu runs its own event loop when Shift+F10 opens it. This zero-delay timer therefore
    // fires inside that loop and drives the open menu: it picks the receipt item and presses
    // Return.
    QTimer::singleShot(0, this, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        menu = true;
        QAction* recibo = popup->findChild<QAction*>(QStringLiteral("mi_ImprimeRecibo"));
        QVERIFY(recibo && recibo->isEnabled());
        // The receipt item is made the active action, so Return triggers it.
        popup->setActiveAction(recibo);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    // The key click returns only after the menu has closed, so menu is already set when the next
    // line checks it.
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(menu);
    // Focus checks need an active window, so the main window is activated by hand when none is
    // active.
    if (!QApplication::activeWindow())  // the offscreen platform does not give it back
        QApplication::setActiveWindow(main_);
    QCOMPARE(int(printer_->pages().size()), 1);
    QVERIFY(printer_->pages().front().text(QStringLiteral("RECIBO")));
    QCOMPARE(QApplication::focusWidget(), grid);
    // From the date box, Shift+Tab reaches the bank buttons; Space presses one.
    printer_->clear();
    // Starts from the date box and steps backwards through the focus chain.
    page_->dataBox()->setFocus();
    // At most 30 Shift+Tab presses are made. If the button is never reached, the comparison that
    // follows fails instead of the loop running forever.
    for (int i = 0; i < 30 && QApplication::focusWidget()->objectName() != QLatin1String("Bt_CEF");
         ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Bt_CEF"));
    // Space presses the focused button. The face prints on 172 × 80.4 mm paper and the row is
    // marked printed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(int(printer_->pages().size()), 1);
    // Pressing Space printed the face on the 172 × 80.4 mm paper.
    QCOMPARE(printer_->pages().front().size, QSizeF(172.0, 80.4));
    QCOMPARE(row(1), QStringLiteral("SN"));
    QCOMPARE(QApplication::focusWidget(), grid);
}

// Swaps in the system print service for the rest of the test. Setting printer_ to null tells
// cleanup() to put a recorder back.
bool TstImpressao::realQueue() {
    if (saida_.isEmpty())
        return false;
    // From here on jobs go through the scheduler that initTestCase set up for the tests.
    kit::report::setPrintService(std::make_unique<kit::report::SystemPrintService>());
    // printer_ is now null, so tests using the real queue must not read it.
    printer_ = nullptr;
    return true;
}

// Lists the job files in the queue's output folder.
QStringList TstImpressao::jobFiles() const {
    // Sorted by name, so the lists taken before and after a print can be compared.
    return QDir(saida_).entryList({QStringLiteral("job-*.pdf")}, QDir::Files, QDir::Name);
}

// Prints two faces through the real scheduler and reads back the PDF job it leaves. The test
// checks there is one job with two cheque-sized pages, and that the amount sits at its position
// with no adjustment.
void TstImpressao::throughThePrintQueue() {
    if (!realQueue())
        QSKIP("no test print scheduler (tools/tesouraria.sh test starts one)");
    // TESTE is the default printer of the queue under test.
    QCOMPARE(kit::report::printService().defaultPrinter(), QStringLiteral("TESTE"));
    insertCheque(1, 1001);
    // The second cheque's amount is 150.000,00, a word pdftotext can find on its own.
    insertCheque(
        2, 1002,
        {{"DTVENC", kDia.addDays(1)}, {"VALOR", QVariant::fromValue(reais("150.000,00"))}});
    QVERIFY(open());
    search();
    // The job files present before the click. The new job is found by comparing against this list.
    const QStringList before = jobFiles();
    // The click shows no message, marks both rows printed, and records TESTE as the printer.
    click("Bt_Bradesco");
    QVERIFY(messages_->messages.empty());
    QCOMPARE(row(1), QStringLiteral("SN"));
    QCOMPARE(row(2), QStringLiteral("SN"));
    // Every register row names TESTE as the printer.
    QCOMPARE(db_->value(QStringLiteral("SELECT LIST(DISTINCT IMPRESSORA) FROM CHEQUEIMPRESSO"))
                 .toString(),
             QStringLiteral("TESTE"));
    // What reached the printer: one job, a cheque-sized page for each cheque.
    QTRY_COMPARE_WITH_TIMEOUT(jobFiles().size(), before.size() + 1, 20000);
    // The new job file is the one missing from the earlier list.
    QString job;
    // If more than one new file appeared, the last one by name is kept.
    for (const QString& f : jobFiles())
        if (!before.contains(f))
            job = QDir(saida_).filePath(f);
    const QString bbox = runProgram(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), job, QStringLiteral("-")});
    // Converts PDF points to millimetres.
    const double pt = 25.4 / 72;
    const QRegularExpression pages(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    int n = 0;
    // Every page must measure 179.4 × 84.4 mm, and n counts them.
    for (auto it = pages.globalMatch(bbox); it.hasNext(); ++n) {
        const auto m = it.next();
        QVERIFY(std::abs(m.captured(1).toDouble() * pt - 179.4) < 0.2);
        QVERIFY(std::abs(m.captured(2).toDouble() * pt - 84.4) < 0.2);
    }
    // One page per cheque.
    QCOMPARE(n, 2);
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                       "yMax=\"[0-9.]+\">150.000,00<"));
    const auto w = word.match(bbox);
    QVERIFY2(w.hasMatch(), qPrintable(bbox));
    // With no adjustment the amount starts at 5 + 122.2 = 127.2 mm, with its top at 5 + 2.1 = 7.1
    // mm.
    QVERIFY(std::abs(w.captured(1).toDouble() * pt - (5 + 122.2)) < 0.15);
    QVERIFY(std::abs(w.captured(2).toDouble() * pt - (5 + 2.1)) < 0.15);
    const QString text = runProgram(QStringLiteral("pdftotext"), {job, QStringLiteral("-")});
    // The job carries the written-out words and the supplier as payee.
    QVERIFY(text.contains(QStringLiteral("(CENTO E CINQUENTA MIL REAIS )")));
    QVERIFY(text.contains(QStringLiteral("PAPELARIA CENTRAL")));
}

// Two ways a queue stops taking jobs: it is disabled, or it rejects new jobs. Each row also gives
// the command that undoes it.
void TstImpressao::queueNotTakingJobs_data() {
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("resume");
    QTest::newRow("stopped") << "cupsdisable"
                             << "cupsenable";
    QTest::newRow("refusing jobs") << "cupsreject"
                                   << "cupsaccept";
}

// Stops the queue, prints, and resumes it. The page must show the stopped-printer message, mark
// nothing, record nothing, and leave no job file.
void TstImpressao::queueNotTakingJobs() {
    QFETCH(QString, stop);
    QFETCH(QString, resume);
    if (!realQueue())
        QSKIP("no test print scheduler (tools/tesouraria.sh test starts one)");
    insertCheque(1, 1001);
    QVERIFY(open());
    search();
    // The stop command must succeed with exit code 0 before the click.
    QCOMPARE(QProcess::execute(stop, {QStringLiteral("TESTE")}), 0);
    // The job files present before the click, compared again at the end.
    const QStringList before = jobFiles();
    click("Bt_Bradesco");
    // The queue is resumed right after the click, before the comparisons below.
    QProcess::execute(resume, {QStringLiteral("TESTE")});
    // Both ways of stopping give the same stopped-printer message.
    QCOMPARE(messages_->texts(),
             QStringList{kit::report::printerStoppedMessage(QStringLiteral("TESTE"))});
    QCOMPARE(row(1), QStringLiteral("NS"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CHEQUEIMPRESSO")), 0);
    // A short wait lets any job that did get through reach the folder before the comparison.
    QTest::qWait(500);
    QCOMPARE(jobFiles(), before);
    QCOMPARE(QApplication::focusWidget(), page_->grade());
}

QTEST_MAIN(TstImpressao)
#include "tst_impressao.moc"
