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
#include "screens/commitments/UCadNotaEmp.h"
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

private:
    template <class Screen>
    Screen* open(const char* entry);
    void insert(const char* table, const QVariantMap& values) {
        insertRow(*db_, QString::fromLatin1(table), values);
    }
    void contracts();
    void commitments();
    TFrmCadEmpenho* searchCommitment(const QString& numero);
    // Types into a cell of the current row of an editable grid (its editor).
    void typeIn(kit::EditGrid* grid, int column, const QString& text);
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
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Backspace);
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

// ---------------------------------------------------------------- commitments

void TstEmpenhos::commitments() {
    // The fixture's 10/2026 (invoice 501 of 100,00) and 11/2026 (invoice 502); and these.
    QVERIFY_DB(db_->execute(QStringLiteral(
        "UPDATE EMPENHO SET DTEMPENHO = DATE '2026-01-05', CDUSUARIO = 1 WHERE CDEMPENHO = 1")));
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
    QVERIFY_DB(db_->execute(
        QStringLiteral("UPDATE NOTA SET DTNOTA = DATE '2026-01-06' WHERE CDNOTAS IN (1, 2)")));
}

TFrmCadEmpenho* TstEmpenhos::searchCommitment(const QString& numero) {
    auto* s = open<TFrmCadEmpenho>("Manutencao_de_Empenhos");
    if (!s)
        return nullptr;
    s->numeroBusca()->setText(numero);
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    return s;
}

void TstEmpenhos::typeIn(kit::EditGrid* grid, int column, const QString& text) {
    QVERIFY(grid->setCurrentCell(std::max(0, grid->currentIndex().row()), column));
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(grid->currentEditor());
    if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        line->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void TstEmpenhos::commitmentSearch_data() {
    QTest::addColumn<bool>("porNota");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("local");  // a locality chosen (in invoice mode, then back)
    QTest::addColumn<QString>("found");
    // Ordered by date (11/2026 has none).
    QTest::newRow("commitments by number") << false << "1" << false << "11/2026,10/2026";
    QTest::newRow("invoices by number, with commitment or not") << true << "60" << false << "601";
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
        QTest::keyClick(s->gradeNotas(), Qt::Key_Return);
        QCOMPARE(messages_->last(), QStringLiteral("Banco de dados vazio!"));
    } else if (!found.isEmpty()) {
        // Moving the list loads the commitment and its invoices.
        QCOMPARE(s->Tb_Empenho().text(QStringLiteral("NUMEMPENHO")), numbers.front());
        s->TB_CONSULTA1().last();
        QCOMPARE(s->Tb_Empenho().text(QStringLiteral("NUMEMPENHO")), numbers.back());
        s->TB_CONSULTA1().first();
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
    QTest::keyClick(s, Qt::Key_F4);
    kit::DataSet& ds = s->Tb_Empenho();
    QVERIFY(ds.isEditing());
    QCOMPARE(ds.value(QStringLiteral("VALORPAGO")).value<Money>(), Money());
    type(s->editor(QStringLiteral("NUMEMPENHO")), QStringLiteral("300/2026"));
    type(s->editor(QStringLiteral("CDFORNECEDOR")), QStringLiteral("san"));
    QCOMPARE(ds.value(QStringLiteral("CDFORNECEDOR")).toInt(), 2);
    type(s->editor(QStringLiteral("VALOREMPENHO")), QStringLiteral("1200"));
    bool shown = false;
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
        typeIn(grid, 0, QStringLiteral("nf-9"));
        typeIn(grid, 1, QStringLiteral("10032026"));
        typeIn(grid, 2, QStringLiteral("350,00"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A second row left without number disappears when posted.
        QVERIFY(grid->appendRow());
        typeIn(grid, 4, QStringLiteral("sem numero"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_OK")), Qt::LeftButton);
        QCOMPARE(n.recordCount(), 1);
        QVERIFY(!d->isVisible());
    });
    QTest::mouseClick(button(s, "Bt_InserirDocumentos"), Qt::LeftButton);
    QVERIFY(shown);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE NUMNOTA = 'NF-9'")), 0);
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
    n.setValue(QStringLiteral("CDLOCAL"), 99);
    n.post();
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(messages_->messages.size(), size_t(1));
    // Neither the commitment nor its invoice was written.
    QCOMPARE(db_->value(QStringLiteral("SELECT VALOREMPENHO FROM EMPENHO WHERE CDEMPENHO = 1"))
                 .value<Money>(),
             reais("500,00"));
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
        grid->onContextMenu(menu, n.currentIndex());
        menu.findChild<QAction*>(QStringLiteral("mi_InserirPendencia"))->trigger();
        QCOMPARE(n.text(QStringLiteral("PENDENCIA")), QStringLiteral("FALTA O RECIBO"));
        QVERIFY(n.locate(QStringLiteral("CDNOTAS"), 4));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_Remover")), Qt::LeftButton);
        QCOMPARE(n.recordCount(), 1);
        // OK: every balance again from what was paid (rule 4).
        QVERIFY(n.locate(QStringLiteral("CDNOTAS"), 1));
        n.edit();
        n.setValue(QStringLiteral("SALDO"), dinheiro("1,00"));
        n.post();
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Bt_OK")), Qt::LeftButton);
        QCOMPARE(n.value(QStringLiteral("SALDO")).value<Money>(), reais("40,00"));
    });
    QTest::mouseClick(button(s, "Bt_InserirDocumentos"), Qt::LeftButton);
    QVERIFY(shown);
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE CDNOTAS = 4")), 0);
    QCOMPARE(db_->value(QStringLiteral("SELECT PENDENCIA FROM NOTA WHERE CDNOTAS = 1")).toString(),
             QStringLiteral("FALTA O RECIBO"));
}

void TstEmpenhos::commitmentContractLink_data() {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("answer");  // what the operator does
    QTest::addColumn<QVariant>("contrato");
    QTest::addColumn<QVariant>("fornecedor");
    QTest::addColumn<QString>("message");
    const QString refused = QStringLiteral(
        "Impossivel Gravar este Empenho.\n\nNão existe Contrato cadastrado com o Nº [%1]");
    QTest::newRow("one contract") << "200/2026"
                                  << "" << QVariant(3) << QVariant(1) << "";
    QTest::newRow("shared number: the chosen contract's supplier")
        << "SHARED"
        << "choose" << QVariant(6) << QVariant(2) << "";
    QTest::newRow("shared number, chooser cancelled: the save refused")
        << "SHARED"
        << "cancel" << QVariant() << QVariant(1) << refused.arg(QStringLiteral("SHARED"));
    QTest::newRow("none, registered now") << "NOVO-1"
                                          << "register" << QVariant(-1) << QVariant(1) << "";
    QTest::newRow("none, not registered: the save refused")
        << "NOVO-2"
        << "no" << QVariant() << QVariant(1) << refused.arg(QStringLiteral("NOVO-2"));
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
    QVERIFY_DB(db_->execute(QStringLiteral(
        "UPDATE EMPENHO SET CDCONTRATO = 1, NUMCONTRATO = '100/2026' WHERE CDEMPENHO = 1")));
    auto* s = searchCommitment(QStringLiteral("10/"));
    QTest::keyClick(s->gradeEmpenhos(), Qt::Key_Return);
    kit::DataSet& ds = s->Tb_Empenho();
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
    if (!message.isEmpty()) {
        QCOMPARE(messages_->last(), message);
        QCOMPARE(messages_->messages.back().kind, kit::MessageService::Kind::Error);
        QVERIFY(ds.isEditing());
        QTest::keyClick(s, Qt::Key_F8);
    }
    QVERIFY(!ds.isEditing());
    const QVariant saved =
        db_->value(QStringLiteral("SELECT CDCONTRATO FROM EMPENHO WHERE CDEMPENHO = 1"));
    if (contrato == QVariant(-1))  // the contract registered in the dialog
        QCOMPARE(
            db_->value(QStringLiteral("SELECT NUMCONTRATO FROM CONTRATO WHERE CDCONTRATO = :C"),
                       {{QStringLiteral("C"), saved}})
                .toString(),
            numero);
    else if (message.isEmpty())
        QCOMPARE(saved.isNull(), contrato.isNull());
    if (message.isEmpty() && contrato != QVariant(-1) && !contrato.isNull())
        QCOMPARE(saved.toInt(), contrato.toInt());
    QCOMPARE(
        db_->value(QStringLiteral("SELECT CDFORNECEDOR FROM EMPENHO WHERE CDEMPENHO = 1")).toInt(),
        fornecedor.toInt());
}

void TstEmpenhos::commitmentDuplicateAndDelete() {
    commitments();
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
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(messages_->texts().size(), 2);
    QCOMPARE(messages_->last(), QStringLiteral("Peencha os campos! ((Fornecedor))"));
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
    QTest::keyClick(s->gradeEmpenhos(), Qt::Key_F6);
    QCOMPARE(messages_->texts(),
             (QStringList{QStringLiteral("Deseja realmente deletar este Empenho?"),
                          QStringLiteral("Este Empenho Não Pode ser Apagado! \n\nPorque a nota nº "
                                         "502 já foi paga!")}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO WHERE CDEMPENHO = 2")), 1);
    // One without entries goes (the database keeps one its invoices still name).
    s->numeroBusca()->setText(QStringLiteral("200/"));
    QTest::mouseClick(button(s, "Consultar"), Qt::LeftButton);
    QTest::keyClick(s->gradeEmpenhos(), Qt::Key_F6);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO WHERE CDEMPENHO = 3")), 0);
}

void TstEmpenhos::commitmentDialogMode() {
    TFrmCadEmpenho s(main_->contexto());
    s.preparaDialogo(QStringLiteral("777/2026"), 2);
    kit::DataSet& ds = s.Tb_Empenho();
    QVERIFY(ds.isEditing());
    QVERIFY(s.findChild<QWidget*>(QStringLiteral("Bt_InserirDocumentos"))->isHidden());
    QVERIFY(qobject_cast<QLineEdit*>(s.editor(QStringLiteral("NUMEMPENHO")))->isReadOnly());
    QVERIFY(!s.editor(QStringLiteral("CDFORNECEDOR"))->isEnabled());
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
    QVERIFY_DB(
        db_->execute(QStringLiteral("UPDATE EMPENHO SET VALOREMPENHO = 650 WHERE CDEMPENHO = 1")));
    QTest::keyClick(s, Qt::Key_F7);
    QCOMPARE(messages_->messages.size(), size_t(1));
    QVERIFY(messages_->last().contains(QStringLiteral("outra estação")));
    QVERIFY(s->Tb_Empenho().isEditing());  // what was typed is still there
    QCOMPARE(db_->value(QStringLiteral("SELECT VALOREMPENHO FROM EMPENHO WHERE CDEMPENHO = 1"))
                 .value<Money>(),
             reais("650,00"));
}

QTEST_MAIN(TstEmpenhos)
#include "tst_empenhos.moc"
