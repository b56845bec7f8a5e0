// Contracts, commitments with their invoices, invoices, and the invoice picker of the
// treasury screen, driven offscreen through their buttons, keys and dialogs against a
// real embedded database.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include "app/UPrincipal.h"
#include "app/telas.h"
#include "kit/core/messages.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/commitments/UCadContratoEmpenho.h"
#include "screens/commitments/UCadFornecEmpenho.h"
#include "testdb.h"

using kit::Money;

namespace {

Money reais(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

QVariant dinheiro(const char* text) {
    return QVariant::fromValue(reais(text));
}

const QVariant kNulo;

}  // namespace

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

private:
    template <class Screen>
    Screen* open(const char* entry);
    void insert(const char* table, const QVariantMap& values) {
        insertRow(*db_, QString::fromLatin1(table), values);
    }
    void contracts();
    int count(const QString& sql) { return db_->value(sql).toInt(); }
    // Types into a box of the screen and leaves it with Tab, as the operator does.
    void type(QWidget* box, const QString& text);
    QPushButton* button(QWidget* screen, const char* name) {
        return screen->findChild<QPushButton*>(QLatin1String(name));
    }

    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    TFrmPrincipal* main_ = nullptr;
    kit::RecordingMessageService* messages_ = nullptr;
};

void TstEmpenhos::init() {
    QVERIFY_DB(t_ = TestDatabase::embedded());
    t_->addFixtureRows();
    db_ = t_->database();
    messages_ = recordMessages();
    QVERIFY_DB(db_->execute(QStringLiteral(
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CPFCNPJ) VALUES (2, 'SANTOS LTDA', "
        "'11.111.111/0001-11')")));
    main_ = new TFrmPrincipal(*db_);
    main_->contexto().usuario.codigo = 1;
    main_->contexto().usuario.alteraEmpLicitacao = QStringLiteral("S");
    RegistraTelas(*main_);
    main_->resize(1300, 850);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TstEmpenhos::cleanup() {
    kit::setModalHandler({});
    messages_->answers.clear();
    messages_->defaultAnswer = true;
    for (QMdiSubWindow* s : main_->mdiArea()->subWindowList()) s->close();
    delete main_;
    main_ = nullptr;
    db_.reset();
    t_.reset();
}

template <class Screen>
Screen* TstEmpenhos::open(const char* entry) {
    QAction* a = main_->findChild<QAction*>(QLatin1String(entry));
    if (!a || !a->isEnabled())
        return nullptr;
    a->trigger();
    return qobject_cast<Screen*>(main_->screenInstance(QLatin1String(entry)));
}

void TstEmpenhos::type(QWidget* box, const QString& text) {
    QWidget* target = box;
    if (auto* lookup = qobject_cast<kit::LookupCombo*>(box))
        target = lookup->lineEdit();
    target->setFocus();
    if (auto* le = qobject_cast<QLineEdit*>(target))
        le->selectAll();
    QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Tab);
}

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
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QVariant>("fornecedor");
    QTest::addColumn<QString>("found");  // by number
    QTest::newRow("number's beginning")
        << "10" << QDate() << QDate() << kNulo << "100/2026,101/2026";
    QTest::newRow("supplier alone: every contract loaded, that supplier's shown")
        << "" << QDate() << QDate() << QVariant(1) << "100/2026,200/2026";
    QTest::newRow("contract date, not due date")
        << "" << QDate(2026, 2, 1) << QDate(2026, 2, 28) << kNulo << "101/2026,201/2026";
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
    QCOMPARE(s->Tb_Contrato().recordCount(), 0);
    s->numeroBusca()->setText(numero);
    s->inicioBusca()->setDate(inicio);
    s->fimBusca()->setDate(fim);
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
    for (int i = 0; i < ds.recordCount(); ++i)
        if (s->grade()->model()->index(i, 0).data(Qt::ForegroundRole).value<QColor>() ==
            QColor(Qt::red))
            red << ds.valueAt(i, QStringLiteral("NUMCONTRATO")).toString();
    QCOMPARE(red.join(QLatin1Char(',')), QStringLiteral("100/2026,101/2026,200/2026"));
    QCOMPARE(QApplication::focusWidget(), s->grade());
}

void TstEmpenhos::contractBalance_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("notas");  // gross values of the commitments' invoices
    QTest::addColumn<QString>("saldo");
    QTest::newRow("10.000 less 2.500 and 1.000") << "10000"
                                                 << "2500,1000"
                                                 << "6.500,00";
    QTest::newRow("invoiced beyond the value: never below zero") << "10000"
                                                                 << "12000"
                                                                 << "0,00";
    QTest::newRow("a value of 0 leaves the balance") << "0"
                                                     << "2500"
                                                     << "10.000,00";
}

void TstEmpenhos::contractBalance() {
    QFETCH(QString, valor);
    QFETCH(QString, notas);
    QFETCH(QString, saldo);
    contracts();
    insert("EMPENHO", {{"CDEMPENHO", 10}, {"NUMEMPENHO", "E10"}, {"CDCONTRATO", 1}});
    insert("EMPENHO", {{"CDEMPENHO", 11}, {"NUMEMPENHO", "E11"}, {"CDCONTRATO", 1}});
    int cd = 100;
    for (const QString& n : notas.split(QLatin1Char(',')))
        insert("NOTA", {{"CDNOTAS", ++cd},
                        {"CDEMPENHO", cd % 2 ? 10 : 11},
                        {"NUMNOTA", QString::number(cd)},
                        {"VALORBRUTO", QVariant::fromValue(*Money::parse(n))},
                        {"SALDO", QVariant::fromValue(*Money::parse(n))},
                        {"CDLOCAL", 3}});
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
    s->numeroBusca()->setText(QStringLiteral("100/"));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    QCOMPARE(s->Tb_Contrato().recordCount(), 1);
    QTest::keyClick(s->grade(), Qt::Key_Return);  // Enter on the list edits the contract
    QVERIFY(s->Tb_Contrato().isEditing());
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("NUMCONTRATO")));
    type(s->editor(QStringLiteral("VALORCONTRATO")), valor);
    QCOMPARE(s->Tb_Contrato().value(QStringLiteral("SALDOCONTRATO")).value<Money>().format(),
             saldo);
    QCOMPARE(qobject_cast<QLineEdit*>(s->editor(QStringLiteral("SALDOCONTRATO")))->text(),
             QStringLiteral("R$ ") + saldo);
    // The balance is not a tab stop, and it is kept as computed.
    QCOMPARE(s->editor(QStringLiteral("SALDOCONTRATO"))->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(s, Qt::Key_F7);
    QVERIFY(!s->Tb_Contrato().isEditing());
    QCOMPARE(db_->value(QStringLiteral("SELECT SALDOCONTRATO FROM CONTRATO WHERE CDCONTRATO = 1"))
                 .value<Money>()
                 .format(),
             saldo);
}

void TstEmpenhos::contractDuplicateNumber() {
    contracts();
    QVERIFY_DB(
        db_->execute(QStringLiteral("UPDATE CONTRATO SET CDUSUARIO = 1 WHERE CDCONTRATO = 1")));
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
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
    type(s->editor(QStringLiteral("VALORCONTRATO")), QStringLiteral("500"));
    ds.setValue(QStringLiteral("CDFORNECEDOR"), 2);
    messages_->clear();
    messages_->answer(false);
    QTest::mouseClick(button(s, "Gravar"), Qt::LeftButton);
    QCOMPARE(messages_->messages.size(), size_t(1));
    QVERIFY(messages_->last().startsWith(QStringLiteral("Já Existe um Contrato Nº [100/2026]")));
    QVERIFY(!ds.isEditing());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO WHERE NUMCONTRATO = '100/2026'")),
             2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO WHERE NUMCONTRATO = '100/2026' "
                                  "AND CDUSUARIO = 1 AND CDFORNECEDOR = 2")),
             1);
    // A number holding a quote is checked as typed, and finds only itself.
    QTest::keyClick(s, Qt::Key_F4);
    messages_->clear();
    type(numero, QStringLiteral("100/2026' OR '1'='1"));
    QVERIFY(messages_->messages.empty());
}

void TstEmpenhos::contractRequiredAndDelete() {
    contracts();
    insert("EMPENHO", {{"CDEMPENHO", 10}, {"NUMEMPENHO", "E-77"}, {"CDCONTRATO", 2}});
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
    QTest::keyClick(s, Qt::Key_F4);
    type(s->editor(QStringLiteral("NUMCONTRATO")), QStringLiteral("900/2026"));
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(messages_->last(),
             QStringLiteral("Peencha os campos! ((Nº Contrato, Fornecedor, Valor Contrato))"));
    QVERIFY(s->Tb_Contrato().isEditing());
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("NUMCONTRATO")));
    QTest::keyClick(s, Qt::Key_F8);
    QVERIFY(!s->Tb_Contrato().isEditing());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO")), 4);
    // A contract a commitment is tied to stays.
    s->numeroBusca()->setText(QStringLiteral("10"));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    QVERIFY(s->Tb_Contrato().locate(QStringLiteral("CDCONTRATO"), 2));
    messages_->clear();
    QTest::keyClick(s->grade(), Qt::Key_F6);
    QCOMPARE(messages_->texts(),
             (QStringList{QStringLiteral("Deseja realmente deletar este Contrato?"),
                          QStringLiteral("Este Contrato Não Pode ser Apagado! \n\nO Empenho "
                                         "nºE-77 esta vinculado a este contrato!")}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO")), 4);
    QVERIFY(s->Tb_Contrato().locate(QStringLiteral("CDCONTRATO"), 1));
    QTest::keyClick(s->grade(), Qt::Key_F6);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTRATO WHERE CDCONTRATO = 1")), 0);
}

void TstEmpenhos::contractProcurementAccess_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("enabled");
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
    if (!enabled)
        QCOMPARE(licitacao->palette().color(QPalette::Base), QColor(0xB8, 0xDC, 0xF8));
    QTest::keyClick(s, Qt::Key_F8);
    QCOMPARE(licitacao->isEnabled(), false);  // the data panel, while browsing
}

void TstEmpenhos::contractInvoicesStrip() {
    contracts();
    insert("EMPENHO", {{"CDEMPENHO", 10}, {"NUMEMPENHO", "E10"}, {"CDCONTRATO", 2}});
    insert("NOTA", {{"CDNOTAS", 50},
                    {"CDEMPENHO", 10},
                    {"NUMNOTA", "NF-50"},
                    {"VALORBRUTO", dinheiro("700,00")},
                    {"SALDO", dinheiro("200,00")},
                    {"CDLOCAL", 3}});
    auto* s = open<TFrmCadContratoEmpenho>("ManutenodeContratos1");
    QCOMPARE(s->tituloNotas()->text(), TFrmCadContratoEmpenho::tituloFechado());
    QVERIFY(!s->notasAbertas());
    s->numeroBusca()->setText(QStringLiteral("10"));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    QVERIFY(s->Tb_Contrato().locate(QStringLiteral("CDCONTRATO"), 2));
    QVERIFY(s->notasAbertas());
    QCOMPARE(s->tituloNotas()->text(),
             QStringLiteral("     Notas/Parcelas do Contrato Nº [ 101/2026 ] «« "));
    QCOMPARE(s->TB_NotasDoContrato().recordCount(), 1);
    QCOMPARE(s->TB_NotasDoContrato().value(QStringLiteral("NUMEMPENHO")).toString(),
             QStringLiteral("E10"));
    QVERIFY(s->Tb_Contrato().locate(QStringLiteral("CDCONTRATO"), 1));
    QCOMPARE(s->TB_NotasDoContrato().recordCount(), 0);
    QTest::mouseClick(s->tituloNotas(), Qt::LeftButton);
    QVERIFY(!s->notasAbertas());
    QCOMPARE(s->tituloNotas()->text(), TFrmCadContratoEmpenho::tituloFechado());
    QTest::mouseClick(s->tituloNotas(), Qt::LeftButton);
    QVERIFY(s->notasAbertas());
}

void TstEmpenhos::contractDialogMode() {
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
    kit::setModalHandler([&](QWidget& w) {
        shown = true;
        QCOMPARE(&w, &s);
        QApplication::setActiveWindow(&w);
        QVERIFY(s.findChild<QWidget*>(QStringLiteral("txtConsulta"))->isHidden());
        // Without a value it says what is missing, and stays.
        QTest::mouseClick(button(&s, "Gravar"), Qt::LeftButton);
        QCOMPARE(messages_->last(),
                 QStringLiteral("Digite o numero do Contrato, o Fornecedor e o Valor!"));
        QVERIFY(s.isVisible());
        type(s.editor(QStringLiteral("VALORCONTRATO")), QStringLiteral("1500"));
        QTest::mouseClick(button(&s, "Gravar"), Qt::LeftButton);
        QVERIFY(!s.isVisible());
    });
    kit::showModal(s);
    QVERIFY(shown);
    QVERIFY(s.salvo());
    QCOMPARE(db_->value(QStringLiteral("SELECT NUMCONTRATO FROM CONTRATO WHERE CDCONTRATO = :C"),
                        {{QStringLiteral("C"), s.codigoSalvo()}})
                 .toString(),
             QStringLiteral("300/2026"));
    // Cancelling saves nothing.
    TFrmCadContratoEmpenho c(main_->contexto());
    c.preparaDialogo(QStringLiteral("301/2026"), 2);
    c.Cancelar();
    QVERIFY(!c.salvo());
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
        QCOMPARE(d->box(QStringLiteral("CDFORNECEDOR"))->text(), QStringLiteral("3"));
        // No name: it says so and stays.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_OK")), Qt::LeftButton);
        QCOMPARE(messages_->last(), QStringLiteral("Preencha o campo Nome"));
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
    type(forn, QStringLiteral("ofi"));
    QCOMPARE(s->Tb_Contrato().value(QStringLiteral("CDFORNECEDOR")).toInt(), 3);
}

QTEST_MAIN(TstEmpenhos)
#include "tst_empenhos.moc"
