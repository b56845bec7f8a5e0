// The commitments report: its filters and totals, the payments panel, the invoices of
// a commitment and an invoice's details, and the commitment screen's listing, driven
// offscreen through the menu against a real embedded database.

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/UPrincipal.h"
#include "app/telas.h"
#include "impressao.h"
#include "kit/core/messages.h"
#include "kit/report/page.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/captionlabel.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/URelGeralEmpenho.h"
#include "reports/URelGeralEmpenhoFornec.h"
#include "reports/URelListagens.h"
#include "screens/commitments/UCadEmpenho.h"
#include "telas.h"
#include "testdb.h"

using kit::Money;

namespace {

// Wraps a money amount written with dot thousands and comma decimals, as "1.000,00", in a QVariant
// holding kit::Money; the text must parse, because the result of Money::parse is dereferenced
// directly.
QVariant reais(const char* text) {
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

}  // namespace

// Each test starts from a fresh embedded database with the fixture rows plus the suppliers,
// places, contracts and commitments that init adds, and the main window open on it. Screens are
// opened through the menu by entry name with abreTela. Messages and print previews are recorded,
// so tests can answer questions and read printed pages instead of seeing dialogs.
class TstConsultasEmpenhos : public QObject {
    Q_OBJECT
private slots:
    // Printing is recorded once for the whole run; init only clears the previews between tests.
    void initTestCase();
    void cleanupTestCase();
    // Runs before every test function and every data row, so no row sees rows inserted or moved by
    // another.
    void init();
    void cleanup();

    // Each row gives the option, the supplier, the filter text the screen must build and the
    // commitment numbers it must list, in order.
    void commitments_data();
    void commitments();
    void paymentsPanel();
    void invoicesAndDetails();
    void commitmentScreenListing();

    void invoicesToAccounting();
    void batchMovedElsewhere();
    void commitmentsDirections_data();
    void commitmentsDirections();
    void contractsAndPending();

    void supplierPayments_data();
    void supplierPayments();
    void supplierStatement();

private:
    // Opens the commitments report, sets the option and supplier, fixes the period to March 2026
    // and runs the query; returns null only when the screen cannot be opened.
    TFrmRelGeralEmpenho* consulta(int opcao, const QVariant& fornecedor);
    // QVERIFY2 returns from this helper and fails the test with the button's name, so a missing or
    // disabled button is never clicked silently.
    void click(QWidget* screen, const char* name) {
        auto* b = screen->findChild<QPushButton*>(QLatin1String(name));
        QVERIFY2(b && b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A missing label yields "<name?>" instead of a crash, so the failing comparison shows which
    // label was not found.
    QString label(QWidget* screen, const char* name) {
        auto* l = screen->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<%1?>").arg(QLatin1String(name));
    }
    // Joins one field over all rows in dataset order, for example "30/2026,31/2026"; an empty
    // dataset gives an empty string.
    static QString column(kit::DataSet& ds, const char* field) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, QLatin1String(field)).toString();
        return out.join(QLatin1Char(','));
    }
    // Invoices 7001 to 7003 registered in March at one place (the second with a pending
    // note), and 7004 at another.
    void notasParaEnviar(int localOrigem = 3);
    // Invoices 8001 to 8003 of supplier 1 (8003 in April) and 8004 of supplier 2, with
    // payments of 8001 (two) and 8002 (one).
    void fornecedorNotas();
    // Reads an invoice's current place code straight from the database, which shows whether a send
    // really moved it.
    int local(const char* numero) {
        return db_
            ->value(QStringLiteral("SELECT CDLOCAL FROM NOTA WHERE NUMNOTA = :N"),
                    {{QStringLiteral("N"), QString::fromLatin1(numero)}})
            .toInt();
    }
    // QVERIFY_DB fails the calling test when the insert fails, so later checks never run on
    // missing data.
    void insert(const char* table, const QVariantMap& values) {
        QVERIFY_DB(insertRow(*db_, QString::fromLatin1(table), values));
    }

    // The test database owns the data; db_ is the connection the main window and the helpers use,
    // so cleanup releases it before the database.
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    // Opened in init and closed in cleanup by fechaPrincipal.
    TFrmPrincipal* main_ = nullptr;
    // Replaced in each init by recordMessages, which records texts and answers questions for the
    // test.
    kit::RecordingMessageService* messages_ = nullptr;
    kit::report::RecordingPrintService* printer_ = nullptr;
};

void TstConsultasEmpenhos::initTestCase() {
    printer_ = recordPrinting();
}

void TstConsultasEmpenhos::cleanupTestCase() {
    stopRecordingPrinting();
}

// Previews are cleared first, so back() and front() in a test refer only to that test's printing;
// the data go in before the main window opens, so every screen queries them.
void TstConsultasEmpenhos::init() {
    printer_->clear();
    messages_ = recordMessages();
    QVERIFY_DB(t_ = TestDatabase::embedded());
    t_->addFixtureRows();
    db_ = t_->database();
    insert("FORNECEDOR", {{"CDFORNECEDOR", 2}, {"NOME", QStringLiteral("SANTOS LTDA")}});
    // Places 1, 2 and 4 are added here; place 3, used by the invoices below, is not inserted in
    // this file.
    for (const auto& [cd, nome] :
         {std::pair{1, "TESOURARIA"}, std::pair{2, "CONTABILIDADE"}, std::pair{4, "ARQUIVO"}})
        insert("LOCALIDADE", {{"CDLOCAL", cd}, {"DESCRICAO", QString::fromLatin1(nome)}});
    // Contract 1 of supplier 1 is worth 10.000,00 with 4.000,00 left; contract 2 of supplier 2 is
    // worth 5.000,00 and keeps it all. The report's totals are built from these figures.
    insert("CONTRATO", {{"CDCONTRATO", 1},
                        {"NUMCONTRATO", QStringLiteral("100/2026")},
                        {"CDFORNECEDOR", 1},
                        {"VALORCONTRATO", reais("10.000,00")},
                        {"SALDOCONTRATO", reais("4.000,00")},
                        {"NUMLICITACAO", QStringLiteral("L-1")},
                        {"TIPOLICITACAO", QStringLiteral("GLOBAL")}});
    insert("CONTRATO", {{"CDCONTRATO", 2},
                        {"NUMCONTRATO", QStringLiteral("200/2026")},
                        {"CDFORNECEDOR", 2},
                        {"VALORCONTRATO", reais("5.000,00")},
                        {"SALDOCONTRATO", reais("5.000,00")},
                        {"NUMLICITACAO", QStringLiteral("L-2")}});
    // March 2026: not paid, paid exactly, paid over, without contract (not listed),
    // nothing paid yet; and one in April.
    const struct {
        // A commitment with a null contract is left out of the report entirely.
        int cd;
        const char* numero;
        int fornecedor;
        QVariant contrato;
        const char* valor;
        // A QVariant typed as Money but null, used for 34/2026, stands for a commitment with no
        // payment recorded at all.
        QVariant pago;
        QDate data;
    } empenhos[] = {
        {10, "30/2026", 1, 1, "1.000,00", reais("400,00"), QDate(2026, 3, 2)},
        {11, "31/2026", 1, 1, "1.000,00", reais("1.000,00"), QDate(2026, 3, 5)},
        {12, "32/2026", 2, 2, "2.000,00", reais("2.500,00"), QDate(2026, 3, 9)},
        {13, "33/2026", 2, QVariant(), "700,00", reais("0,00"), QDate(2026, 3, 10)},
        {14, "34/2026", 2, 2, "300,00", QVariant(QMetaType::fromType<Money>()), QDate(2026, 3, 20)},
        {15, "35/2026", 1, 1, "900,00", reais("0,00"), QDate(2026, 4, 2)}};
    // Every commitment is tied to user 1, which the unfiltered listing also relies on.
    for (const auto& e : empenhos)
        insert("EMPENHO", {{"CDEMPENHO", e.cd},
                           {"NUMEMPENHO", QString::fromLatin1(e.numero)},
                           {"CDFORNECEDOR", e.fornecedor},
                           {"CDCONTRATO", e.contrato},
                           {"VALOREMPENHO", reais(e.valor)},
                           {"VALORPAGO", e.pago},
                           {"DTEMPENHO", e.data},
                           {"CDUSUARIO", 1}});
    // Waiting for exposure matters offscreen: mouse clicks and focus changes on a window that is
    // not yet exposed would not reach their widgets.
    main_ = abrePrincipal(*db_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

// The window is closed before the connection and database are released, since its screens still
// hold queries on them.
void TstConsultasEmpenhos::cleanup() {
    fechaPrincipal(main_);
    db_.reset();
    t_.reset();
}

// The period is set on every call, so the April commitment 35/2026 never enters any listing
// produced here.
TFrmRelGeralEmpenho* TstConsultasEmpenhos::consulta(int opcao, const QVariant& fornecedor) {
    auto* s = abreTela<TFrmRelGeralEmpenho>(*main_, "Relatorio_de_Empenhos_e_Contratos");
    if (!s)
        return nullptr;
    s->escolheTipo(opcao);
    s->escolha(QStringLiteral("Edit_fornecedor"))->setValue(fornecedor);
    s->dataInicial()->setDate(QDate(2026, 3, 1));
    s->dataFinal()->setDate(QDate(2026, 3, 31));
    s->Consultar();
    return s;
}

// Listed: 30/2026 paid 400,00 of 1.000,00, 31/2026 paid exactly, 32/2026 paid 2.500,00 of
// 2.000,00, 34/2026 with no payment; 33/2026 has no contract and is never listed.
void TstConsultasEmpenhos::commitments_data() {
    QTest::addColumn<int>("opcao");  // -1 none, 0 NÃO PAGO, 1 PAGO, 2 TODOS
    QTest::addColumn<QVariant>("fornecedor");
    QTest::addColumn<QString>("expressao");
    QTest::addColumn<QString>("empenhos");
    const QVariant n;
    QTest::newRow("no option, no supplier: every one with supplier, user and contract")
        << -1 << n << ""
        << "30/2026,31/2026,32/2026,34/2026";
    QTest::newRow("not paid (nothing paid yet counts as not paid)")
        << 0 << n << "(VALORPAGO < VALOREMPENHO)"
        << "30/2026,34/2026";
    QTest::newRow("paid: exactly in full, and over") << 1 << n << "(VALORPAGO >= VALOREMPENHO)"
                                                     << "31/2026,32/2026";
    QTest::newRow("all of one supplier") << 2 << QVariant(2) << "CDFORNECEDOR = 2"
                                         << "32/2026,34/2026";
    QTest::newRow("supplier first, then the option")
        << 0 << QVariant(1) << "CDFORNECEDOR = 1 AND (VALORPAGO < VALOREMPENHO)"
        << "30/2026";
}

// Runs once per data row: query, filter text, listed numbers, and for the row without option also
// the totals, the printed page and the search by number.
void TstConsultasEmpenhos::commitments() {
    QFETCH(int, opcao);
    QFETCH(QVariant, fornecedor);
    QFETCH(QString, expressao);
    QFETCH(QString, empenhos);
    TFrmRelGeralEmpenho* s = consulta(opcao, fornecedor);
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral("Relatório de Controle de Empenhos/Contratos"));
    // The recorded message texts are joined into the failure output, so an unexpected warning
    // shows what it said.
    QVERIFY2(messages_->messages.empty(), qPrintable(messages_->texts().join('|')));
    QCOMPARE(s->expressaoFiltro(), expressao);
    QCOMPARE(column(s->qry_relgeral1(), "NUMEMPENHO"), empenhos);
    // Four commitments over 1.000,00 + 1.000,00 + 2.000,00 + 300,00 give 4.300,00; the contract
    // values 10.000 + 10.000 + 5.000 + 5.000 give 30.000,00 and their balances 4.000 + 4.000 +
    // 5.000 + 5.000 give 18.000,00.
    if (opcao == -1) {
        // A contract shared by several commitments counts once for each.
        QCOMPARE((QStringList{label(s, "LB_QNTD"), label(s, "LB_TOTemp"), label(s, "LB_TOTpago"),
                              label(s, "LB_SALDO")}),
                 (QStringList{"4", "R$ 4.300,00", "R$ 30.000,00", "R$ 18.000,00"}));
        click(s, "Imprimir");
        // back() is the latest preview and front() its first page, where the title and totals are
        // drawn.
        const kit::report::Page& p = printer_->previews.back().pages.front();
        QCOMPARE(p.named(QStringLiteral("lb_tit"))->text, QStringLiteral("RELATÓRIO DE EMPENHOS"));
        QCOMPARE(p.named(QStringLiteral("QRlb_totPAGO"))->text, QStringLiteral("R$ 30.000,00"));
        QCOMPARE(p.named(QStringLiteral("QRLb_totSaldo"))->text, QStringLiteral("R$ 18.000,00"));
        for (const kit::report::PageItem& i : p.items)  // nothing past the right margin
            QVERIFY2(i.rect.right() <= 6 + 198 + 1e-6, qPrintable(i.text));
        // With no supplier chosen the supplier line on the page stays empty.
        QCOMPARE(p.named(QStringLiteral("LB_FORNECEDOR"))->text, QString());
        // Find by number, exactly.
        messages_->type(QStringLiteral("31/2026"));
        click(s, "Localizar");
        // The search leaves the found commitment as the current row of the result set.
        QCOMPARE(s->qry_relgeral1().value(QStringLiteral("NUMEMPENHO")).toString(),
                 QStringLiteral("31/2026"));
        messages_->type(QStringLiteral("35/2026"));  // outside the period
        click(s, "Localizar");
        // A number outside the queried period is reported as not found, and the text starts with a
        // space.
        QCOMPARE(messages_->last(),
                 QStringLiteral(" Empenho não Localizado! Por favor faça uma consulta com "
                                "intervalo de datas maior!"));
    }
}

// Three payments of type D on 15 March with cheques 901, 902 and 903: two for commitment 10
// (30/2026), one for commitment 11 (31/2026).
void TstConsultasEmpenhos::paymentsPanel() {
    // Payments of commitments 30 (two) and 31 (one).
    const struct {
        int cd, empenho;
        const char* valor;
    } pagamentos[] = {{1, 10, "100,00"}, {2, 10, "50,00"}, {3, 11, "70,00"}};
    for (const auto& p : pagamentos)
        insert("LANCAMENTO", {{"CDLANCAMENTO", p.cd},
                              {"DATA", QDate(2026, 3, 15)},
                              {"TIPO", QStringLiteral("D")},
                              {"VALOR", reais(p.valor)},
                              {"VALORBRUTO", reais(p.valor)},
                              {"CDRECURSO", 1},
                              {"CDEMPENHO", p.empenho},
                              {"NUMCHEQUE", 900 + p.cd}});
    // Without option the listing is 30, 31, 32 and 34/2026, and the last one stays current after
    // the query.
    TFrmRelGeralEmpenho* s = consulta(-1, QVariant());
    QVERIFY(s);
    // The panel starts closed, and its print button stays disabled until it opens.
    QVERIFY(!s->pagamentosAbertos());
    QVERIFY(!s->findChild<QPushButton*>(QStringLiteral("bt_ImpPag"))->isEnabled());
    // The query left the last commitment current: opening the panel names it.
    QTest::mouseClick(s->cabecalhoPagamentos(), Qt::LeftButton);
    QVERIFY(s->pagamentosAbertos());
    QCOMPARE(s->cabecalhoPagamentos()->text(),
             QStringLiteral("     Pagamentos do Empenho  Nº [ 34/2026 ] «« "));
    // 34/2026 has no payments, so the panel is empty and printing only warns.
    QCOMPARE(s->qry_Lancamentos().recordCount(), 0);
    click(s, "bt_ImpPag");
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral("Não há itens para impressão!")});
    // Open, it follows the current commitment.
    s->qry_relgeral1().first();
    // Moving to 30/2026 while open reloads its two payments and renames the header.
    QCOMPARE(s->qry_Lancamentos().recordCount(), 2);
    QCOMPARE(s->cabecalhoPagamentos()->text(),
             QStringLiteral("     Pagamentos do Empenho  Nº [ 30/2026 ] «« "));
    // Closed, it loads nothing; opened again, the commitment current then.
    QTest::mouseClick(s->cabecalhoPagamentos(), Qt::LeftButton);
    QCOMPARE(s->cabecalhoPagamentos()->text(), QStringLiteral("     Pagamentos do Empenho   »»"));
    QVERIFY(!s->findChild<QPushButton*>(QStringLiteral("bt_ImpPag"))->isEnabled());
    // Moving to 31/2026 while closed keeps the two payments of 30/2026 instead of its own single
    // one, showing the closed panel does not reload.
    s->qry_relgeral1().next();
    QCOMPARE(s->qry_Lancamentos().recordCount(), 2);
    // Reopening loads 31/2026's single payment, cheque 903.
    QTest::mouseClick(s->cabecalhoPagamentos(), Qt::LeftButton);
    QCOMPARE(column(s->qry_Lancamentos(), "NUMCHEQUE"), QStringLiteral("903"));
    click(s, "bt_ImpPag");
    const kit::report::Page& p = printer_->previews.back().pages.front();
    QCOMPARE(p.named(QStringLiteral("lb_tit"))->text,
             QStringLiteral("RELATÓRIO DE PAGAMENTOS DE EMPENHOS"));
    // The printed payments page carries the commitment and its contract, 100/2026.
    QCOMPARE(p.named(QStringLiteral("NUMEMPENHO"))->text, QStringLiteral("31/2026"));
    QCOMPARE(p.named(QStringLiteral("NUMCONTRATO"))->text, QStringLiteral("100/2026"));
}

// Two invoices of commitment 10 (30/2026): 7001 for 1.234,56 with its whole balance open and a
// pending note, and 7002 for 100,00 fully paid.
void TstConsultasEmpenhos::invoicesAndDetails() {
    insert("NOTA", {{"CDNOTAS", 20},
                    {"CDEMPENHO", 10},
                    {"NUMNOTA", QStringLiteral("7001")},
                    {"DTNOTA", QDate(2026, 3, 3)},
                    {"VALORBRUTO", reais("1.234,56")},
                    {"SALDO", reais("1.234,56")},
                    {"CDFORNECEDOR", 1},
                    {"CDLOCAL", 3},
                    {"NOTAELETRONICA", QStringLiteral("S")},
                    {"PENDENCIA", QStringLiteral("FALTA ASSINATURA")}});
    insert("NOTA", {{"CDNOTAS", 21},
                    {"CDEMPENHO", 10},
                    {"NUMNOTA", QStringLiteral("7002")},
                    {"DTNOTA", QDate(2026, 3, 4)},
                    {"VALORBRUTO", reais("100,00")},
                    {"SALDO", reais("0,00")},
                    {"CDFORNECEDOR", 1},
                    {"CDLOCAL", 3}});
    TFrmRelGeralEmpenho* s = consulta(-1, QVariant());
    QVERIFY(s);
    // The invoices action is enabled once the query has rows.
    QVERIFY(s->visualizarNotas()->isEnabled());
    s->qry_relgeral1().first();
    QString cabecalho, totais, valorDetalhe, empenhoDetalhe, contratoDetalhe, pendencia;
    int notas = -1;
    // The invoices window is shown modally, so the handler does the work inside it: it reads its
    // counts, prints, and opens the details of the first invoice. The values are captured by
    // reference and compared after trigger returns.
    kit::setModalHandler([&](QWidget& w) {
        auto* janela = qobject_cast<TFrmRelGeralEmpMostraNotas*>(&w);
        QVERIFY(janela);
        notas = janela->qry_notas().recordCount();
        cabecalho = janela->findChild<QLabel*>(QStringLiteral("Lb_analiticoNotas"))->text();
        // The totals are 2 invoices, 1.234,56 + 100,00 = 1.334,56 gross and 1.234,56 + 0,00 =
        // 1.234,56 still open.
        totais = QStringList{janela->total("LB_QNTD"), janela->total("LB_TOTpago"),
                             janela->total("LB_SALDO")}
                     .join(QLatin1Char('|'));
        // This print is the last preview, which the page checks after trigger read.
        janela->ImprimirNotas();
        // The details of the first invoice.
        janela->qry_notas().first();
        // Installed before the details action fires, so the details window opened from inside the
        // invoices window is answered by this handler.
        kit::setModalHandler([&](QWidget& d) {
            auto* detalhes = qobject_cast<TFrmRelMostraDetalhesEmpenho*>(&d);
            QVERIFY(detalhes);
            valorDetalhe = detalhes->campo(QStringLiteral("LB_VALORNOTA"));
            empenhoDetalhe = detalhes->campo(QStringLiteral("NUMEMPENHO"));
            contratoDetalhe = detalhes->campo(QStringLiteral("NUMCONTRATO"));
            pendencia = detalhes->campo(QStringLiteral("PENDENCIA"));
            d.close();
        });
        janela->maisInformacoes()->trigger();
        // Closing the window ends the modal run and lets the outer trigger return.
        w.close();
    });
    s->visualizarNotas()->trigger();
    // Cleared so that no later modal window in this test is answered by the lambdas above.
    kit::setModalHandler({});
    QCOMPARE(notas, 2);
    QCOMPARE(cabecalho, QStringLiteral("     Notas do Empenho  Nº [ 30/2026 ] "));
    QCOMPARE(totais, QStringLiteral("2|R$ 1.334,56|R$ 1.234,56"));
    const kit::report::Page& p = printer_->previews.back().pages.front();
    QCOMPARE(p.named(QStringLiteral("lb_tit"))->text,
             QStringLiteral("RELATÓRIO DE NOTAS/CONTRATOS DO EMPENHO"));
    QCOMPARE(p.named(QStringLiteral("QRlb_totvalor"))->text, QStringLiteral("R$ 1.334,56"));
    QCOMPARE(p.named(QStringLiteral("NUMEMPENHO"))->text, QStringLiteral("30/2026"));
    // The gross value with one decimal, as the details window has always shown it.
    QCOMPARE(valorDetalhe, QStringLiteral("1.234,6"));
    QCOMPARE(empenhoDetalhe, QStringLiteral("30/2026"));
    QCOMPARE(contratoDetalhe, QStringLiteral("100/2026"));
    QCOMPARE(pendencia, QStringLiteral("FALTA ASSINATURA"));

    // An invoice whose commitment is not there: empty fields.
    insert("NOTA", {{"CDNOTAS", 22},
                    {"NUMNOTA", QStringLiteral("7003")},
                    {"VALORBRUTO", reais("10,00")},
                    {"CDLOCAL", 3}});
    // Invoice 22 has no commitment; the details window is built directly, and even the invoice
    // number field comes back empty.
    TFrmRelMostraDetalhesEmpenho sem(main_->contexto(), 22, reais("10,00"));
    QCOMPARE(sem.campo(QStringLiteral("NUMNOTA")), QString());
    QCOMPARE(sem.campo(QStringLiteral("NUMEMPENHO")), QString());
}

// The commitment screen's invoice grid offers its listing through an action named mi_Imprimir on
// the grid itself.
void TstConsultasEmpenhos::commitmentScreenListing() {
    auto* s = abreTela<TFrmCadEmpenho>(*main_, "Manutencao_de_Empenhos");
    QVERIFY(s);
    auto* grade = s->findChild<kit::DataGrid*>(QStringLiteral("Grid_Notas"));
    QVERIFY(grade);
    QAction* imprimir = nullptr;
    for (QAction* a : grade->actions())
        if (a->objectName() == QLatin1String("mi_Imprimir"))
            imprimir = a;
    QVERIFY(imprimir && imprimir->isEnabled());
    imprimir->trigger();
    // Exactly one preview, since init cleared them; size_t matches the type returned by size().
    QCOMPARE(printer_->previews.size(), size_t(1));
    QCOMPARE(printer_->previews.front().pages.front().named(QStringLiteral("lb_tit"))->text,
             QStringLiteral("RELATÓRIO DE NOTAS/CONTRATOS"));
}

// ---------------------------------------------------------------- dispatch lists

void TstConsultasEmpenhos::notasParaEnviar(int localOrigem) {
    // All four invoices are dated 10 March, registered on 11 March, worth 10,00, of commitment 10
    // and already marked S. 7004 is always put at a place other than the origin: 2 when the origin
    // is 3, otherwise 3.
    const struct {
        int cd;
        const char* numero;
        const char* pendencia;
        int onde;
    } notas[] = {{30, "7001", "", localOrigem},
                 {31, "7002", "FALTA CERTIDAO", localOrigem},
                 {32, "7003", "", localOrigem},
                 {33, "7004", "", localOrigem == 3 ? 2 : 3}};
    for (const auto& n : notas)
        insert("NOTA", {{"CDNOTAS", n.cd},
                        {"NUMNOTA", QString::fromLatin1(n.numero)},
                        {"DTNOTA", QDate(2026, 3, 10)},
                        {"DTCADASTRO", QDate(2026, 3, 11)},
                        {"VALORBRUTO", reais("10,00")},
                        {"SALDO", reais("10,00")},
                        {"CDFORNECEDOR", 1},
                        {"CDEMPENHO", 10},
                        {"NUMEMPENHO", QStringLiteral("30/2026")},
                        {"CDLOCAL", n.onde},
                        {"TIRAIMPRESSAO", QStringLiteral("S")},
                        {"PENDENCIA", *n.pendencia ? QVariant(QString::fromLatin1(n.pendencia))
                                                   : QVariant(QString())}});
}

// The accounting dispatch list covers invoices at place 3; sending moves the marked ones to place
// 2.
void TstConsultasEmpenhos::invoicesToAccounting() {
    notasParaEnviar();
    auto* s = abreTela<TFrmRelGeralEmpListagem>(*main_, "Notas_a_Enviar_Contabilidade");
    QVERIFY(s);
    // The query refuses to run until both dates are given.
    click(s, "Consultar");
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral("Entre com as datas!")});
    messages_->clear();
    s->dataInicial()->setDate(QDate(2026, 3, 1));
    s->dataFinal()->setDate(QDate(2026, 3, 31));
    click(s, "Consultar");
    kit::DataSet& ds = s->qry_relgeral1();
    // 7004 is at place 2, so only the three at place 3 are listed.
    QCOMPARE(column(ds, "NUMNOTA"), QStringLiteral("7001,7002,7003"));
    QCOMPARE(column(ds, "TIRAIMPRESSAO"), QStringLiteral("S,S,S"));  // selected already
    // The pending invoice in red, the others in the normal colour.
    const auto cor = [&](int row) {
        return s->grade()->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>();
    };
    QCOMPARE(cor(1), QColor(Qt::red));
    QVERIFY(cor(0) != QColor(Qt::red));
    // 7002 out of the batch, from the keyboard.
    ds.setCurrentIndex(1);
    s->grade()->setFocus();
    // Space toggles the current row's mark, here from S to N.
    QTest::keyClick(s->grade(), Qt::Key_Space);
    QCOMPARE(column(ds, "TIRAIMPRESSAO"), QStringLiteral("S,N,S"));
    // Only marked invoices are printed, and the listing itself keeps only them afterwards, as the
    // check below shows.
    click(s, "Imprimir");
    const kit::report::Page& p = printer_->previews.back().pages.front();
    QStringList impressas;
    for (const kit::report::PageItem& i : p.items)
        if (i.band == kit::report::Band::Kind::Detail && i.name == QLatin1String("NUMNOTA"))
            impressas << i.text;
    QCOMPARE(impressas, (QStringList{"7001", "7003"}));
    QCOMPARE(p.named(QStringLiteral("lb_tit"))->text,
             QStringLiteral("RELATÓRIO DE NOTAS P/ A CONTABILIDADE"));
    QCOMPARE(p.named(QStringLiteral("LB_RECEBIDO"))->text,
             QStringLiteral("RECEBIDO EM: ____/____/_______"));
    QCOMPARE(column(ds, "NUMNOTA"), QStringLiteral("7001,7003"));  // the grid too
    // Back on the window from another one: every row again.
    auto* pendencias =
        abreTela<TFrmRelGeralEmpPendencias>(*main_, "Relatorio_de_Notas_Com_Pendencias");
    QVERIFY(pendencias);
    // Makes the main window active offscreen, so the focus moves that follow take effect.
    QApplication::setActiveWindow(main_);
    pendencias->grade()->setFocus();
    // Returning the focus to this screen's grid brings back every row while keeping the marks.
    s->grade()->setFocus();
    QCOMPARE(column(ds, "NUMNOTA"), QStringLiteral("7001,7002,7003"));
    QCOMPARE(column(ds, "TIRAIMPRESSAO"), QStringLiteral("S,N,S"));  // the marks stay

    // No: nothing changes.
    messages_->answer(false);
    // The question is answered no, so nothing is sent.
    click(s, "Enviar");
    QCOMPARE(local("7001"), 3);
    // Yes: the selected ones move to 2 with the user, in one go, and leave the list.
    messages_->clear();
    // After clear the question is answered yes, as the two recorded texts show.
    click(s, "Enviar");
    QCOMPARE(messages_->texts(),
             (QStringList{"Deseja Enviar os itens selecionados?", "Notas Enviadas com sucesso!"}));
    // 7001 and 7003, marked, move to place 2; 7002, unmarked, stays at 3.
    QCOMPARE((QList<int>{local("7001"), local("7002"), local("7003")}), (QList<int>{2, 3, 2}));
    // The sending user is written on each moved invoice.
    QCOMPARE(db_->value(QStringLiteral("SELECT CDUSUARIO FROM NOTA WHERE CDNOTAS = 30")).toInt(),
             1);
    // The mark was never written: 7002 comes back selected.
    QCOMPARE(column(ds, "NUMNOTA"), QStringLiteral("7002"));
    QCOMPARE(column(ds, "TIRAIMPRESSAO"), QStringLiteral("S"));
    // Nothing selected: nothing moves, no success.
    ds.first();
    // N on the only remaining row unmarks it, so sending has nothing to move and shows no success
    // message.
    QTest::keyClick(s->grade(), Qt::Key_N);
    messages_->clear();
    click(s, "Enviar");
    QCOMPARE(messages_->texts(),
             QStringList{QStringLiteral("Deseja Enviar os itens selecionados?")});
    QCOMPARE(local("7002"), 3);
}

// Another connection changes one invoice of the listed batch before the send; the screen must
// refuse the batch, name that invoice and move nothing else.
void TstConsultasEmpenhos::batchMovedElsewhere() {
    notasParaEnviar();
    auto* s = abreTela<TFrmRelGeralEmpListagem>(*main_, "Notas_a_Enviar_Contabilidade");
    QVERIFY(s);
    s->dataInicial()->setDate(QDate(2026, 3, 1));
    s->dataFinal()->setDate(QDate(2026, 3, 31));
    click(s, "Consultar");
    // Another workstation sends 7003 meanwhile.
    auto other = t_->connect();
    {
        // Committed before the click, so the screen's own transaction sees the change.
        fb::Transaction tr(*other);
        tr.executeImmediate(QStringLiteral("UPDATE NOTA SET CDLOCAL = 2 WHERE CDNOTAS = 32"));
        tr.commit();
    }
    click(s, "Enviar");
    // The question, then the failure listing 7003.
    QCOMPARE(messages_->texts().size(), 2);
    QVERIFY(messages_->texts()[1].startsWith(QStringLiteral("Notas Não Enviadas!!")));
    QVERIFY(messages_->texts()[1].contains(QStringLiteral("7003")));
    // Nothing half-moved: the others are where they were.
    QCOMPARE((QList<int>{local("7001"), local("7002")}), (QList<int>{3, 3}));
    // 7003 leaves the grid; the other two stay listed with their places unchanged.
    QCOMPARE(column(s->qry_relgeral1(), "NUMNOTA"), QStringLiteral("7001,7002"));
}

// Each row gives the menu entry, the preset origin and destination places, the window title, the
// printed title and the printed subtitle naming the origin.
void TstConsultasEmpenhos::commitmentsDirections_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("para");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("impresso");
    QTest::addColumn<QString>("subtitulo");
    QTest::newRow("Cont") << "Empenhos_a_Enviar_Tesouraria" << 2 << 1
                          << "Relação de Empenhos a Enviar para a Tesouraria"
                          << "RELATÓRIO DE EMPENHOS P/ A TESOURARIA"
                          << "CONTABILIDADE";
    QTest::newRow("Tes") << "Empenhos_a_Enviar_Contabilidade" << 1 << 4
                         << "Relação de Empenhos a Retornar P/ Contabilidade"
                         << "RELATÓRIO DE EMPENHOS P/ A CONTABILIDADE"
                         << "TESOURARIA";
}

void TstConsultasEmpenhos::commitmentsDirections() {
    QFETCH(QString, entrada);
    QFETCH(int, de);
    QFETCH(int, para);
    QFETCH(QString, titulo);
    QFETCH(QString, impresso);
    QFETCH(QString, subtitulo);
    // The three invoices start at the row's origin, with 7004 elsewhere.
    notasParaEnviar(de);
    auto* s = abreTela<TFrmRelGeralEmpListagemContab_Tes>(*main_, entrada.toLatin1().constData());
    QVERIFY(s);
    QCOMPARE(s->titulo()->text(), titulo);
    QCOMPARE(s->origem()->value().toInt(), de);
    QCOMPARE(s->destinoEscolhido()->value().toInt(), para);
    click(s, "Consultar");
    // Besides the dates, this screen also asks for a place in its message.
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral("Entre com as Datas e a Localidade!")});
    messages_->clear();
    s->dataInicial()->setDate(QDate(2026, 3, 1));
    s->dataFinal()->setDate(QDate(2026, 3, 31));
    click(s, "Consultar");
    QCOMPARE(column(s->qry_relgeral1(), "NUMNOTA"), QStringLiteral("7001,7002,7003"));
    // The destination's dialog cancelled: nothing changes.
    kit::setModalHandler([](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    s->destinoEscolhido()->lineEdit()->setFocus();
    QTest::keyClick(s->destinoEscolhido()->lineEdit(), Qt::Key_F2);
    kit::setModalHandler({});
    QCOMPARE(s->destinoEscolhido()->value().toInt(), para);
    QCOMPARE(column(s->qry_relgeral1(), "NUMNOTA"), QStringLiteral("7001,7002,7003"));
    click(s, "Imprimir");
    const kit::report::Page& p = printer_->previews.back().pages.front();
    QCOMPARE(p.named(QStringLiteral("lb_tit"))->text, impresso);
    QCOMPARE(p.named(QStringLiteral("LB_SUBTIT"))->text, subtitulo);
    // No destination: told, the focus on it.
    s->destinoEscolhido()->setValue(QVariant());
    click(s, "Enviar");
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral("Escolha o Local de Envio.")});
    s->destinoEscolhido()->setValue(para);
    // With the destination back, all three move to it, including 7002 with its pending note.
    click(s, "Enviar");
    QCOMPARE((QList<int>{local("7001"), local("7002"), local("7003")}),
             (QList<int>{para, para, para}));
}

// Contracts 1 and 2 from init have no date and never appear in this listing.
void TstConsultasEmpenhos::contractsAndPending() {
    // Contracts: not sent (null, empty or S) listed; sent (E) never.
    const struct {
        int cd;
        const char* numero;
        // The first mark is a null string and the second an empty one; both count as not sent.
        QVariant marca;
    } contratos[] = {{5, "500/2026", QVariant(QMetaType::fromType<QString>())},
                     {6, "600/2026", QString()},
                     {7, "700/2026", QStringLiteral("S")},
                     {8, "800/2026", QStringLiteral("E")}};
    for (const auto& c : contratos)
        insert("CONTRATO", {{"CDCONTRATO", c.cd},
                            {"NUMCONTRATO", QString::fromLatin1(c.numero)},
                            {"DTCONTRATO", QDate(2026, 3, 3)},
                            {"CDFORNECEDOR", 1},
                            {"TIRAIMPRESSAO", c.marca}});
    auto* s = abreTela<TFrmRelGeralEmpListagemContrato>(*main_, "Contratos_a_Enviar_Contabilidade");
    QVERIFY(s);
    s->dataInicial()->setDate(QDate(2026, 3, 1));
    s->dataFinal()->setDate(QDate(2026, 3, 31));
    click(s, "Consultar");
    QCOMPARE(column(s->qry_relgeral1(), "NUMCONTRATO"),
             QStringLiteral("500/2026,600/2026,700/2026"));
    // Only 700/2026 is selected (the stored marks): only it is sent.
    click(s, "Enviar");
    QCOMPARE(messages_->texts(), (QStringList{"Deseja Enviar os Contratos selecionados?",
                                              "Notas Enviadas com sucesso!"}));
    QCOMPARE(db_->value(QStringLiteral("SELECT TIRAIMPRESSAO FROM CONTRATO WHERE CDCONTRATO = 7"))
                 .toString(),
             QStringLiteral("E"));
    QCOMPARE(column(s->qry_relgeral1(), "NUMCONTRATO"), QStringLiteral("500/2026,600/2026"));

    // Pending invoices: a non-empty note only, wherever and whenever.
    notasParaEnviar();
    auto* p = abreTela<TFrmRelGeralEmpPendencias>(*main_, "Relatorio_de_Notas_Com_Pendencias");
    QVERIFY(p);
    // Only 7002 has a note; 7004 sits at another place with an empty note and is not listed.
    QCOMPARE(column(p->qry_relgeral1(), "NUMNOTA"), QStringLiteral("7002"));
    click(p, "Imprimir");
    QCOMPARE(printer_->previews.back().pages.front().named(QStringLiteral("lb_tit"))->text,
             QStringLiteral("RELATÓRIO DE NOTAS COM PENDÊNCIAS"));
}

// ---------------------------------------------------------------- supplier payments

void TstConsultasEmpenhos::fornecedorNotas() {
    // Supplier 1 has 8001 for 300,00, 8002 for 200,00 and 8003 for 50,00, in all 550,00; 8004
    // belongs to supplier 2 and never appears.
    const struct {
        int cd;
        const char* numero;
        QDate data;
        const char* valor;
        int fornecedor;
    } notas[] = {{40, "8001", QDate(2026, 3, 1), "300,00", 1},
                 {41, "8002", QDate(2026, 3, 10), "200,00", 1},
                 {42, "8003", QDate(2026, 4, 20), "50,00", 1},
                 {43, "8004", QDate(2026, 3, 5), "70,00", 2}};
    for (const auto& n : notas)
        insert("NOTA", {{"CDNOTAS", n.cd},
                        {"NUMNOTA", QString::fromLatin1(n.numero)},
                        {"DTNOTA", n.data},
                        {"VALORBRUTO", reais(n.valor)},
                        {"SALDO", reais(n.valor)},
                        {"CDFORNECEDOR", n.fornecedor},
                        {"CDEMPENHO", 10},
                        {"NUMEMPENHO", QStringLiteral("30/2026")},
                        {"CDLOCAL", 3}});
    // Payments: two of 8001 (with withholdings), one of 8002; the balances follow.
    const struct {
        int cd, nota;
        const char* bruto;
        const char* iss;
    } pagamentos[] = {
        {60, 40, "150,00", "5,00"}, {61, 40, "50,00", "0,00"}, {62, 41, "200,00", "0,00"}};
    // 150,00 + 50,00 against 8001's 300,00 leave 100,00; 200,00 against 8002's 200,00 leaves 0,00;
    // 8003 keeps 50,00.
    for (const auto& p : pagamentos)
        insert("LANCAMENTO", {{"CDLANCAMENTO", p.cd},
                              {"DATA", QDate(2026, 3, 25)},
                              {"TIPO", QStringLiteral("D")},
                              {"VALORBRUTO", reais(p.bruto)},
                              {"ISS", reais(p.iss)},
                              {"IRPF", reais("0,00")},
                              {"OUTROS", reais("0,00")},
                              {"VALOR", reais(p.bruto)},
                              {"CDRECURSO", 1},
                              {"CDNOTAS", p.nota},
                              {"NUMCHEQUE", 700 + p.cd}});
}

// Dates are written dd/MM/yyyy, and the filter text quotes them in that same form.
void TstConsultasEmpenhos::supplierPayments_data() {
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<int>("opcao");  // -1 none, 0 NÃO PAGO, 1 PAGO, 2 TODOS
    QTest::addColumn<QString>("expressao");
    QTest::addColumn<QString>("notas");
    QTest::newRow("no dates: every invoice of the supplier") << ""
                                                             << "" << -1 << ""
                                                             << "8001,8002,8003";
    // With no end date, 8003 of April stays in.
    QTest::newRow("initial date only, all") << "01/03/2026"
                                            << "" << 2 << "(DTNOTA >= '01/03/2026')"
                                            << "8001,8002,8003";
    // 8001 of 1 March falls before the start and 8003 of April after the end, leaving 8002.
    QTest::newRow("a period") << "02/03/2026"
                              << "31/03/2026" << -1
                              << "(DTNOTA >= '02/03/2026') AND (DTNOTA <= '31/03/2026')"
                              << "8002";
    // 8001 still owes 100,00 and 8003 50,00; 8002 owes nothing.
    QTest::newRow("unpaid: a balance above zero") << ""
                                                  << "" << 0 << "(SALDO > 0)"
                                                  << "8001,8003";
    QTest::newRow("paid: a balance of zero") << ""
                                             << "" << 1 << "(SALDO <= 0)"
                                             << "8002";
}

void TstConsultasEmpenhos::supplierPayments() {
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(int, opcao);
    QFETCH(QString, expressao);
    QFETCH(QString, notas);
    fornecedorNotas();
    auto* s = abreTela<TFrmRelGeralEmpenhoFornec>(*main_, "Relatorio_Pagamentos_por_Fornecedor");
    QVERIFY(s);
    // The query refuses to run until a supplier is chosen.
    click(s, "Consultar");
    QCOMPARE(messages_->texts(), QStringList{QStringLiteral("Escolha o Fornecedor!")});
    messages_->clear();
    s->escolha(QStringLiteral("Edit_fornecedor"))->setValue(1);
    // An empty date leaves its editor untouched, which the first row shows gives a filter with no
    // date.
    if (!de.isEmpty())
        s->dataInicial()->setDate(QDate::fromString(de, QStringLiteral("dd/MM/yyyy")));
    if (!ate.isEmpty())
        s->dataFinal()->setDate(QDate::fromString(ate, QStringLiteral("dd/MM/yyyy")));
    s->escolheTipo(opcao);
    click(s, "Consultar");
    QVERIFY2(messages_->messages.empty(), qPrintable(messages_->texts().join('|')));
    QCOMPARE(s->expressaoFiltro(), expressao);
    QCOMPARE(column(s->qry_relgeral1(), "NUMNOTA"), notas);
    // The payments follow the current invoice with the panel closed: the header names it.
    const QString ultima = notas.split(QLatin1Char(',')).last();
    QCOMPARE(s->pagamentos()->cabecalho()->text(),
             QStringLiteral("     Pagamentos da Nota/Contrato Nº [ ") + ultima +
                 QStringLiteral(" ] «« "));
}

// The statement prints each invoice with its payments and balance, plus the listing and one
// invoice's payments.
void TstConsultasEmpenhos::supplierStatement() {
    fornecedorNotas();
    auto* s = abreTela<TFrmRelGeralEmpenhoFornec>(*main_, "Relatorio_Pagamentos_por_Fornecedor");
    QVERIFY(s);
    s->escolha(QStringLiteral("Edit_fornecedor"))->setValue(1);
    click(s, "Consultar");
    // 3 invoices worth 550,00; 150,00 is also the sum of the three balances, 100,00 + 0,00 +
    // 50,00.
    QCOMPARE((QStringList{label(s, "LB_QNTD"), label(s, "LB_TOTemp"), label(s, "LB_TOTpago")}),
             (QStringList{"3", "R$ 550,00", "R$ 150,00"}));
    click(s, "Extrato");
    const kit::report::Page& p = printer_->previews.back().pages.front();
    // 297 by 210, a landscape page.
    QCOMPARE(p.size, QSizeF(297, 210));
    // Each invoice, its payments (gross and ISS), its balance; an empty payment line for
    // the invoice without payments.
    QStringList linhas;
    // Only these four fields are kept, in the order they appear on the page.
    for (const kit::report::PageItem& i : p.items)
        if (i.name == QLatin1String("NUMNOTA") || i.name == QLatin1String("PG_VALORBRUTO") ||
            i.name == QLatin1String("PG_ISS") || i.name == QLatin1String("SALDO"))
            linhas << i.name + QLatin1Char('=') + i.text;
    QCOMPARE(linhas,
             (QStringList{"NUMNOTA=8001", "PG_VALORBRUTO=150,00", "PG_ISS=5,00",
                          "PG_VALORBRUTO=50,00", "PG_ISS=0,00", "SALDO=100,00", "NUMNOTA=8002",
                          "PG_VALORBRUTO=200,00", "PG_ISS=0,00", "SALDO=0,00", "NUMNOTA=8003",
                          "PG_VALORBRUTO=", "PG_ISS=", "SALDO=50,00"}));
    QCOMPARE(p.named(QStringLiteral("QRlb_totEMP"))->text, QStringLiteral("R$ 550,00"));
    QCOMPARE(p.named(QStringLiteral("QRlb_totPAGO"))->text, QStringLiteral("R$ 150,00"));
    // The supplier name comes from the fixture rows.
    QCOMPARE(p.named(QStringLiteral("LB_FORNECEDOR"))->text,
             QStringLiteral(" FORNECEDOR: PAPELARIA CENTRAL"));
    // The invoices' listing and one invoice's payments.
    click(s, "Imprimir");
    QCOMPARE(printer_->previews.back().pages.front().named(QStringLiteral("QRlb_totPAGO"))->text,
             QStringLiteral("R$ 150,00"));
    // 8001 becomes current, alterna opens the panel, and its two payments load.
    s->qry_relgeral1().first();
    s->pagamentos()->alterna();
    QCOMPARE(s->pagamentos()->lista().recordCount(), 2);
    click(s, "bt_ImpPag");
    const kit::report::Page& pg = printer_->previews.back().pages.front();
    QCOMPARE(pg.named(QStringLiteral("lb_tit"))->text,
             QStringLiteral("RELATÓRIO DE PAGAMENTOS NOTAS/CONTRATOS"));
    QCOMPARE(pg.named(QStringLiteral("NUMNOTA"))->text, QStringLiteral("8001"));
}

// QTEST_MAIN creates the application and runs every private slot in declaration order, each one
// between init and cleanup, with data functions feeding their tests.
QTEST_MAIN(TstConsultasEmpenhos)
#include "tst_consultas_empenhos.moc"
