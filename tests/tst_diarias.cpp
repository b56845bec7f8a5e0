// The per-diem request: the employee chooser, the totals on Enter, the description
// proposed once, NOVO, and the printed form read from the page model.

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include "app/UPrincipal.h"
#include "data/U_Biblioteca.h"
#include "impressao.h"
#include "kit/core/messages.h"
#include "kit/report/printservice.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "perdiem/USolicitacaoDiarias.h"
#include "telas.h"
#include "testdb.h"

using kit::Money;

namespace {

// Company name stored in EMPRESA. The printed form is expected to show it whole as the requesting
// unit, but only its first 45 characters inside the receipt sentence; the trailing note gives its
// full length, 48.
const QString kPrefeitura =
    QStringLiteral("PREFEITURA MUNICIPAL DE SANTA RITA DO OESTE - PR");  // 48

}  // namespace

// Drives the per-diem request screen through keys and clicks. init builds a fresh embedded
// database and reopens the screen before every test function, and cleanup closes it, so no test
// sees another's rows or recorded messages.
class TstDiarias : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void totals_data();
    void totals();
    void employeeAndDescription();
    void printedForm();
    void refusals();
    void novoClears();

private:
    // Looks up a child of the screen by object name and widget type. A missing child is reported
    // with a warning and comes back as null.
    template <class W>
    W* box(const char* name) {
        auto* w = s_->findChild<W*>(QLatin1String(name));
        if (!w)
            qWarning("missing %s", name);
        return w;
    }
    // Focuses the line edit and selects its contents, so the typed text replaces what was there.
    // Typing key by key lets the screen's own key handling run as it would for an operator.
    void type(const char* name, const QString& text) {
        auto* e = box<QLineEdit>(name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Return goes to whatever holds focus; on this screen that keystroke is what triggers the
    // computations.
    void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    // The texts of the named elements of the form, joined (a memo is a line each).
    static QString named(const kit::report::Page& p, const char* name) {
        QStringList out;
        // Only text items with exactly this name are collected. Items of another kind are skipped,
        // and an absent name yields an empty string, which the memo check below accepts.
        for (const auto& i : p.items)
            if (i.name == QLatin1String(name) && i.kind == kit::report::PageItem::Kind::Text)
                out << i.text;
        return out.join(QLatin1Char(' '));
    }
    // Replaces the lookup's dialog with a hook that locates the given name and accepts it.
    // showDialog must then report that a choice was made.
    void chooseEmployee(const QString& nome) {
        auto* c = box<kit::LookupCombo>("LKP_FUNCIONARIO");
        c->dialogHook = [nome](kit::LookupDialog& d) {
            d.locate(nome);
            return true;
        };
        QVERIFY(c->showDialog());
    }

    // t_ owns the embedded database and db_ is the connection taken from it. cleanup releases the
    // connection before the database.
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    TFrmPrincipal* main_ = nullptr;
    TFrmSolicitacaoDiarias* s_ = nullptr;
    // Recording services: messages_ collects the texts the screen would show, and printer_
    // collects print previews instead of displaying them.
    kit::RecordingMessageService* messages_ = nullptr;
    kit::report::RecordingPrintService* printer_ = nullptr;
};

void TstDiarias::initTestCase() {
    // Printing is recorded once for the whole run. init only clears the previews collected by the
    // previous test function.
    printer_ = recordPrinting();
}

void TstDiarias::cleanupTestCase() {
    stopRecordingPrinting();
}

void TstDiarias::init() {
    printer_->clear();
    // A new message recorder is taken for every test function, so each one starts with no recorded
    // texts.
    messages_ = recordMessages();
    QVERIFY_DB(t_ = TestDatabase::embedded());
    db_ = t_->database();
    QVERIFY_DB(insertRow(*db_, QStringLiteral("EMPRESA"),
                         {{"CDEMPRESA", 1}, {"NOME", kPrefeitura}, {"CIDADE", "Tavirela"}}));
    // Two employees, codes 1 and 2. Every derived field carries the code, so code 2 gives M-2,
    // 111.222.333-02, RG-2 and RUA 2, which employeeAndDescription checks after choosing the
    // second one.
    for (const auto& [cd, nome, funcao] :
         {std::tuple{1, "ANA SOUZA", "MOTORISTA"}, std::tuple{2, "BRUNO LIMA", "ENFERMEIRO"}})
        QVERIFY_DB(insertRow(*db_, QStringLiteral("FUNCIONARIO"),
                             {{"CDFUNCIONARIO", cd},
                              {"NOME", QString::fromLatin1(nome)},
                              {"FUNCAO", QString::fromLatin1(funcao)},
                              {"MATRICULA", QStringLiteral("M-%1").arg(cd)},
                              {"CPF", QStringLiteral("111.222.333-0%1").arg(cd)},
                              {"RG", QStringLiteral("RG-%1").arg(cd)},
                              {"ENDERECO", QStringLiteral("RUA %1").arg(cd)}}));
    main_ = abrePrincipal(*db_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
    // Opens the per-diem screen through its menu entry on the main window; every test function
    // works on this instance.
    s_ = abreTela<TFrmSolicitacaoDiarias>(*main_, "Solicitacao_de_Diarias");
    QVERIFY(s_);
}

void TstDiarias::cleanup() {
    // The main window, with the screen inside it, is closed before the connection and the database
    // it uses are released.
    fechaPrincipal(main_);
    db_.reset();
    t_.reset();
}

// Each row gives the number of days (or the percentage when PORCENTO is ticked), the daily rate,
// and the total expected after Enter.
void TstDiarias::totals_data() {
    QTest::addColumn<QString>("diarias");
    QTest::addColumn<bool>("porcento");
    QTest::addColumn<QString>("diaria");
    QTest::addColumn<QString>("total");  // "" when refused
    // Plain multiplication: 3 days × 120,00 = 360,00, which is expected both as the total and as
    // the receipt amount.
    QTest::newRow("3 × 120,00") << "3" << false << "120,00"
                                << "360,00";
    // With PORCENTO ticked, the number is a percentage of one day's rate: 120,00 × 50% = 60,00.
    QTest::newRow("50 PORCENTO of 120,00") << "50" << true << "120,00"
                                           << "60,00";
    // 100,01 × 33% = 33,0033, which is expected to round to two decimals as 33,00.
    QTest::newRow("33 PORCENTO of 100,01, rounded") << "33" << true << "100,01"
                                                    << "33,00";
    // 9999 × 9.999.999.999.999,99 is beyond the 13 integer digits of numeric(15,2). The
    // computation is expected to be refused with the out-of-range message, leaving the total
    // empty.
    QTest::newRow("beyond numeric(15,2)") << "9999" << false << "9.999.999.999.999,99"
                                          << "";
}

void TstDiarias::totals() {
    QFETCH(QString, diarias);
    QFETCH(bool, porcento);
    QFETCH(QString, diaria);
    QFETCH(QString, total);
    // The box is set before typing, so the computation on Enter sees the chosen mode.
    box<QCheckBox>("cb_PORCENTO")->setChecked(porcento);
    type("EDIT_VALORDIARIA", diaria);
    type("EDIT_NDIARIAS", diarias);
    // Without Enter nothing is computed.
    QVERIFY(!box<kit::MoneyEdit>("EDIT_TOTAL")->value() ||
            *box<kit::MoneyEdit>("EDIT_TOTAL")->value() == Money());
    // After Enter the focus is expected to move on to the PORCENTO check box.
    enter();
    QCOMPARE(QApplication::focusWidget(), box<QWidget>("cb_PORCENTO"));
    // Formats a money box with thousands grouping and two decimals. An empty box gives an empty
    // string, which is what the refused row expects for the total.
    const auto valor = [&](const char* n) {
        const auto v = box<kit::MoneyEdit>(n)->value();
        return v ? v->format(QStringLiteral("#,##0.00")) : QString();
    };
    // An empty expected total marks the overflow row: exactly one message is recorded, and the
    // total stays empty.
    if (total.isEmpty()) {
        QCOMPARE(messages_->texts(), QStringList{kit::moneyOutOfRangeMessage()});
        QCOMPARE(valor("EDIT_TOTAL"), QString());
        return;
    }
    QCOMPARE(valor("EDIT_TOTAL"), total);
    QCOMPARE(valor("EDIT_VALORRECIBO"), total);
    // The receipt's amount changed by hand stays until the next Enter on the numbers;
    // Enter on the total copies the total as typed.
    type("EDIT_VALORRECIBO", QStringLiteral("10,00"));
    type("EDIT_TOTAL", QStringLiteral("77,00"));
    QCOMPARE(valor("EDIT_VALORRECIBO"), QStringLiteral("10,00"));
    // The focus is still on EDIT_TOTAL after typing, so this Enter copies the total just typed
    // (77,00) over the receipt amount entered by hand.
    enter();
    QCOMPARE(valor("EDIT_VALORRECIBO"), QStringLiteral("77,00"));
}

void TstDiarias::employeeAndDescription() {
    // Choosing the second employee is expected to fill the post, registration, CPF, RG, name and
    // address boxes from its FUNCIONARIO row.
    chooseEmployee(QStringLiteral("BRUNO"));
    QCOMPARE(box<QLineEdit>("EDIT_CARGO")->text(), QStringLiteral("ENFERMEIRO"));
    QCOMPARE(box<QLineEdit>("EDIT_MATRICULA")->text(), QStringLiteral("M-2"));
    QCOMPARE(box<QLineEdit>("EDIT_CPF")->text(), QStringLiteral("111.222.333-02"));
    QCOMPARE(box<QLineEdit>("EDIT_RG")->text(), QStringLiteral("RG-2"));
    QCOMPARE(box<QLineEdit>("EDIT_NOME")->text(), QStringLiteral("BRUNO LIMA"));
    QCOMPARE(box<QLineEdit>("EDIT_ENDERECO")->text(), QStringLiteral("RUA 2"));
    box<QCheckBox>("cb_PORCENTO")->setChecked(true);
    type("EDIT_NDIARIAS", QStringLiteral("50"));
    type("EDIT_DESTINO", QStringLiteral("curitiba"));
    // Entering the empty memo proposes the description once.
    auto* memo = box<kit::MemoEdit>("Memo1");
    memo->setFocus();
    // With PORCENTO ticked, the 50 typed is read as a percentage of one day, hence "50 PORCENTO DE
    // 1 DIARIA(S)". The destination typed in lower case appears upper-cased.
    const QString proposta = QStringLiteral(
        "CONCEDIMENTO DE 50 PORCENTO DE 1 DIARIA(S) PARA BRUNO LIMA, DESTINADO A CURITIBA, PARA "
        "TRATAR DE ASSUNTOS DE INTERESSE DESTE MUNICIPIO JUNTO A ");
    QCOMPARE(memo->text(), proposta);
    // The text is appended after the proposal; the proposal ends with a space, ready for the
    // organ's name.
    QTest::keyClicks(memo, QStringLiteral("SESA"));
    // Enter: a new line; Ctrl+Enter moves on.
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo);
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), box<QWidget>("EDIT_VALORRECIBO"));
    // Focusing the memo again must not propose the text a second time. It holds the proposal plus
    // what was typed and the newline from the plain Enter.
    memo->setFocus();
    QCOMPARE(memo->text(), proposta + QStringLiteral("SESA\n"));
    // Another workstation removes the employee: choosing it is refused, the boxes kept.
    QVERIFY_DB(db_->execute(QStringLiteral("DELETE FROM FUNCIONARIO WHERE CDFUNCIONARIO = 1")));
    chooseEmployee(QStringLiteral("ANA"));
    QCOMPARE(
        messages_->texts(),
        QStringList{"O funcionário \"ANA SOUZA\" foi excluído por outra estação. Escolha outro."});
    // The refused choice leaves the lookup empty. The boxes keep the previously chosen employee,
    // and the employee table is reloaded down to the one remaining row.
    QVERIFY(box<kit::LookupCombo>("LKP_FUNCIONARIO")->value().isNull());
    QCOMPARE(box<QLineEdit>("EDIT_NOME")->text(), QStringLiteral("BRUNO LIMA"));
    QCOMPARE(s_->Tb_Funcionario().recordCount(), 1);
}

void TstDiarias::printedForm() {
    // Worked case: 50 PORCENTO of 3.000,00 gives 1.500,00. This is expected as the total, the
    // amount received, and in words.
    box<kit::DateEdit>("EDIT_DATA")->setDate(QDate(2008, 3, 5));
    chooseEmployee(QStringLiteral("ANA"));
    box<QCheckBox>("cb_PORCENTO")->setChecked(true);
    type("EDIT_NDIARIAS", QStringLiteral("50"));
    type("EDIT_VALORDIARIA", QStringLiteral("3000,00"));
    // Enter computes the total and the receipt amount before IMPRIMIR is pressed; without it the
    // receipt amount would be empty and printing refused.
    enter();
    QTest::mouseClick(box<QPushButton>("IMPRIMIR"), Qt::LeftButton);
    // On failure the recorded messages are shown joined, one per line.
    QVERIFY2(messages_->texts().isEmpty(), qPrintable(messages_->texts().join('\n')));
    QCOMPARE(printer_->previews.size(), size_t(1));
    const auto& pages = printer_->previews.front().pages;
    QCOMPARE(pages.size(), size_t(1));
    const kit::report::Page& p = pages.front();
    // The words come from the same ValorPorExtenso the program uses, trimmed, so the test does not
    // spell the amount out itself.
    QString palavras = ValorPorExtenso(*Money::parse(QStringLiteral("1.500,00"))).trimmed();
    // Each printed element, by name, with the text it is expected to carry.
    const struct {
        const char* nome;
        QString texto;
    } esperado[] = {
        {"qr_valorRECEBIDO", "1.500,00"},
        {"qr_total", "1.500,00"},
        {"qr_valorDiaria", "3.000,00"},
        {"qr_ndiaria", "50 %"},
        {"qr_funcinario", "ANA SOUZA"},
        {"qr_unidadereq", kPrefeitura},
        {"qr_rg", "RG-1"},
        {"QR_rg2", "RG-1"},
        {"qr_dt", "05/03/2008"},
        {"qr_extenso", QLatin1Char('(') + palavras + QLatin1Char(')')},
        {"qr_dtextenso", "Tavirela, 5 de Março de 2008"},
        {"QR_TEXTO", "Recebi da " + kPrefeitura.left(45) +
                         " - Estado da Orlanda, a importancia de R$  1.500,00"},
    };
    for (const auto& e : esperado) {
        QString lido = named(p, e.nome);
        // For the two long sentences, double spaces are collapsed in both the read and the wanted
        // text. simplified() then removes any remaining runs and surrounding blanks before
        // comparing.
        if (QByteArray(e.nome) == "QR_TEXTO" || QByteArray(e.nome) == "qr_extenso")
            lido.replace(QStringLiteral("  "), QStringLiteral(" "));
        QString quer = e.texto;
        if (QByteArray(e.nome) == "QR_TEXTO" || QByteArray(e.nome) == "qr_extenso")
            quer.replace(QStringLiteral("  "), QStringLiteral(" "));
        QCOMPARE(lido.simplified(), quer.simplified());
    }
    // The two titles must appear somewhere on the page, whatever their element names.
    QVERIFY(p.text(QStringLiteral("SOLICITAÇÃO DE DIÁRIAS")));
    QVERIFY(p.text(QStringLiteral("RECIBO DIÁRIAS")));
    // No description was typed in this test, so the memo element may be empty. If it carries text,
    // that text must be the proposed description.
    QVERIFY(named(p, "QRMemo1").startsWith(QStringLiteral("CONCEDIMENTO")) ||
            named(p, "QRMemo1").isEmpty());
    // Printing keeps the entries.
    QCOMPARE(box<kit::MoneyEdit>("EDIT_VALORRECIBO")->value(),
             std::optional<Money>(*Money::parse(QStringLiteral("1.500,00"))));
}

void TstDiarias::refusals() {
    // Both an empty receipt amount and an amount of zero must be refused with the same message.
    for (const std::optional<Money>& v : {std::optional<Money>(), std::optional<Money>(Money())}) {
        messages_->clear();
        box<kit::MoneyEdit>("EDIT_VALORRECIBO")->setValue(v);
        QTest::mouseClick(box<QPushButton>("IMPRIMIR"), Qt::LeftButton);
        QCOMPARE(messages_->texts(), QStringList{"Valor do Recibo Inválido "});
    }
    // Neither refusal may produce a preview.
    QVERIFY(printer_->previews.empty());
    // Letters in an amount never reach it: the box takes only what an amount has.
    messages_->clear();
    // The A is expected to be dropped by the box itself, so Enter reads 12,00.
    type("EDIT_VALORDIARIA", QStringLiteral("12A,00"));
    enter();
    QVERIFY(!box<QLineEdit>("EDIT_VALORDIARIA")->text().contains(QLatin1Char('A')));
    QCOMPARE(box<kit::MoneyEdit>("EDIT_VALORDIARIA")->value(),
             std::optional<Money>(*Money::parse(QStringLiteral("12,00"))));
}

void TstDiarias::novoClears() {
    chooseEmployee(QStringLiteral("ANA"));
    box<QCheckBox>("cb_PORCENTO")->setChecked(true);
    type("EDIT_DESTINO", QStringLiteral("X"));
    type("EDIT_VALORDIARIA", QStringLiteral("10,00"));
    box<kit::DateEdit>("EDIT_DATA")->setDate(QDate(2020, 1, 1));
    // NOVO is expected to reset the date to today and empty the employee and its boxes.
    QTest::mouseClick(box<QPushButton>("NOVO"), Qt::LeftButton);
    QCOMPARE(box<kit::DateEdit>("EDIT_DATA")->date(), QDate::currentDate());
    QVERIFY(box<kit::LookupCombo>("LKP_FUNCIONARIO")->value().isNull());
    for (const char* n : {"EDIT_CARGO", "EDIT_DESTINO", "EDIT_NOME", "EDIT_RG"})
        QVERIFY2(box<QLineEdit>(n)->text().isEmpty(), n);
    // The daily rate is expected to go back to zero, not to empty.
    QCOMPARE(box<kit::MoneyEdit>("EDIT_VALORDIARIA")->value(), std::optional<Money>(Money()));
    // The unit and PORCENTO stay.
    QCOMPARE(box<QLineEdit>("EDIT_UNIDADEREQ")->text(), kPrefeitura);
    QVERIFY(box<QCheckBox>("cb_PORCENTO")->isChecked());
    // After NOVO the focus starts again on the date.
    QCOMPARE(QApplication::focusWidget(), box<QWidget>("EDIT_DATA"));
    // SAIR closes the screen. QTRY_VERIFY waits until the main window no longer lists the screen's
    // instance.
    QTest::mouseClick(box<QPushButton>("SAIR"), Qt::LeftButton);
    QTRY_VERIFY(!main_->screenInstance(QStringLiteral("Solicitacao_de_Diarias")));
}

QTEST_MAIN(TstDiarias)
#include "tst_diarias.moc"
