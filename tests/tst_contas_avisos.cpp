// Accounts payable (the list, its filters and totals, scheduling an invoice for payment
// and taking it off, the printout), the notices and the contracts-due alert, driven
// offscreen through the menu against a real embedded database.

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include "app/UPrincipal.h"
#include "data/U_Biblioteca.h"
#include "impressao.h"
#include "kit/core/messages.h"
#include "kit/report/printservice.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/commitments/UCadAviso.h"
#include "screens/commitments/URelApagarFornecedor.h"
#include "screens/treasury/UCadLancamento.h"
#include "screens/treasury/UCheques.h"
#include "telas.h"
#include "testdb.h"

using kit::Money;

namespace {

// Historic text stored on every invoice in init(); it is longer than 50 characters, so the
// schedule test can check that a cheque's DESCRICAO keeps only its first 50.
const QString kHistorico80 =
    QStringLiteral("PAGAMENTO DE MATERIAL DE EXPEDIENTE PARA A SECRETARIA DE EDUCACAO DO MUNICI");

// Parses an amount written with a decimal comma, such as "500,00", into Money; the optional is
// dereferenced without a check, so only literals that parse may be passed.
Money reais(const char* t) {
    return *Money::parse(QString::fromLatin1(t));
}

}  // namespace

// Each slot runs against a fresh embedded database and main window built by init() and torn down
// by cleanup(), so no test sees rows or screens left by another.
class TstContasAvisos : public QObject {
    Q_OBJECT
private slots:
    // Printing is recorded once for the whole run; init() only clears the previews between tests.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void menuFollowsScheduledBox();
    void orderingKeepsTheCriteria();
    void schedule_data();
    void schedule();
    void unscheduleRemovesEveryCheque();
    void changedElsewhereWritesNothing();
    void scheduledChequeOnTreasuryScreen();
    void printing();

    void noticeDeletions_data();
    void noticeDeletions();
    void noticeEditing();
    void contractsAlert_data();
    void contractsAlert();

private:
    // Opens the accounts payable screen through abreTela with the action name "ContasaPagar1" on
    // the main window.
    TFrmRelApagarFornecedor* apagar() {
        return abreTela<TFrmRelApagarFornecedor>(*main_, "ContasaPagar1");
    }
    template <class W>
    W* child(QWidget* parent, const char* name) {
        auto* w = parent->findChild<W*>(QLatin1String(name));
        if (!w)
            qWarning("missing %s", name);
        return w;
    }
    // Reads NUMNOTA from every row of the screen's query in the query's current order, so
    // comparisons also check ordering.
    QStringList notas(TFrmRelApagarFornecedor* s) {
        QStringList out;
        for (int r = 0; r < s->qry_relgeral1().recordCount(); ++r)
            out << s->qry_relgeral1().valueAt(r, QStringLiteral("NUMNOTA")).toString();
        return out;
    }
    // Counts CHEQUE rows for an invoice's CDNOTAS straight from the database, independent of what
    // the screen shows.
    int cheques(int cdNotas) {
        return db_
            ->value(QStringLiteral("SELECT COUNT(*) FROM CHEQUE WHERE CDNOTAS = :C"),
                    {{QStringLiteral("C"), cdNotas}})
            .toInt();
    }
    // The column name is spliced into the SQL text and only the key is bound, so callers pass
    // literal column names.
    QVariant nota(int cd, const char* column) {
        return db_->value(
            QStringLiteral("SELECT %1 FROM NOTA WHERE CDNOTAS = :C").arg(QLatin1String(column)),
            {{QStringLiteral("C"), cd}});
    }

    // Owns the embedded test database; db_ is taken from it, and cleanup() releases db_ before t_.
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    // Main window opened by each init() and closed by cleanup().
    TFrmPrincipal* main_ = nullptr;
    // Message recorder replaced in each init(); tests queue answers with answer() and read what
    // was said with texts().
    kit::RecordingMessageService* messages_ = nullptr;
    // Print recorder obtained once in initTestCase(); previews accumulate until init() clears
    // them.
    kit::report::RecordingPrintService* printer_ = nullptr;
};

void TstContasAvisos::initTestCase() {
    printer_ = recordPrinting();
}

void TstContasAvisos::cleanupTestCase() {
    stopRecordingPrinting();
}

// Order matters: the recorders are reset first, the fixture rows and the edits below are written
// next, and the main window opens last, so every screen reads the prepared data.
void TstContasAvisos::init() {
    printer_->clear();
    messages_ = recordMessages();
    QVERIFY_DB(t_ = TestDatabase::embedded());
    t_->addFixtureRows();
    db_ = t_->database();
    // Removes the fixture invoices so only the four below exist, adds supplier 2, ties commitment
    // 1 to department 1 so the department filter can reach invoice 12, and gives resource 1 a cash
    // balance.
    for (const char* sql :
         {"DELETE FROM NOTA",
          "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME) VALUES (2, 'ZECA OBRAS')",
          "INSERT INTO SECRETARIA (CDSECRETARIA, DESCRICAO) VALUES (1, 'EDUCACAO')",
          "UPDATE EMPENHO SET CDSECRETARIA = 1 WHERE CDEMPENHO = 1",
          "INSERT INTO SALDOCAIXA (CDRECURSO, DTSALDO, TOTCREDITO, TOTDEBITO, SALDOATUAL) VALUES "
          "(1, '2026-01-02', 1000, 0, 1000)"})
        QVERIFY_DB(db_->execute(QString::fromLatin1(sql)));
    // Open invoices: 12 (500,00 on commitment 1), 123 (paid down to 100,00, no commitment),
    // 7 (scheduled), and 8 (paid: not listed).
    const QDate hoje = QDate::currentDate();
    // bruto is the gross value and saldo the open balance; a null empenho means no commitment and
    // also leaves NUMEMPENHO null.
    const struct {
        int cd;
        const char* num;
        QDate data;
        const char* bruto;
        const char* saldo;
        int fornecedor;
        QVariant empenho;
        QVariant agendada;
        QVariant dtAgendamento;
    } rows[] = {
        {10, "12", QDate(2026, 3, 1), "500,00", "500,00", 1, 1, QVariant(), QVariant()},
        {11, "123", QDate(2026, 3, 10), "300,00", "100,00", 2, QVariant(), QStringLiteral("N"),
         QVariant()},
        {12, "7", QDate(2026, 4, 1), "50,00", "50,00", 1, 1, QStringLiteral("S"), hoje.addDays(7)},
        {13, "8", QDate(2026, 4, 2), "70,00", "0,00", 1, 1, QVariant(), QVariant()},
    };
    // Every invoice gets the same historic text and CDLOCAL 3; only the fields in the table above
    // vary.
    for (const auto& r : rows)
        QVERIFY_DB(insertRow(*db_, QStringLiteral("NOTA"),
                             {{"CDNOTAS", r.cd},
                              {"NUMNOTA", QString::fromLatin1(r.num)},
                              {"DTNOTA", r.data},
                              {"VALORBRUTO", QVariant::fromValue(reais(r.bruto))},
                              {"SALDO", QVariant::fromValue(reais(r.saldo))},
                              {"CDFORNECEDOR", r.fornecedor},
                              {"CDEMPENHO", r.empenho},
                              {"NUMEMPENHO", r.empenho.isNull() ? QVariant() : QVariant("2026/1")},
                              {"HISTORICO", kHistorico80},
                              {"AGENDADA", r.agendada},
                              {"DTAGENDAMENTO", r.dtAgendamento},
                              {"CDLOCAL", 3}}));
    // Opened after all rows exist; waiting for exposure lets the menu and screens react to input.
    main_ = abrePrincipal(*db_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

// The main window closes while the database is still alive, then the connection is released before
// the test database.
void TstContasAvisos::cleanup() {
    fechaPrincipal(main_);
    db_.reset();
    t_.reset();
}

// ---------------------------------------------------------------- accounts payable

void TstContasAvisos::filters_data() {
    // Column campo picks the widget to set; an empty name runs the query with no filter at all.
    QTest::addColumn<QString>("campo");  // a box's objectName, or a check box's
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QStringList>("esperadas");
    // Expected balance label: the sum of the listed invoices' balances, e.g. 500,00 for 12 plus
    // 100,00 for 123 gives R$ 600,00.
    QTest::addColumn<QString>("saldo");
    // Invoice 7 is scheduled and invoice 8 has a zero balance, so neither appears in the default
    // list.
    QTest::newRow("nothing: every unscheduled open invoice")
        << "" << QVariant() << QStringList{"12", "123"} << "R$ 600,00";
    QTest::newRow("Nº NOTA 12 is exact")
        << "edit_numnota" << QVariant("12") << QStringList{"12"} << "R$ 500,00";
    QTest::newRow("supplier") << "edit_fornecedor" << QVariant(2) << QStringList{"123"}
                              << "R$ 100,00";
    QTest::newRow("department of the commitment")
        << "edit_secretaria" << QVariant(1) << QStringList{"12"} << "R$ 500,00";
    // Invoice 123 has gross 300,00 and balance 100,00, so it is the only partly paid one.
    QTest::newRow("partly paid") << "cb_parcelado" << QVariant(true) << QStringList{"123"}
                                 << "R$ 100,00";
    QTest::newRow("scheduled only")
        << "cb_agendadas" << QVariant(true) << QStringList{"7"} << "R$ 50,00";
    // The box drops invoice 123, the only one without a commitment.
    QTest::newRow("without commitment left out")
        << "cb_semempenho" << QVariant(true) << QStringList{"12"} << "R$ 500,00";
    // The limit is compared with the balance and includes the boundary: 123 (balance 100,00, gross
    // 300,00) stays, 12 (500,00) goes.
    QTest::newRow("up to 100,00") << "edit_atevalor" << QVariant("100,00") << QStringList{"123"}
                                  << "R$ 100,00";
    // Dates are typed as digits; 123 is dated 10/03/2026 and 12 is dated 01/03/2026, so each bound
    // keeps one of them.
    QTest::newRow("from 05/03/2026")
        << "edit_datain" << QVariant("05032026") << QStringList{"123"} << "R$ 100,00";
    QTest::newRow("until 05/03/2026")
        << "edit_datafin" << QVariant("05032026") << QStringList{"12"} << "R$ 500,00";
}

// Sets one filter widget by its kind, runs the query with the Consultar button, then checks the
// list, the count label, the balance label and that nothing was said.
void TstContasAvisos::filters() {
    QFETCH(QString, campo);
    QFETCH(QVariant, valor);
    QFETCH(QStringList, esperadas);
    QFETCH(QString, saldo);
    auto* s = apagar();
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral("Relatório de Contas a Pagar"));
    // It opens on every unscheduled open invoice.
    QCOMPARE(notas(s), (QStringList{"12", "123"}));
    if (!campo.isEmpty()) {
        QWidget* w = s->findChild<QWidget*>(campo);
        QVERIFY(w);
        // Check boxes and lookup combos take the value directly; anything else is treated as a
        // line edit and typed into with focus, so its key handling runs.
        if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(valor.toBool());
        else if (auto* l = qobject_cast<kit::LookupCombo*>(w))
            l->setValue(valor);
        else {
            auto* e = qobject_cast<QLineEdit*>(w);
            e->setFocus();
            QTest::keyClicks(e, valor.toString());
        }
    }
    QTest::mouseClick(child<QPushButton>(s, "Consultar"), Qt::LeftButton);
    QCOMPARE(notas(s), esperadas);
    // The totals follow the filter.
    QCOMPARE(child<QLabel>(s, "Lb_QNT")->text(), QString::number(esperadas.size()));
    QCOMPARE(child<QLabel>(s, "Lb_Saldo")->text(), saldo);
    QVERIFY(messages_->texts().isEmpty());
}

// The schedule and unschedule actions follow the scheduled box as soon as it changes, before any
// query is run.
void TstContasAvisos::menuFollowsScheduledBox() {
    auto* s = apagar();
    QVERIFY(s);
    QVERIFY(s->acao("AgendarPagamento")->isEnabled());
    QVERIFY(!s->acao("RetirardoAgendamento")->isEnabled());
    QVERIFY(s->acao("mi_MaisInformacoes")->isEnabled());
    // The text is compared exactly, trailing spaces included.
    QCOMPARE(s->acao("mi_MaisInformacoes")->text(),
             QStringLiteral("Mais Informações Nota/Contrato ...        "));
    child<QCheckBox>(s, "cb_agendadas")->setChecked(true);
    QVERIFY(!s->acao("AgendarPagamento")->isEnabled());
    QVERIFY(s->acao("RetirardoAgendamento")->isEnabled());
    // An empty list: nothing.
    auto* nota = s->findChild<QLineEdit*>(QStringLiteral("edit_numnota"));
    // Number 999 matches no invoice, so the query leaves an empty list and the actions that need a
    // current row turn off.
    nota->setText(QStringLiteral("999"));
    s->Consultar();
    QVERIFY(!s->acao("RetirardoAgendamento")->isEnabled());
    QVERIFY(!s->acao("mi_MaisInformacoes")->isEnabled());
}

// Sorting re-reads the list under the criteria of the last query, not the ones the boxes show now.
void TstContasAvisos::orderingKeepsTheCriteria() {
    auto* s = apagar();
    QVERIFY(s);
    // A click on "VALOR A PAGAR *": 123 (100,00) before 12 (500,00). Then by number,
    // still under the criteria of the last query, whatever the boxes say since.
    QTest::mouseClick(s->grade()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(s->grade()->horizontalHeader()->sectionViewportPosition(4) + 5, 5));
    QCOMPARE(notas(s), (QStringList{"123", "12"}));
    // Checking this box would drop 123 if a query ran; ordenaPor still lists both, proving it
    // reuses the last criteria.
    child<QCheckBox>(s, "cb_semempenho")->setChecked(true);
    s->ordenaPor(QStringLiteral("NUMNOTA"));
    QCOMPARE(notas(s), (QStringList{"12", "123"}));
    // A supplier's name that names nothing is said.
    auto* f = s->findChild<kit::LookupCombo*>(QStringLiteral("edit_fornecedor"));
    // A name typed into the supplier lookup that matches no supplier makes the query stop with a
    // message and leave the previous list as it was.
    f->lineEdit()->setText(QStringLiteral("NINGUEM"));
    s->Consultar();
    QCOMPARE(messages_->texts(), QStringList{"FORNECEDOR \"NINGUEM\" não está cadastrado(a)!"});
    QCOMPARE(notas(s), (QStringList{"12", "123"}));
}

// Each row fills the scheduling dialog for invoice 12 (CDNOTAS 10, balance 500,00) and states the
// message, the cheque rows and the invoice's CDRECURSO expected afterwards.
void TstContasAvisos::schedule_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("dias");  // the payment date from today
    QTest::addColumn<bool>("cheque");
    QTest::addColumn<QVariant>("recurso");
    QTest::addColumn<QVariant>("atividade");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("linhas");  // cheque rows written
    QTest::addColumn<QVariant>("cdRecursoNota");
    const QString ok = QStringLiteral("Agendamento efetuado com sucesso ");
    // With a balance of 500,00, 501,00 is accepted while 501,01 is refused in the next row.
    QTest::newRow("500,00 at 501,00, resource and activity")
        << "501,00" << 3 << true << QVariant(1) << QVariant(1) << ok << 1 << QVariant(1);
    QTest::newRow("not at 501,01")
        << "501,01" << 3 << true << QVariant(1) << QVariant(1)
        << "O Valor a Pagar não pode ser maior que o SALDO DA NOTA!" << 0 << QVariant();
    // Without the cheque box an amount of 0,00 is accepted; only the invoice is marked, and it
    // still gets resource 1.
    QTest::newRow("no cheque: only the mark")
        << "0,00" << 0 << false << QVariant(1) << QVariant() << ok << 0 << QVariant(1);
    // A resource with no activity still writes a cheque, but neither the cheque nor the invoice
    // gets a resource.
    QTest::newRow("resource without activity: a cheque without either")
        << "200,00" << 0 << true << QVariant(1) << QVariant() << ok << 1 << QVariant();
    // With the cheque box on, 0,00 is refused with the amount-and-date message.
    QTest::newRow("no amount") << "0,00" << 0 << true << QVariant() << QVariant()
                               << "Digite o valor e a Data" << 0 << QVariant();
    QTest::newRow("a date in the past")
        << "100,00" << -1 << true << QVariant() << QVariant()
        << "A data do pagamento não pode ser anterior a hoje!" << 0 << QVariant();
}

// Drives the dialog through the modal handler, then checks the message, the cheque count, the
// invoice's mark, resource and date, and the written cheque row.
void TstContasAvisos::schedule() {
    QFETCH(QString, valor);
    QFETCH(int, dias);
    QFETCH(bool, cheque);
    QFETCH(QVariant, recurso);
    QFETCH(QVariant, atividade);
    QFETCH(QString, mensagem);
    QFETCH(int, linhas);
    QFETCH(QVariant, cdRecursoNota);
    auto* s = apagar();
    QVERIFY(s);
    QVERIFY(s->qry_relgeral1().locate(QStringLiteral("NUMNOTA"), QStringLiteral("12")));
    const QDate data = QDate::currentDate().addDays(dias);
    // Set inside the handler so the test fails if the dialog never opens.
    bool visto = false;
    // The handler runs in place of showing the dialog; it first checks the initial state, then
    // types the row's values and clicks bt_agendar.
    kit::setModalHandler([&](QWidget& w) {
        auto* d = qobject_cast<TFrmEscolheContasApagar*>(&w);
        QVERIFY(d);
        visto = true;
        QCOMPARE(d->windowTitle(), QStringLiteral("Agendamento de Pagamento"));
        // It starts with the balance and today.
        QCOMPARE(d->valor()->value(), std::optional<Money>(reais("500,00")));
        QCOMPARE(d->data()->date(), QDate::currentDate());
        QVERIFY(d->agendaCheque()->isChecked());
        d->valor()->setFocus();
        d->valor()->clear();
        QTest::keyClicks(d->valor(), valor);
        d->data()->setDate(data);
        d->recurso()->setValue(recurso);
        d->atividade()->setValue(atividade);
        d->agendaCheque()->setChecked(cheque);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("bt_agendar")), Qt::LeftButton);
        // A refused scheduling leaves the dialog open; rejecting it lets trigger() return.
        if (d->isVisible())
            d->reject();
    });
    s->acao("AgendarPagamento")->trigger();
    // Cleared at once so a later dialog in this test run does not reuse this handler.
    kit::setModalHandler({});
    QVERIFY(visto);
    QCOMPARE(messages_->texts(), QStringList{mensagem});
    QCOMPARE(cheques(10), linhas);
    // Success is read from the message: only the success text starts with "Agendamento".
    const bool feito = mensagem.startsWith(QLatin1String("Agendamento"));
    QCOMPARE(nota(10, "AGENDADA").toString(), feito ? QStringLiteral("S") : QString());
    QCOMPARE(nota(10, "CDRECURSO"), cdRecursoNota);
    if (feito)
        QCOMPARE(nota(10, "DTAGENDAMENTO").toDate(), data);
    // The list is read again: a scheduled invoice leaves the unscheduled list.
    QCOMPARE(notas(s).contains(QStringLiteral("12")), !feito);
    if (linhas == 0)
        return;
    // Reads the single cheque row into a map keyed by column name through a read-only transaction,
    // so each column can be checked by name.
    const QVariantMap c = [&] {
        QVariantMap m;
        fb::Transaction tr(db_->connection(), fb::Transaction::Access::ReadOnly);
        fb::Statement st(tr, QStringLiteral("SELECT * FROM CHEQUE WHERE CDNOTAS = 10"));
        st.execute();
        st.fetch();
        for (int i = 0; i < st.columnCount(); ++i) m.insert(st.columns()[i].name, st.value(i));
        return m;
    }();
    QCOMPARE(c.value("VALOR").value<Money>(), *Money::parse(valor));
    QCOMPARE(c.value("VALORBRUTO").value<Money>(), *Money::parse(valor));
    QCOMPARE(c.value("DATA").toDate(), data);
    QCOMPARE(c.value("DTVENC").toDate(), data);
    // NOMINAL carries the name of supplier 1, the supplier of invoice 12.
    QCOMPARE(c.value("NOMINAL").toString(), QStringLiteral("PAPELARIA CENTRAL"));
    QCOMPARE(c.value("DESCRICAO").toString(), kHistorico80.left(50));
    // The cheque keeps the resource only when an activity was given, and the activity only when a
    // resource was given.
    QCOMPARE(c.value("CDRECURSO"), atividade.isNull() ? QVariant() : recurso);
    QCOMPARE(c.value("CDATIVIDADE"), recurso.isNull() ? QVariant() : atividade);
    // TIPO must be "D", ACAO "S", and IMPRESSO and LANCADO "N".
    for (const char* f : {"TIPO", "IMPRESSO", "LANCADO", "ACAO"})
        QCOMPARE(c.value(f).toString(), QString::fromLatin1(QByteArray(f) == "TIPO"   ? "D"
                                                            : QByteArray(f) == "ACAO" ? "S"
                                                                                      : "N"));
    QCOMPARE(c.value("NUMNOTA").toString(), QStringLiteral("12"));
    QCOMPARE(c.value("CDEMPENHO").toInt(), 1);
}

// Two cheque rows are attached to invoice 7 (CDNOTAS 12); row 901 is marked printed.
void TstContasAvisos::unscheduleRemovesEveryCheque() {
    // Invoice 7 is scheduled and has two cheque rows, one printed.
    for (int cd : {901, 902})
        QVERIFY_DB(insertRow(*db_, QStringLiteral("CHEQUE"),
                             {{"CD", cd},
                              {"CDNOTAS", 12},
                              {"VALOR", QVariant::fromValue(reais("25,00"))},
                              {"IMPRESSO", cd == 901 ? "S" : "N"},
                              {"LANCADO", "N"}}));
    auto* s = apagar();
    QVERIFY(s);
    child<QCheckBox>(s, "cb_agendadas")->setChecked(true);
    s->Consultar();
    QCOMPARE(notas(s), QStringList{"7"});
    // First run: No to the confirmation warning keeps both cheques.
    messages_->answer(false);
    s->acao("RetirardoAgendamento")->trigger();
    QCOMPARE(messages_->texts(), QStringList{"Remover do Agendamento "});
    QCOMPARE(messages_->messages.back().kind, kit::MessageService::Kind::Warning);
    QCOMPARE(cheques(12), 2);
    // The printed cheque is said before it goes (No keeps everything).
    messages_->clear();
    messages_->answer(true);
    messages_->answer(false);
    s->acao("RetirardoAgendamento")->trigger();
    QCOMPARE(messages_->texts().size(), 2);
    QVERIFY(messages_->texts().last().startsWith(
        QStringLiteral("O cheque nº 0 desta nota já foi impresso")));
    QVERIFY(messages_->messages.back().defaultNo);
    QCOMPARE(cheques(12), 2);
    // Third run ends with both rows gone, the invoice unmarked ('N') with no date, and the
    // scheduled list re-read as empty.
    s->acao("RetirardoAgendamento")->trigger();
    QCOMPARE(cheques(12), 0);
    QCOMPARE(nota(12, "AGENDADA").toString(), QStringLiteral("N"));
    QVERIFY(nota(12, "DTAGENDAMENTO").isNull());
    QVERIFY(notas(s).isEmpty());
}

// A second connection commits a change to invoice 10 before Agendar runs, so the screen's stale
// copy no longer matches the database.
void TstContasAvisos::changedElsewhereWritesNothing() {
    // Another workstation schedules invoice 12 while the dialog is open: nothing of
    // this scheduling is written.
    auto* s = apagar();
    QVERIFY(s);
    QVERIFY(s->qry_relgeral1().locate(QStringLiteral("NUMNOTA"), QStringLiteral("12")));
    auto outra = t_->connect();
    kit::setModalHandler([&](QWidget& w) {
        auto* d = qobject_cast<TFrmEscolheContasApagar*>(&w);
        {
            fb::Transaction tr(*outra);
            tr.executeImmediate(
                QStringLiteral("UPDATE NOTA SET AGENDADA = 'S' WHERE CDNOTAS = 10"));
            tr.commit();
        }
        d->recurso()->setValue(1);
        d->atividade()->setValue(1);
        // Agendar must return false and write neither a cheque nor a scheduling date.
        QVERIFY(!d->Agendar());
        d->reject();
    });
    s->acao("AgendarPagamento")->trigger();
    kit::setModalHandler({});
    QCOMPARE(messages_->texts().size(), 1);
    QVERIFY(messages_->texts().first().startsWith(
        QStringLiteral("A nota foi alterada por outra estação")));
    QCOMPARE(cheques(10), 0);
    QVERIFY(nota(10, "DTAGENDAMENTO").isNull());
}

// A cheque scheduled here must appear on the treasury cheque page for its resource and date.
void TstContasAvisos::scheduledChequeOnTreasuryScreen() {
    auto* s = apagar();
    QVERIFY(s);
    QVERIFY(s->qry_relgeral1().locate(QStringLiteral("NUMNOTA"), QStringLiteral("12")));
    // Keeps the dialog's defaults (the 500,00 balance, today, cheque on) and adds resource and
    // activity 1, so the cheque falls under resource 1 today.
    kit::setModalHandler([](QWidget& w) {
        auto* d = qobject_cast<TFrmEscolheContasApagar*>(&w);
        d->recurso()->setValue(1);
        d->atividade()->setValue(1);
        QVERIFY(d->Agendar());
        d->accept();
    });
    s->acao("AgendarPagamento")->trigger();
    kit::setModalHandler({});
    auto* l = abreTela<TFrmCadLancamento>(*main_, "Impressao_de_cheques_e_Lancamentos");
    QVERIFY(l);
    PaginaCheques& p = l->cheques();
    // The page is filtered by resource 1 and today's date before Localizar, matching the cheque
    // just scheduled.
    p.recursoBox()->setValue(1);
    p.dataBox()->setDate(QDate::currentDate());
    p.Localizar();
    QVERIFY(p.tb_Cheque().locate(QStringLiteral("CDNOTAS"), 10));
    QCOMPARE(p.tb_Cheque().value(QStringLiteral("ACAO")).toString(), QStringLiteral("S"));
    QCOMPARE(p.tb_Cheque().value(QStringLiteral("VALOR")).value<Money>(), reais("500,00"));
}

// An empty list prints nothing and says so with only a Yes button; a list for supplier 1 gives
// exactly one preview.
void TstContasAvisos::printing() {
    auto* s = apagar();
    QVERIFY(s);
    s->findChild<QLineEdit*>(QStringLiteral("edit_numnota"))->setText(QStringLiteral("999"));
    s->Consultar();
    QTest::mouseClick(child<QPushButton>(s, "Imprimir"), Qt::LeftButton);
    QCOMPARE(messages_->texts(), QStringList{"Não há itens para impressão!"});
    QCOMPARE(messages_->messages.back().buttons, kit::MessageService::Buttons::Yes);
    s->findChild<QLineEdit*>(QStringLiteral("edit_numnota"))->clear();
    // Supplier 1 lists only invoice 12 (500,00); invoice 123 belongs to supplier 2.
    s->findChild<kit::LookupCombo*>(QStringLiteral("edit_fornecedor"))->setValue(1);
    s->Consultar();
    QTest::mouseClick(child<QPushButton>(s, "Imprimir"), Qt::LeftButton);
    QCOMPARE(printer_->previews.size(), size_t(1));
    const auto& pagina = printer_->previews.front().pages.front();
    QVERIFY(pagina.text(QStringLiteral("RELATÓRIO DE CONTAS A PAGAR")));
    QVERIFY(pagina.text(QStringLiteral(" FORNECEDOR: PAPELARIA CENTRAL")));
    QVERIFY(pagina.text(QStringLiteral("SALDO A PAGAR:")));
    QVERIFY(pagina.text(QStringLiteral("R$ 500,00")));
    // The balance appears both as the total with the currency sign and as the line's plain amount.
    QVERIFY(pagina.text(QStringLiteral("500,00")));
}

// ---------------------------------------------------------------- notices

void TstContasAvisos::noticeDeletions_data() {
    // Action is the objectName of a grid action, pergunta its confirmation text, and restam the
    // descriptions left, ordered by date then key.
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("pergunta");
    QTest::addColumn<QStringList>("restam");
    // The two notices dated today go; yesterday's and tomorrow's stay.
    QTest::newRow("today's") << "ApagarAvisosHoje"
                             << "Deseja realmente deletar os avisos de Hoje ???"
                             << QStringList{"ONTEM", "AMANHA"};
    QTest::newRow("earlier") << "ApagarAvisosAntecedentes"
                             << "Deseja realmente deletar os Avisoso Antecedentes ???"
                             << QStringList{"HOJE", "HOJE TAMBEM", "AMANHA"};
    QTest::newRow("all") << "ApagarTodosAvisos"
                         << "Deseja realmente deletar TODOS OS AVISOS ???" << QStringList{};
    // The current row on opening is yesterday's notice, the first by date, so it is the one
    // deleted.
    QTest::newRow("this one") << "ApagarEsteAviso"
                              << "Deseja realmente deletar o registro ???"
                              << QStringList{"HOJE", "HOJE TAMBEM", "AMANHA"};
}

// Four notices (yesterday, two today, tomorrow) are inserted before the screen opens, so its list
// starts with all of them.
void TstContasAvisos::noticeDeletions() {
    QFETCH(QString, acao);
    QFETCH(QString, pergunta);
    QFETCH(QStringList, restam);
    const QDate hoje = QDate::currentDate();
    const struct {
        int cd;
        QDate data;
        const char* texto;
    } rows[] = {{1, hoje.addDays(-1), "ONTEM"},
                {2, hoje, "HOJE"},
                {3, hoje, "HOJE TAMBEM"},
                {4, hoje.addDays(1), "AMANHA"}};
    for (const auto& r : rows)
        QVERIFY_DB(insertRow(*db_, QStringLiteral("AVISO"),
                             {{"CDAVISO", r.cd}, {"DATA", r.data}, {"DESCRICAO", r.texto}}));
    auto* s = abreTela<TFrmCadAviso>(*main_, "Manutencao_de_Avisos");
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral("Manutenção de Avisos"));
    QVERIFY(s->parentWidget()->isMaximized());
    QVERIFY(s->temAvisos());
    QAction* a = nullptr;
    // The action is found among the grid's own actions by objectName.
    for (QAction* x : s->grade()->actions())
        if (x->objectName() == acao)
            a = x;
    QVERIFY(a && a->isEnabled());
    // No keeps them all.
    messages_->answer(false);
    a->trigger();
    QCOMPARE(messages_->texts(), QStringList{pergunta});
    QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM AVISO")).toInt(), 4);
    // The second trigger carries out the deletion; the result is read straight from the table.
    a->trigger();
    QStringList ficaram;
    fb::Transaction tr(db_->connection(), fb::Transaction::Access::ReadOnly);
    fb::Statement st(tr, QStringLiteral("SELECT DESCRICAO FROM AVISO ORDER BY DATA, CDAVISO"));
    st.execute();
    while (st.fetch()) ficaram << st.value(0).toString();
    QCOMPARE(ficaram, restam);
    // The screen's dataset is re-read to match the table, and the action turns off once no notice
    // is left.
    QCOMPARE(s->dataSet().recordCount(), restam.size());
    QCOMPARE(a->isEnabled(), !restam.isEmpty());
}

// Checks the keys on the notices screen: F5 edits, F4 adds, and F7 saves only when the text is
// given.
void TstContasAvisos::noticeEditing() {
    QVERIFY_DB(
        insertRow(*db_, QStringLiteral("AVISO"),
                  {{"CDAVISO", 5}, {"DATA", QDate(2025, 1, 10)}, {"DESCRICAO", "PAGAR A LUZ"}}));
    auto* s = abreTela<TFrmCadAviso>(*main_, "Manutencao_de_Avisos");
    QVERIFY(s);
    // F5 on the list: the notice on the edit page, the focus on its text.
    s->grade()->setFocus();
    QTest::keyClick(s->grade(), Qt::Key_F5);
    // F5 shows the edit page with the dataset in edit mode and the focus on the description.
    QVERIFY(s->cadastroVisivel());
    QVERIFY(s->dataSet().isEditing());
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("DESCRICAO")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    // F4: a new notice dated today, the focus on its date; without a text it is refused.
    QTest::keyClick(s->grade(), Qt::Key_F4);
    QCOMPARE(s->dataSet().value(QStringLiteral("DATA")).toDate(), QDate::currentDate());
    // The new notice is dated today and given key 6, the test's expected next key after notice 5.
    QCOMPARE(s->dataSet().value(QStringLiteral("CDAVISO")).toInt(), 6);
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("DATA")));
    // Saving without a description is refused with a message naming "Descrição", and the focus
    // stays on the date.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(messages_->texts().size(), 1);
    QVERIFY(messages_->texts().first().contains(QStringLiteral("Descrição")));
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("DATA")));
    QTest::keyClicks(s->editor(QStringLiteral("DESCRICAO")), QStringLiteral("ligar para o banco"));
    QTest::keyClick(s->editor(QStringLiteral("DESCRICAO")), Qt::Key_F7);
    // Text typed in lower case is stored in upper case.
    QCOMPARE(db_->value(QStringLiteral("SELECT DESCRICAO FROM AVISO WHERE CDAVISO = 6")).toString(),
             QStringLiteral("LIGAR PARA O BANCO"));
}

// dias sets DIAS_AVISAVENC, how many days ahead a contract counts as due; the contracts fall due a
// year ago, today, in 10 days, in 60 days, or never.
void TstContasAvisos::contractsAlert_data() {
    QTest::addColumn<QVariant>("dias");
    QTest::addColumn<QStringList>("contratos");
    QTest::newRow("no warning days: due today or before")
        << QVariant() << QStringList{"C-VENCIDO", "C-HOJE"};
    // With 15 days the window reaches the contract due in 10 but not the one due in 60.
    QTest::newRow("15 days") << QVariant(15) << QStringList{"C-VENCIDO", "C-HOJE", "C-10DIAS"};
    // At -400 the window ends 400 days before today, earlier than even the contract due a year
    // ago, so nothing is listed.
    QTest::newRow("none due") << QVariant(-400) << QStringList{};
}

void TstContasAvisos::contractsAlert() {
    QFETCH(QVariant, dias);
    QFETCH(QStringList, contratos);
    const QDate hoje = QDate::currentDate();
    const struct {
        int cd;
        const char* num;
        QVariant vencimento;
    } rows[] = {{21, "C-VENCIDO", hoje.addYears(-1)},
                {22, "C-HOJE", hoje},
                {23, "C-10DIAS", hoje.addDays(10)},
                {24, "C-60DIAS", hoje.addDays(60)},
                {25, "C-SEMDATA", QVariant(QMetaType(QMetaType::QDate))}};
    for (const auto& r : rows)
        QVERIFY_DB(insertRow(*db_, QStringLiteral("CONTRATO"),
                             {{"CDCONTRATO", r.cd},
                              {"NUMCONTRATO", QString::fromLatin1(r.num)},
                              {"CDFORNECEDOR", 1},
                              {"VENCIMENTO", r.vencimento}}));
    // The setting is written to the database, so the context's GERAL table is refreshed before the
    // alert reads it.
    QVERIFY_DB(db_->execute(QStringLiteral("UPDATE GERAL SET DIAS_AVISAVENC = :D"),
                            {{QStringLiteral("D"), dias}}));
    main_->contexto().tb_geral().refresh();
    // The window fills its query when built, so its list is checked without showing it; contracts
    // come out by due date.
    TFrmAvisoAtraso janela(main_->contexto());
    QCOMPARE(janela.windowTitle(), QStringLiteral("Aviso de Contratos a Vencer"));
    QStringList lidos;
    for (int r = 0; r < janela.qry_relgeral1().recordCount(); ++r)
        lidos << janela.qry_relgeral1().valueAt(r, QStringLiteral("NUMCONTRATO")).toString();
    QCOMPARE(lidos, contratos);
    // Shown only with something to show.
    bool mostrada = false;
    // The handler records whether the alert was the dialog shown and rejects it so the call
    // returns.
    kit::setModalHandler([&](QWidget& w) {
        mostrada = qobject_cast<TFrmAvisoAtraso*>(&w) != nullptr;
        static_cast<QDialog&>(w).reject();
    });
    // mostraSeHouver returns whether it showed the alert, and it does so only when some contract
    // is due.
    QCOMPARE(TFrmAvisoAtraso::mostraSeHouver(main_->contexto()), !contratos.isEmpty());
    kit::setModalHandler({});
    QCOMPARE(mostrada, !contratos.isEmpty());
}

QTEST_MAIN(TstContasAvisos)
#include "tst_contas_avisos.moc"
