// The treasury report screens (general entries in their three modes, entries of one
// resource with its balance, resource balances), their printed layouts read from the
// page model and from a PDF, and the exports, driven offscreen through the menu and
// the buttons against a real embedded database.

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/UPrincipal.h"
#include "app/telas.h"
#include "impressao.h"
#include "kit/core/messages.h"
#include "kit/report/output.h"
#include "kit/report/page.h"
#include "kit/report/printservice.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UExporta.h"
#include "reports/UImpLancamentos.h"
#include "reports/URelConsultaSaldoRecurso.h"
#include "reports/URelGeral.h"
#include "reports/URelGeralRecurso.h"
#include "telas.h"
#include "testdb.h"

using kit::report::Band;
using kit::report::Page;
using kit::report::PageItem;

// Exercises the treasury report screens end to end against an embedded database that each test
// gets afresh. Each test is built from six fixed entries, five in March 2026 and one in April,
// plus an extra company, resource, activity and supplier. Tests open screens through the main
// window's menu entries, fill the date boxes and choosers, and press buttons by object name. They
// then compare the filter text, the rows, the total labels and the focus with expected values. The
// recording message service answers and captures dialogs, and the recording print service captures
// previews as pages whose items are found by name. Exports are read back with unzip and pdftotext.
class TstConsultas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void generalFilters_data();
    void generalFilters();
    void generalModes();
    void queryRefusals_data();
    void queryRefusals();
    void printAndFind();
    void queryCancelled();
    void layoutPages();
    void perResource_data();
    void perResource();
    void balances();
    void exports();
    void pdfReadBack();

private:
    template <class Screen>
    Screen* open(const char* entry) {
        // Opening an entry that already has a window returns that same window, so one screen can
        // be switched between modes, as generalModes shows.
        return abreTela<Screen>(*main_, entry);
    }
    // Types the period into the screen's date boxes, as the operator does.
    void period(kit::DateEdit* inicial, kit::DateEdit* final_, const QString& de,
                const QString& ate);
    // Fails with the button's name when the button is missing or disabled. A QVERIFY failure
    // returns only from this helper, so the calling test goes on after the failure is recorded.
    void click(QWidget* screen, const char* name) {
        auto* b = screen->findChild<QPushButton*>(QLatin1String(name));
        QVERIFY2(b && b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A missing label yields "<name?>" instead of a null pointer, so a comparison fails and shows
    // which label was not found.
    QString label(QWidget* screen, const char* name) {
        auto* l = screen->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<%1?>").arg(QLatin1String(name));
    }
    // Counts every entry in the table, so a test can show that a report changed no rows.
    int lancamentos() {
        return db_->value(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")).toInt();
    }
    // Reads one field from every record by index, giving an ordered list that can be joined and
    // compared. A null value becomes an empty string, which is why the cheque lists start with a
    // comma.
    static QStringList column(kit::DataSet& ds, const char* field) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, QLatin1String(field)).toString();
        return out;
    }

    // Owns the embedded database. It is reset after db_ in cleanup, so the connection never
    // outlives the database it points to.
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    TFrmPrincipal* main_ = nullptr;
    // Replaced with a new recorder in each init, so messages, prompts and queued answers never
    // carry over from one test to the next.
    kit::RecordingMessageService* messages_ = nullptr;
    // Set once for the whole run and only cleared in init. Tests read previews.back() or front()
    // after their own clear.
    kit::report::RecordingPrintService* printer_ = nullptr;
    // Holds the exported workbook, CSV and PDF. It is created once, so file names must differ
    // between tests.
    QTemporaryDir dir_;
};

void TstConsultas::initTestCase() {
    // Print recording starts before any test, so no test can reach a real printer or preview
    // window.
    printer_ = recordPrinting();
    QVERIFY(dir_.isValid());
}

void TstConsultas::cleanupTestCase() {
    stopRecordingPrinting();
}

void TstConsultas::init() {
    // Previews from the previous test are dropped here, so previews.front() is always this test's
    // first printout.
    printer_->clear();
    messages_ = recordMessages();
    // Each test gets a fresh embedded database with the fixture rows, so entries added by one test
    // never leak into another.
    QVERIFY_DB(t_ = TestDatabase::embedded());
    t_->addFixtureRows();
    db_ = t_->database();
    // The company name is the one the printouts show in their NOME header. Resource 3 gets no
    // entries and so has no balance rows, which the balance tests rely on.
    for (const char* sql :
         {"INSERT INTO EMPRESA (CDEMPRESA, NOME, CIDADE) VALUES (1, 'PREFEITURA MUNICIPAL DE "
          "SANTA RITA DO OESTE', 'SANTA RITA DO OESTE')",
          "INSERT INTO RECURSO (CDRECURSO, NOME, NUMCONTA, BANCO) VALUES (3, 'SEM MOVIMENTO', "
          "'5555-1', 'CAIXA')",
          "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME) VALUES (3, 'TARIFAS')",
          "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME) VALUES (7, 'JOAO DA SILVA')"})
        QVERIFY_DB(db_->execute(QString::fromLatin1(sql)));
    // March 2026: one credit and four debits (an empty type and any letter but C are
    // debits), and one entry in April.
    const struct {
        // Values are in Brazilian notation and parsed into Money. Totals: one credit of 1.000,00
        // and four March debits of 150,50 + 200,00 + 50,00 + 25,25 = 425,75.
        int cd;
        QDate data;
        // Row 4 uses a null string of type QString, not a missing value, so the column gets a NULL
        // type that the screens still count as a debit.
        QVariant tipo;
        const char* valor;
        int recurso, atividade, fornecedor;
        QVariant cheque;
    } rows[] = {
        {1, QDate(2026, 3, 5), QStringLiteral("C"), "1.000,00", 1, 1, 1, QVariant()},
        {2, QDate(2026, 3, 10), QStringLiteral("D"), "150,50", 1, 3, 7, 1234},
        {3, QDate(2026, 3, 12), QStringLiteral("D"), "200,00", 1, 3, 1, 555},
        {4, QDate(2026, 3, 15), QVariant(QMetaType(QMetaType::QString)), "50,00", 2, 1, 7, 556},
        {5, QDate(2026, 3, 20), QStringLiteral("X"), "25,25", 2, 3, 7, 557},
        {6, QDate(2026, 4, 2), QStringLiteral("D"), "99,00", 1, 1, 1, 123},
    };
    // The parsed Money is dereferenced without a check, so every value string here has to parse.
    // OBS "AUT n" comes back as the CSV's authorisation column.
    for (const auto& r : rows)
        QVERIFY_DB(insertRow(
            *db_, QStringLiteral("LANCAMENTO"),
            {{"CDLANCAMENTO", r.cd},
             {"DATA", r.data},
             {"TIPO", r.tipo},
             {"VALOR", QVariant::fromValue(*kit::Money::parse(QString::fromLatin1(r.valor)))},
             {"CDRECURSO", r.recurso},
             {"CDATIVIDADE", r.atividade},
             {"CDFORNECEDOR", r.fornecedor},
             {"NUMCHEQUE", r.cheque},
             {"OBS", QStringLiteral("AUT %1").arg(r.cd)}}));
    // The window must be exposed before any test clicks or checks focus, because focus queries
    // need a shown window.
    main_ = abrePrincipal(*db_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TstConsultas::cleanup() {
    // Closes the main window before the database is released, so no screen still holds a query on
    // it.
    fechaPrincipal(main_);
    db_.reset();
    t_.reset();
}

void TstConsultas::period(kit::DateEdit* inicial, kit::DateEdit* final_, const QString& de,
                          const QString& ate) {
    digitaPeriodo(inicial, final_, de, ate);
}

// ---------------------------------------------------------------- general report

void TstConsultas::generalFilters_data() {
    QTest::addColumn<QVariant>("recurso");
    QTest::addColumn<QVariant>("atividade");
    QTest::addColumn<QVariant>("fornecedor");
    // Clearing the chooser's line edit after setValue shows that the text box, not the stored
    // value, decides whether the supplier filters.
    QTest::addColumn<bool>("apagaFornecedor");  // the supplier's name erased after the choice
    QTest::addColumn<QString>("expressao");
    QTest::addColumn<QString>("cheques");
    QTest::addColumn<QStringList>("totais");  // Lb_QNT, LB_TOTAL, LB_QNTD, LB_TOTD
    const QVariant n;
    // All five March rows. Credits: one entry, R$ 1.000,00. Debits: four entries, 150,50 + 200,00
    // + 50,00 + 25,25 = R$ 425,75. The first cheque is empty because entry 1 has none.
    QTest::newRow("no chooser: every entry of the period")
        << n << n << n << false << ""
        << ",1234,555,556,557" << QStringList{"1", "R$ 1.000,00", "4", "R$ 425,75"};
    // Activity 3 covers entries 2, 3 and 5, all debits: 150,50 + 200,00 + 25,25 = 375,75. Note the
    // missing space before "=" in the expected expression.
    QTest::newRow("activity") << n << QVariant(3) << n << false << "CDATIVIDADE= 3"
                              << "1234,555,557" << QStringList{"0", "R$ 0,00", "3", "R$ 375,75"};
    // The supplier is compared as a quoted string, '7', unlike the numeric activity. Entries 2 and
    // 5 remain: 150,50 + 25,25 = 175,75.
    QTest::newRow("activity and supplier joined with AND")
        << n << QVariant(3) << QVariant(7) << false << "CDATIVIDADE= 3 AND CDFORNECEDOR = '7'"
        << "1234,557" << QStringList{"0", "R$ 0,00", "2", "R$ 175,75"};
    // Resource 1, activity 3 and supplier 7 leave only entry 2. The expression always lists
    // resource, then activity, then supplier.
    QTest::newRow("the three, resource first")
        << QVariant(1) << QVariant(3) << QVariant(7) << false
        << "CDRECURSO = 1 AND CDATIVIDADE= 3 AND CDFORNECEDOR = '7'"
        << "1234" << QStringList{"0", "R$ 0,00", "1", "R$ 150,50"};
    QTest::newRow("an erased supplier does not filter")
        << n << n << QVariant(7) << true << ""
        << ",1234,555,556,557" << QStringList{"1", "R$ 1.000,00", "4", "R$ 425,75"};
}

void TstConsultas::generalFilters() {
    QFETCH(QVariant, recurso);
    QFETCH(QVariant, atividade);
    QFETCH(QVariant, fornecedor);
    QFETCH(bool, apagaFornecedor);
    QFETCH(QString, expressao);
    QFETCH(QString, cheques);
    QFETCH(QStringList, totais);
    // The window title tells which of the three modes the menu entry opened.
    auto* s = open<TFrmRelGeral>("Lancamentos_Analitico");
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral("Relatório e Consulta de Lançamentos Analítico"));
    s->escolha(QStringLiteral("edit_recurso"))->setValue(recurso);
    s->escolha(QStringLiteral("edit_atividade"))->setValue(atividade);
    s->escolha(QStringLiteral("Edit_fornecedor"))->setValue(fornecedor);
    if (apagaFornecedor)
        s->escolha(QStringLiteral("Edit_fornecedor"))->lineEdit()->clear();
    // The period covers all of March, so entry 6 (2 April) is outside it in every row.
    period(s->dataInicial(), s->dataFinal(), QStringLiteral("01/03/2026"),
           QStringLiteral("31/03/2026"));
    click(s, "Consultar");
    // A successful query shows no message at all; the joined texts are printed if one appears.
    QVERIFY2(messages_->messages.empty(), qPrintable(messages_->texts().join('|')));
    QCOMPARE(s->expressaoFiltro(), expressao);
    QCOMPARE(column(s->qry_relgeral1(), "NUMCHEQUE").join(QLatin1Char(',')), cheques);
    QCOMPARE((QStringList{label(s, "Lb_QNT"), label(s, "LB_TOTAL"), label(s, "LB_QNTD"),
                          label(s, "LB_TOTD")}),
             totais);
    // The grid shows what was totalled; the walk left the last row current, and the
    // grid has the focus.
    QCOMPARE(s->grade()->model()->rowCount(), s->qry_relgeral1().recordCount());
    // Totals are computed by walking the dataset, so after the query the cursor rests on the last
    // record, not the first.
    QCOMPARE(s->qry_relgeral1().currentIndex(), s->qry_relgeral1().recordCount() - 1);
    QCOMPARE(QApplication::focusWidget(), s->grade());
}

void TstConsultas::generalModes() {
    // Supplier mode: the supplier's dialog opens at once (the operator picks JOAO), the
    // other panels are off, the focus goes to the initial date.
    kit::setModalHandler([](QWidget& w) {
        auto* d = qobject_cast<kit::LookupDialog*>(&w);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Fornecedores"));
        // A name no supplier begins with is not taken for the highlighted one.
        d->searchBox()->setText(QStringLiteral("XYZ"));
        d->accept();
        QCOMPARE(d->result(), int(QDialog::Rejected));
        d->searchBox()->setText(QStringLiteral("JOAO"));
        d->accept();
    });
    auto* s = open<TFrmRelGeral>("Lancamentos_por_Fornecedor");
    QVERIFY(s);
    // The handler is cleared right after opening, so later dialogs in this test use their own
    // handlers.
    kit::setModalHandler({});
    // Activates the main window again after the modal dialog, so the focus checks below look at
    // the MDI screen.
    QApplication::setActiveWindow(main_);
    QCOMPARE(s->windowTitle(),
             QStringLiteral("Relatório e Consulta de Lançamentos por Fornecedor"));
    QCOMPARE(s->titulo()->text(), QStringLiteral("Consulta de Lançamentos por Fornecedor"));
    QCOMPARE(s->escolha(QStringLiteral("Edit_fornecedor"))->value(), QVariant(7));
    // The refused "XYZ" search is reported once, through the message service, not in the dialog.
    QCOMPARE(messages_->texts(),
             QStringList{QStringLiteral("Nenhum registro começa com \"XYZ\".")});
    messages_->clear();
    QVERIFY(!s->escolha(QStringLiteral("edit_atividade"))->isEnabled());
    QVERIFY(!s->escolha(QStringLiteral("edit_recurso"))->isEnabled());
    QCOMPARE(QApplication::focusWidget(), s->dataInicial());

    // Analytic mode on the same window: every panel on; the activity chosen there...
    QVERIFY(open<TFrmRelGeral>("Lancamentos_Analitico") == s);
    QVERIFY(s->escolha(QStringLiteral("edit_atividade"))->isEnabled());
    QVERIFY(s->escolha(QStringLiteral("edit_recurso"))->isEnabled());
    // Entering a chooser from the keyboard opens its dialog.
    QStringList abertos;
    // Records each dialog title and rejects the dialog, so only the order in which dialogs open is
    // checked.
    kit::setModalHandler([&abertos](QWidget& w) {
        abertos << w.windowTitle();
        static_cast<QDialog&>(w).reject();
    });
    s->dataInicial()->setFocus();
    // Shift+Tab from the initial date moves focus back to the resource chooser, and entering it
    // opens the "Recursos" dialog. QTRY waits because the dialog opens through the event loop.
    QTest::keyClick(s->dataInicial(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(abertos, QStringList{QStringLiteral("Recursos")});
    kit::setModalHandler({});
    s->escolha(QStringLiteral("edit_atividade"))->setValue(1);
    // ...is kept but neither filters nor prints in supplier mode (dialog cancelled).
    kit::setModalHandler([](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    QVERIFY(open<TFrmRelGeral>("Lancamentos_por_Fornecedor") == s);
    kit::setModalHandler({});
    QCOMPARE(s->escolha(QStringLiteral("edit_atividade"))->value(), QVariant(1));
    period(s->dataInicial(), s->dataFinal(), QStringLiteral("01/03/2026"),
           QStringLiteral("31/03/2026"));
    click(s, "Consultar");
    // The activity set to 1 is still in its box, but supplier mode filters only by supplier, so
    // entries 2, 4 and 5 come back whatever their activity.
    QCOMPARE(s->expressaoFiltro(), QStringLiteral("CDFORNECEDOR = '7'"));
    QCOMPARE(column(s->qry_relgeral1(), "NUMCHEQUE").join(QLatin1Char(',')),
             QStringLiteral("1234,556,557"));
    click(s, "Imprimir");
    QCOMPARE(printer_->previews.size(), size_t(1));
    const Page& p = printer_->previews.front().pages.front();
    QCOMPARE(p.named(QStringLiteral("LB_FORNECEDOR"))->text,
             QStringLiteral(" FORNECEDOR: JOAO DA SILVA"));
    // The activity caption prints empty in supplier mode even though the box holds activity 1.
    QCOMPARE(p.named(QStringLiteral("LB_ATIVIDADE"))->text, QString());
    QCOMPARE(p.named(QStringLiteral("lb_tit"))->text,
             QStringLiteral("Consulta de Lançamentos por Fornecedor"));

    // Supplier mode with no supplier: everything of the period.
    s->escolha(QStringLiteral("Edit_fornecedor"))->lineEdit()->clear();
    click(s, "Consultar");
    QCOMPARE(s->qry_relgeral1().recordCount(), 5);
    // Sair closes it; the menu makes a new one.
    click(s, "Abandonar");
    // Closing happens through the event loop, so QTRY waits until the main window no longer lists
    // the instance.
    QTRY_VERIFY(!main_->screenInstance(QStringLiteral("Lancamentos_por_Fornecedor")));
}

// Each row names the message expected and the object name of the widget that must hold focus after
// the refusal.
void TstConsultas::queryRefusals_data() {
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("fornecedor");  // typed into the supplier's box
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::newRow("initial date empty") << ""
                                        << "31/03/2026"
                                        << ""
                                        << "Entre com as datas!"
                                        << "edit_datain";
    QTest::newRow("final date empty") << "01/03/2026"
                                      << ""
                                      << ""
                                      << "Entre com as datas!"
                                      << "edit_datafin";
    // 2024 is a leap year, yet 31 February still does not exist, so the date text itself is
    // refused, not the range.
    QTest::newRow("a day February does not have") << "31/02/2024"
                                                  << "31/03/2026"
                                                  << ""
                                                  << "A data \"31/02/2024\" não é uma data válida!"
                                                  << "edit_datain";
    QTest::newRow("final before initial") << "31/03/2026"
                                          << "01/03/2026"
                                          << ""
                                          << "A DATA FINAL não pode ser anterior à DATA INICIAL!"
                                          << "edit_datafin";
    // A typed name with no matching supplier is refused when querying, not when typing.
    QTest::newRow("a supplier's name that names none")
        << "01/03/2026"
        << "31/03/2026"
        << "ZZZ"
        << "FORNECEDOR \"ZZZ\" não está cadastrado(a)!"
        << "Edit_fornecedor";
}

void TstConsultas::queryRefusals() {
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, fornecedor);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    auto* s = open<TFrmRelGeral>("Lancamentos_Analitico");
    QVERIFY(s);
    // A result on the screen first: a refused query leaves it there.
    period(s->dataInicial(), s->dataFinal(), QStringLiteral("01/04/2026"),
           QStringLiteral("30/04/2026"));
    click(s, "Consultar");
    QCOMPARE(s->qry_relgeral1().recordCount(), 1);
    const int before = lancamentos();
    period(s->dataInicial(), s->dataFinal(), de, ate);
    // Typed key by key into the chooser's line edit, as an operator would, rather than set as a
    // value.
    if (!fornecedor.isEmpty()) {
        QLineEdit* box = s->escolha(QStringLiteral("Edit_fornecedor"))->lineEdit();
        box->setFocus();
        QTest::keyClicks(box, fornecedor);
    }
    click(s, "Consultar");
    QCOMPARE(messages_->texts(), QStringList{mensagem});
    // The refused query leaves the April result and its totals unchanged.
    QCOMPARE(s->qry_relgeral1().recordCount(), 1);
    QCOMPARE(label(s, "LB_QNTD"), QStringLiteral("1"));
    QWidget* alvo = s->findChild<QWidget*>(foco);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(alvo && focus);
    // The target may be a chooser whose inner line edit takes focus, so a descendant of the named
    // widget also passes.
    QVERIFY2(focus == alvo || alvo->isAncestorOf(focus), qPrintable(focus->objectName()));
    QCOMPARE(lancamentos(), before);  // a report writes nothing
}

void TstConsultas::printAndFind() {
    auto* s = open<TFrmRelGeral>("Lancamentos_Analitico");
    QVERIFY(s);
    // Before a query: print and find say so.
    click(s, "Imprimir");
    click(s, "Localizar");
    QCOMPARE(messages_->texts(),
             (QStringList{"Não há itens para impressão!",
                          " Faça uma consulta primeiramente, para localizar dentro desta "
                          "consulta!"}));
    QCOMPARE(messages_->messages.front().buttons, kit::MessageService::Buttons::Yes);
    QVERIFY(printer_->previews.empty());
    messages_->clear();

    // Resource 1 in March: entries 1, 2 and 3, so credit 1.000,00 and debits 150,50 + 200,00 =
    // 350,50.
    s->escolha(QStringLiteral("edit_recurso"))->setValue(1);
    period(s->dataInicial(), s->dataFinal(), QStringLiteral("01/03/2026"),
           QStringLiteral("31/03/2026"));
    click(s, "Consultar");
    // Boxes changed after the query: the printout tells what the rows were asked with.
    s->escolha(QStringLiteral("edit_recurso"))->setValue(2);
    period(s->dataInicial(), s->dataFinal(), QStringLiteral("01/01/2027"),
           QStringLiteral("31/01/2027"));
    click(s, "Imprimir");
    QCOMPARE(printer_->previews.size(), size_t(1));
    const Page& p = printer_->previews.front().pages.front();
    // The captions exactly as the screen showed them.
    const struct {
        const char* nome;
        QString texto;
    } esperado[] = {{"lb_tit", QStringLiteral("Consulta de Lançamentos Analítico")},
                    {"LB_RECURSO", QStringLiteral(" RECURSO: MOVIMENTO")},
                    {"LB_ATIVIDADE", QString()},
                    {"LB_INICIAL", QStringLiteral("01/03/2026")},
                    {"LB_FINAL", QStringLiteral("31/03/2026")},
                    {"QRLB_qUAntc", label(s, "Lb_QNT")},
                    {"QRlb_totc", QStringLiteral("R$ 1.000,00")},
                    {"QRLB_QUANTD", label(s, "LB_QNTD")},
                    {"QRlb_totD", QStringLiteral("R$ 350,50")},
                    {"NOME", QStringLiteral("PREFEITURA MUNICIPAL DE SANTA RITA DO OESTE")}};
    for (const auto& e : esperado) {
        const PageItem* item = p.named(QLatin1String(e.nome));
        QVERIFY2(item, e.nome);
        QCOMPARE(item->text, e.texto);
    }
    QCOMPARE(label(s, "LB_TOTD"), QStringLiteral("R$ 350,50"));
    // The rows in the list's order, money as on the screen.
    QStringList valores;
    // Detail items named VALOR are collected in page order, which is the order of the query's
    // rows.
    for (const PageItem& i : p.items)
        if (i.band == Band::Kind::Detail && i.name == QLatin1String("VALOR"))
            valores << i.text;
    QCOMPARE(valores, (QStringList{"1.000,00", "150,50", "200,00"}));

    // Find: exactly the number typed; a number outside the period is not found.
    const QString naoAchou = QStringLiteral(
        " Cheque não Localizado! Por favor faça uma consulta com intervalo de datas maior!");
    messages_->clear();
    // The next prompt answer is queued. The cursor must move to the row whose cheque is exactly
    // 1234.
    messages_->type(QStringLiteral("1234"));
    click(s, "Localizar");
    QCOMPARE(messages_->prompts, QStringList{QStringLiteral("Digite o nº do Cheque")});
    QCOMPARE(s->qry_relgeral1().value(QStringLiteral("NUMCHEQUE")).toInt(), 1234);
    QCOMPARE(QApplication::focusWidget(), s->grade());
    // "123" exists only on the April entry, outside the period. "12" is a prefix of 1234 but not
    // an exact number. Each one gives the not-found message.
    for (const char* numero : {"123", "12"}) {
        messages_->type(QString::fromLatin1(numero));
        click(s, "Localizar");
    }
    // An empty answer adds no message, so only two not-found texts are expected, and the cursor
    // stays on 1234.
    messages_->type(QString());  // an empty answer does nothing
    click(s, "Localizar");
    QCOMPARE(messages_->texts(), (QStringList{naoAchou, naoAchou}));
    QCOMPARE(s->qry_relgeral1().value(QStringLiteral("NUMCHEQUE")).toInt(), 1234);
}

void TstConsultas::queryCancelled() {
    // A query long enough to report its progress, cancelled at its first report.
    QVERIFY_DB(db_->write([](fb::Transaction& tr) {
        tr.executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1200) DO BEGIN INSERT INTO "
            "LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) VALUES (1000 + :I, "
            "'2026-03-25', 'D', 1, 1); I = I + 1; END END"));
    }));
    auto* s = open<TFrmRelGeral>("Lancamentos_Analitico");
    QVERIFY(s);
    period(s->dataInicial(), s->dataFinal(), QStringLiteral("01/03/2026"),
           QStringLiteral("31/03/2026"));
    bool achou = false;
    // A zero timer fires only once the event loop runs, which happens inside the query while its
    // progress dialog processes events. The timer then cancels that dialog.
    QTimer::singleShot(0, s, [s, &achou] {
        if (auto* d = s->findChild<QProgressDialog*>()) {
            achou = true;
            d->cancel();
        }
    });
    click(s, "Consultar");
    QVERIFY(achou);
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral("Consulta cancelada.")});
    // A cancelled query leaves the dataset closed and the debit count at "0", instead of keeping
    // partial rows.
    QVERIFY(!s->qry_relgeral1().isActive());
    QCOMPARE(label(s, "LB_QNTD"), QStringLiteral("0"));
    // The buttons are back; the next query reads everything.
    click(s, "Consultar");
    // The buttons work again after the cancel, and a second query reads all 1200 added rows plus
    // the five March entries.
    QCOMPARE(s->qry_relgeral1().recordCount(), 1205);
}

void TstConsultas::layoutPages() {
    // Straight from the layout: the page conventions on a list long enough for three
    // pages, and on an empty list.
    kit::DataSet lista(db_.get());
    lista.setSql(sqlLancamentosGeral());
    lista.setParam(QStringLiteral("PDTINI"), QDate(2026, 1, 1));
    lista.setParam(QStringLiteral("PDTFIN"), QDate(2026, 12, 31));
    // Resource 4's long name is what the row-fitting check below needs to find shrunk.
    QVERIFY_DB(db_->execute(QStringLiteral(
        "INSERT INTO RECURSO (CDRECURSO, NOME) VALUES (4, 'FUNDO MUNICIPAL DE ASSISTENCIA')")));
    // 160 debits spread over 60 days from 1 May, alternating between resources 1 and 4, so the
    // list spans several pages.
    for (int i = 0; i < 160; ++i)
        QVERIFY_DB(insertRow(*db_, QStringLiteral("LANCAMENTO"),
                             {{"CDLANCAMENTO", 100 + i},
                              {"DATA", QDate(2026, 5, 1).addDays(i % 60)},
                              {"TIPO", QStringLiteral("D")},
                              {"VALOR", QVariant::fromValue(kit::Money::fromCents(100))},
                              {"CDRECURSO", i % 2 ? 1 : 4}}));
    QVERIFY_DB(lista.open());
    DadosEmpresa empresa;
    empresa.nome = QStringLiteral("PREFEITURA");
    // The caption texts are given directly. Their totals need not match the rows, because this
    // test checks placement, not sums.
    const TFrmImpLancamentogeral::Textos textos{QStringLiteral("TITULO"),
                                                {},
                                                {},
                                                {},
                                                QStringLiteral("01/01/2026"),
                                                QStringLiteral("31/12/2026"),
                                                QStringLiteral("1"),
                                                QStringLiteral("R$ 1.000,00"),
                                                QStringLiteral("165"),
                                                QStringLiteral("R$ 585,75")};
    auto r = TFrmImpLancamentogeral::monta(empresa, lista, textos);
    kit::report::printService().preview(*r);
    // Taken from the latest preview, so previews from other tests or earlier in this one do not
    // matter.
    std::vector<Page> pages = printer_->previews.back().pages;
    QVERIFY(pages.size() >= 3);
    double ultimaLinha = 0;
    int linhas = 0;
    for (const Page& p : pages) {
        // The header on every page, the title only on the first.
        QVERIFY(p.named(QStringLiteral("NOME")));
        QVERIFY(p.text(QStringLiteral("Quorix - ZEL")));
        QCOMPARE(p.named(QStringLiteral("lb_tit")) != nullptr, p.number == 1);
        QVERIFY(p.text(QStringLiteral("VALOR")));  // the column titles
        // Pages are A4 in millimetres. Every item must end no lower than 287, leaving a 10 mm
        // bottom margin.
        QCOMPARE(p.size, QSizeF(210, 297));
        for (const PageItem& i : p.items) {
            if (i.band == Band::Kind::Detail && i.name == QLatin1String("VALOR")) {
                ++linhas;
                // Only rows on the last page set ultimaLinha, which the summary must lie below.
                if (p.number == static_cast<int>(pages.size()))
                    ultimaLinha = std::max(ultimaLinha, i.rect.bottom());
            }
            QVERIFY(i.rect.bottom() <= 297 - 10 + 1e-6);
        }
    }
    // Each record prints exactly once across all pages, none lost or repeated at page breaks.
    QCOMPARE(linhas, lista.recordCount());
    // A long name is printed smaller, on the line of the rest of its row.
    const auto baseline = [](const PageItem* i) { return i->rect.top() + i->ascent; };
    const Page& p1 = pages.front();
    bool encolheu = false;
    for (const PageItem& i : p1.items)
        if (i.band == Band::Kind::Detail && i.name == QLatin1String("RECURSO")) {
            for (const PageItem& j : p1.items)
                if (j.row == i.row && j.band == Band::Kind::Detail &&
                    j.name == QLatin1String("DATA"))
                    QVERIFY(std::abs(baseline(&i) - baseline(&j)) < 0.01);
            // Even a shrunk name must end within 204 mm, that is 6 mm of margin plus a 198 mm wide
            // band.
            QVERIFY(i.rect.right() <= 6 + 198 + 1e-6);
            encolheu = encolheu || i.font.pointSize < 8;
        }
    QVERIFY(encolheu);
    // The summary after the last row, on the last page.
    const Page& last = pages.back();
    const PageItem* total = last.named(QStringLiteral("QRlb_totD"));
    QVERIFY(total);
    QCOMPARE(total->text, QStringLiteral("R$ 585,75"));
    QVERIFY(total->rect.top() > ultimaLinha);
    // The summary appears only after the last row, never on the first page of a multi-page list.
    QVERIFY(!pages.front().named(QStringLiteral("QRlb_totD")));

    // An empty list still prints: one page with the header, the title and the summary.
    lista.close();
    // A 2030 period matches no entry, giving an empty list to print.
    lista.setParam(QStringLiteral("PDTINI"), QDate(2030, 1, 1));
    lista.setParam(QStringLiteral("PDTFIN"), QDate(2030, 1, 31));
    QVERIFY_DB(lista.open());
    QVERIFY(lista.isEmpty());
    auto vazio = TFrmImpLancamentogeral::monta(empresa, lista, textos);
    kit::report::printService().preview(*vazio);
    pages = printer_->previews.back().pages;
    QCOMPARE(pages.size(), size_t(1));
    QVERIFY(pages[0].named(QStringLiteral("lb_tit")));
    QVERIFY(pages[0].named(QStringLiteral("QRlb_totD")));
}

// ---------------------------------------------------------------- one resource

void TstConsultas::perResource_data() {
    QTest::addColumn<int>("recurso");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<QString>("cheques");
    // 649,50 equals 1.000,00 − 150,50 − 200,00, resource 1's entries up to 12 March. The title
    // shows the final date followed by a colon.
    QTest::newRow("balance of the last day on or before the final date") << 1 << "01/03/2026"
                                                                         << "31/03/2026"
                                                                         << "R$ 649,50"
                                                                         << ",1234,555";
    // February: resource 1 has balance rows only after the period, so the balance is blank and no
    // rows are listed.
    QTest::newRow("balance rows only after the final date: blank") << 1 << "01/02/2026"
                                                                   << "28/02/2026"
                                                                   << ""
                                                                   << "";
    // Resource 3 has no entries and no balance rows, so both the balance and the list are blank.
    QTest::newRow("a resource without balance rows: blank") << 3 << "01/03/2026"
                                                            << "31/03/2026"
                                                            << ""
                                                            << "";
}

void TstConsultas::perResource() {
    QFETCH(int, recurso);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, saldo);
    QFETCH(QString, cheques);
    auto* s = open<TFrmRelGeralRecurso>("Lancamentos_por_Recursos");
    QVERIFY(s);
    // The resource is required.
    period(s->dataInicial(), s->dataFinal(), de, ate);
    click(s, "Consultar");
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral("Escolha o Recurso e as Datas!")});
    QCOMPARE(QApplication::focusWidget(), s->escolha(QStringLiteral("edit_recurso"))->lineEdit());
    // This screen has no find button, unlike the general report.
    QVERIFY(!s->findChild<QPushButton*>(QStringLiteral("Localizar")));
    messages_->clear();
    s->escolha(QStringLiteral("edit_recurso"))->setValue(recurso);
    click(s, "Consultar");
    QVERIFY(messages_->messages.empty());
    QCOMPARE(column(s->qry_relgeral1(), "NUMCHEQUE").join(QLatin1Char(',')), cheques);
    QCOMPARE(s->saldo()->text(), saldo);
    QCOMPARE(s->saldoTitulo()->text(), ate + QLatin1Char(':'));
    // With no rows, printing is refused, and the layout checks below are skipped.
    if (cheques.isEmpty()) {
        click(s, "Imprimir");
        QCOMPARE(messages_->texts(), QStringList{QStringLiteral("Não há itens para impressão!")});
        return;
    }
    // Resource 1 in March: credit 1.000,00, debits 150,50 + 200,00 = 350,50.
    QCOMPARE(label(s, "LB_TOTAL"), QStringLiteral("R$ 1.000,00"));
    QCOMPARE(label(s, "LB_TOTD"), QStringLiteral("R$ 350,50"));
    click(s, "Imprimir");
    const Page& p = printer_->previews.front().pages.front();
    const struct {
        const char* nome;
        const char* texto;
    } esperado[] = {{"QRLB_SALDODATA", "31/03/2026:"},
                    {"QRLB_SALDO", "R$ 649,50"},
                    {"LB_RECURSO", " RECURSO: MOVIMENTO"},
                    {"QRLB_CONTA", " CONTA: 1234-5"},
                    {"QRLB_BANCO", " BANCO: BANCO DO BRASIL"}};
    for (const auto& e : esperado) {
        QVERIFY2(p.named(QLatin1String(e.nome)), e.nome);
        QCOMPARE(p.named(QLatin1String(e.nome))->text, QString::fromUtf8(e.texto));
    }
}

// ---------------------------------------------------------------- balances

void TstConsultas::balances() {
    auto* s = open<TFrmRelConsultaSaldoRecurso>("Saldo_de_Recursos");
    QVERIFY(s);
    // Nothing chosen, nothing printed.
    click(s, "Buscar");
    click(s, "Imprimir");
    QCOMPARE(messages_->texts(),
             (QStringList{"Digite as datas e o recurso!", "Não Existe Itens para Impressão !"}));
    messages_->clear();

    // One resource, a period without balance rows: the balance carried into it.
    s->recurso()->setValue(1);
    period(s->dataInicial(), s->dataFinal(), QStringLiteral("15/03/2026"),
           QStringLiteral("31/03/2026"));
    click(s, "Buscar");
    // From 15 March there is no later balance row for resource 1, so the row of 12 March is
    // carried in: 1.000,00 − 150,50 − 200,00 = 649,50.
    QCOMPARE(column(s->Tb_Saldo(), "DTSALDO"), QStringList{QStringLiteral("2026-03-12")});
    QCOMPARE(s->Tb_Saldo().value(QStringLiteral("SALDOATUAL")).value<kit::Money>(),
             *kit::Money::parse(QStringLiteral("649,50")));
    // The grid shown changes with the mode, as checked by its object name.
    QCOMPARE(s->grade()->objectName(), QStringLiteral("DBGrid_Saldo"));
    click(s, "Imprimir");
    Page p = printer_->previews.back().pages.front();
    QCOMPARE(p.named(QStringLiteral("Qrl_recurso"))->text, QStringLiteral("MOVIMENTO"));
    QCOMPARE(p.named(QStringLiteral("QRL_DtFim"))->text, QStringLiteral("31/03/2026"));

    // Every resource at a date: one row each by name, the final date ignored; the
    // resource without balances absent.
    s->todos()->setFocus();
    // Ticking "all" turns off the final date and the resource, and renames the initial date's
    // caption to DATA.
    QTest::keyClick(s->todos(), Qt::Key_Space);
    QVERIFY(!s->dataFinal()->isEnabled());
    QVERIFY(!s->recurso()->isEnabled());
    QCOMPARE(s->rotuloInicial()->text(), QStringLiteral("DATA"));
    period(s->dataInicial(), s->dataFinal(), QStringLiteral("31/03/2026"), QString());
    click(s, "Buscar");
    // One row per resource, sorted by name. The dates are each resource's last balance on or
    // before 31 March: resource 2 on the 20th, resource 1 on the 12th. Resource 3 has none and is
    // left out.
    QCOMPARE(column(s->TB_saldoTodos(), "NOME"), (QStringList{"FUNDEB", "MOVIMENTO"}));
    QCOMPARE(column(s->TB_saldoTodos(), "DTSALDO"), (QStringList{"2026-03-20", "2026-03-12"}));
    QCOMPARE(s->grade()->objectName(), QStringLiteral("DBGrid_SaldoTodos"));
    click(s, "Imprimir");
    p = printer_->previews.back().pages.front();
    QCOMPARE(p.named(QStringLiteral("Qrl_recurso"))->text, QStringLiteral("TODOS"));
    QCOMPARE(p.named(QStringLiteral("QRLb_DTInicio_TIT"))->text, QStringLiteral("      DATA:"));
    QCOMPARE(p.named(QStringLiteral("QRL_DTINICIO"))->text, QStringLiteral("31/03/2026"));
    // Unticked again: printing follows the box, with the earlier one-resource list.
    s->todos()->setFocus();
    // Unticking restores the INICIAL caption. Printing then uses the one-resource list found
    // earlier, without a new search.
    QTest::keyClick(s->todos(), Qt::Key_Space);
    QCOMPARE(s->rotuloInicial()->text(), QStringLiteral("INICIAL"));
    click(s, "Imprimir");
    QCOMPARE(printer_->previews.back().pages.front().named(QStringLiteral("Qrl_recurso"))->text,
             QStringLiteral("MOVIMENTO"));
    QVERIFY(messages_->messages.empty());
}

// ---------------------------------------------------------------- exports

void TstConsultas::exports() {
    // Fails rather than skips, so a machine without unzip cannot pass silently.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QFAIL("unzip is not installed: tools/tesouraria.sh installs it");
    auto* s = open<TFrmRelGeral>("Lancamentos_Analitico");
    QVERIFY(s);
    // Nothing to export before a query.
    click(s, "ExportarPlanilha");
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral("Não há itens para exportar!")});
    messages_->clear();
    s->escolha(QStringLiteral("edit_recurso"))->setValue(1);
    period(s->dataInicial(), s->dataFinal(), QStringLiteral("01/03/2026"),
           QStringLiteral("31/03/2026"));
    click(s, "Consultar");

    // The spreadsheet: dates as dates, money as numbers in the currency format, a
    // totals row summing the money.
    const QString xlsx = dir_.filePath(QStringLiteral("lancamentos"));
    messages_->files.push_back(xlsx);
    click(s, "ExportarPlanilha");
    QCOMPARE(messages_->texts(),
             QStringList{QStringLiteral("Consulta gravada em \"%1.xlsx\".").arg(xlsx)});
    const QString folha =
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx + QStringLiteral(".xlsx"),
                                             QStringLiteral("xl/worksheets/sheet1.xml")});
    const QString estilos = runProgram(
        QStringLiteral("unzip"),
        {QStringLiteral("-p"), xlsx + QStringLiteral(".xlsx"), QStringLiteral("xl/styles.xml")});
    QVERIFY2(!folha.isEmpty(), "the workbook could not be read");
    // Spreadsheet dates are day counts from 30 December 1899, so 5 March 2026 must appear as that
    // serial and not as text.
    const int serial = static_cast<int>(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5)));
    // Row 4 is the first entry: A4 the date, F4 the value.
    QVERIFY2(QRegularExpression(QStringLiteral("<c r=\"A4\" s=\"\\d+\"><v>%1</v>").arg(serial))
                 .match(folha)
                 .hasMatch(),
             qPrintable(folha));
    QVERIFY(folha.contains(QStringLiteral("<v>1000</v>")));
    QVERIFY(folha.contains(QStringLiteral("<v>150.5</v>")));
    QVERIFY(folha.contains(QStringLiteral("<f>SUM(F4:F6)</f><v>1350.5</v>")));
    QVERIFY(estilos.contains(QStringLiteral("formatCode=\"&quot;R$&quot; #,##0.00\"")));
    QVERIFY(estilos.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));

    // The CSV: UTF-8 with its mark, ";" between fields, the decimal comma.
    const QString csv = dir_.filePath(QStringLiteral("lancamentos.csv"));
    messages_->files.push_back(csv);
    click(s, "ExportarCsv");
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The first three bytes are the UTF-8 byte order mark. They are dropped before the text is
    // split on CRLF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList linhas = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(linhas[0], QStringLiteral("DATA;Nº CHEQUE;ATIVIDADE;FORNECEDOR;TIPO;VALOR;RECURSO;"
                                       "AUTORIZAÇÃO;USUÁRIO"));
    // Entry 1 has no cheque, so its second field is empty. The value keeps its decimal comma
    // without a thousands dot, and the last field is empty.
    QCOMPARE(linhas[1], QStringLiteral("05/03/2026;;MATERIAL DE EXPEDIENTE;PAPELARIA CENTRAL;C;"
                                       "1000,00;MOVIMENTO;AUT 1;"));
    QCOMPARE(linhas.size(), 5);  // titles, three rows, the empty end

    // Cancelling the question writes nothing; a folder that cannot be written says so.
    messages_->clear();
    // No path is queued for this question, so the save is cancelled, and neither a file nor a
    // message results.
    click(s, "ExportarCsv");
    QVERIFY(messages_->messages.empty());
    const QString semPasta = dir_.filePath(QStringLiteral("nao/existe.csv"));
    messages_->files.push_back(semPasta);
    click(s, "ExportarCsv");
    // The expected text comes from the exporter's own failure message for that path, so the
    // wording is not repeated here.
    QCOMPARE(messages_->texts(), QStringList{exporta::falhaGravacao(semPasta)});
}

void TstConsultas::pdfReadBack() {
    // Like the unzip check, a missing pdftotext fails the test instead of skipping it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is not installed: tools/tesouraria.sh installs it");
    auto* s = open<TFrmRelGeral>("Lancamentos_Analitico");
    QVERIFY(s);
    period(s->dataInicial(), s->dataFinal(), QStringLiteral("01/03/2026"),
           QStringLiteral("31/03/2026"));
    click(s, "Consultar");
    kit::DataSet& lista = s->qry_relgeral1();
    // The company data comes from the main window's table, so the header must carry the fixture's
    // municipality name.
    auto r = TFrmImpLancamentogeral::monta(DadosEmpresa::de(main_->tb_Empresa()), lista,
                                           {QStringLiteral("Consulta de Lançamentos Analítico"),
                                            {},
                                            {},
                                            {},
                                            QStringLiteral("01/03/2026"),
                                            QStringLiteral("31/03/2026"),
                                            QStringLiteral("1"),
                                            QStringLiteral("R$ 1.000,00"),
                                            QStringLiteral("4"),
                                            QStringLiteral("R$ 425,75")});
    const QString path = dir_.filePath(QStringLiteral("relatorio.pdf"));
    // Writing the PDF directly skips the print service, so this checks the real PDF output and not
    // the recorder's pages.
    QVERIFY(kit::report::writePdf(*r, path).accepted);
    // -layout keeps each row's fields on one line, and "-" sends the text to standard output,
    // where runProgram reads it.
    const QString text = runProgram(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    for (const char* t :
         {"PREFEITURA MUNICIPAL DE SANTA RITA DO OESTE", "Consulta de Lançamentos Analítico",
          "05/03/2026", "1.000,00", "JOAO DA SILVA", "R$ 425,75"})
        QVERIFY2(text.contains(QString::fromUtf8(t)), t);
}

QTEST_MAIN(TstConsultas)
#include "tst_consultas.moc"
