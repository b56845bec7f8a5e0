// The shared input widgets and the grid.

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include "kit/core/messages.h"
#include "kit/db/dataset.h"
#include "kit/edit/binder.h"
#include "kit/ui/dialogmessages.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "testdb.h"

using kit::Money;

class TstWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void moneyEdit_data();
    void moneyEdit();
    void moneyEditWidth();
    void moneyEditOneWarning_data();
    void moneyEditOneWarning();
    void dateEdit();
    void emptyMaskedBoxTypesFromItsStart();
    void choiceWithoutValue();
    void gridCheckBoxesAndColours();
    void lookupCombo();
    void textOutsideLatin1_data();
    void textOutsideLatin1();
    void calendarAndDigits();

private:
    // Owns the embedded test database, and db_ is the connection every data set and direct
    // statement here uses.
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    // Not owned: the recording service from recordMessages(). moneyEdit clears it per data row,
    // since this class has no init().
    kit::RecordingMessageService* messages_ = nullptr;
};

void TstWidgets::initTestCase() {
    QVERIFY_DB(t_ = TestDatabase::embedded());
    db_ = t_->database();
    // Three suppliers whose names sort as ALFA LTDA, SANTA CLARA, SANTOS E FILHOS. lookupCombo
    // depends on that order and on the codes 1 to 3.
    for (const char* sql :
         {"INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CPFCNPJ) VALUES (1, 'ALFA LTDA', '1')",
          "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CPFCNPJ) VALUES (2, 'SANTOS E FILHOS', '2')",
          "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CPFCNPJ) VALUES (3, 'SANTA CLARA', '3')"})
        db_->execute(QString::fromLatin1(sql));
    messages_ = recordMessages();
}

void TstWidgets::moneyEdit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("cents");  // 100 with a message: refused, the old value kept
    QTest::addColumn<QString>("shown");
    // Brazilian input uses a dot for thousands and a comma for decimals: 1.234,56 becomes 123456
    // cents.
    QTest::newRow("brasileiro") << "1.234,56" << qint64(123456) << "R$ 1.234,56";
    QTest::newRow("simples") << "935" << qint64(93500) << "R$ 935,00";
    QTest::newRow("negativo") << "-50,5" << qint64(-5050) << "-R$ 50,50";
    // Refused input keeps the old value of 100 cents, shows it again, and raises exactly one
    // message.
    QTest::newRow("letras") << "12a" << qint64(100) << "R$ 1,00";
    // Larger than the widget's maximum amount, so it is refused the same way as letters.
    QTest::newRow("grande demais") << "99999999999999" << qint64(100) << "R$ 1,00";
}

void TstWidgets::moneyEdit() {
    QFETCH(QString, typed);
    QFETCH(qint64, cents);
    QFETCH(QString, shown);
    messages_->clear();
    QWidget window;
    auto* edit = new kit::MoneyEdit(&window);
    auto* other = new QLineEdit(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(edit);
    window.layout()->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A known starting value lets refused rows prove the old value is kept.
    edit->setValue(Money::fromCents(100));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(typed);  // the validator lets letters through here; the box reads them on leaving
    // Moving the focus away is what makes the box read and validate its text.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->value()->cents(), cents);
    // A message is expected only for the refused rows, which are marked by the 100-cent value.
    QCOMPARE(messages_->messages.size(), size_t(cents == 100 ? 1 : 0));
}

void TstWidgets::moneyEditWidth() {
    // Squeezed into a narrow window, the box still shows the largest amount whole.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* edit = new kit::MoneyEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(new QLineEdit(&window));
    // 60 px is far narrower than the text. The test checks that the box keeps its own width rather
    // than shrinking with the window.
    window.resize(60, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The widget's maximum amount, formatted, has the most characters an accepted value can have.
    const QString largest = Money::fromCents(Money::kMaxCents).toCurrency();
    QCOMPARE(largest, QStringLiteral("R$ 9.999.999.999.999,99"));
    // longestAmount covers a text the box must also fit, checked the same way as the largest
    // value.
    for (const QString& text : {largest, kit::MoneyEdit::longestAmount()}) {
        edit->setText(text);
        // The text is rendered with the caret at each end, so the cursor rectangle read next
        // reflects the laid-out text.
        edit->home(false);
        (void)edit->grab();
        const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        edit->end(false);
        (void)edit->grab();
        const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        // If the distance between the two caret positions equals the text's advance within 2 px,
        // all the text is laid out at once without scrolling.
        QVERIFY2(std::abs(end - start - edit->fontMetrics().horizontalAdvance(text)) <= 2,
                 qPrintable(text));
        // The end caret lies inside the box, so the last character is visible.
        QVERIFY(end < edit->width());
    }
}

void TstWidgets::moneyEditOneWarning_data() {
    QTest::addColumn<bool>("byCommit");  // the screen reads the box (F7), or the focus leaves it
    QTest::newRow("F7") << true;
    QTest::newRow("saindo da caixa") << false;
}

void TstWidgets::moneyEditOneWarning() {
    QFETCH(bool, byCommit);
    // Real boxes: showing one takes the focus from the money box.
    auto previous = kit::setMessageService(std::make_unique<kit::DialogMessageService>());
    QStringList shown;
    QTimer closer;
    // Every 20 ms the timer records and closes any modal message box, so the test does not block
    // on it.
    connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->buttons().first()->click();
        }
    });
    closer.start(20);
    QWidget window;
    auto* edit = new kit::MoneyEdit(&window);
    auto* other = new QLineEdit(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(edit);
    window.layout()->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(QStringLiteral("99999999999999"));
    // commit reads the text as the screen would, and returns false for an amount out of range.
    if (byCommit)
        QVERIFY(!edit->commit());
    else
        other->setFocus();
    // Leaves time for a second box to appear if one were raised.
    QTest::qWait(200);
    closer.stop();
    // Restored before the checks, so a failing compare does not leave real dialogs for later
    // tests.
    kit::setMessageService(std::move(previous));
    QCOMPARE(shown, QStringList{kit::moneyOutOfRangeMessage()});
    // After the refused amount the box holds no value.
    QVERIFY(!edit->value());
}

void TstWidgets::dateEdit() {
    kit::DateEdit d;
    QVERIFY(d.isEmpty());
    // An empty date box counts as acceptable: no date is not an error.
    QVERIFY(d.isAcceptable());
    QVERIFY(!d.date().isValid());
    d.setDate(QDate(2026, 12, 11));
    QCOMPARE(d.text(), QStringLiteral("11/12/2026"));
    d.setText(QStringLiteral("31/02/2026"));
    // A day that the month does not have makes the text unacceptable.
    QVERIFY(!d.isAcceptable());
    // An invalid QDate empties the box.
    d.setDate(QDate());
    QVERIFY(d.isEmpty());
}

void TstWidgets::emptyMaskedBoxTypesFromItsStart() {
    // However the focus comes to an empty date box (from code after a question, a
    // click at its end), typing fills it.
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* other = new QLineEdit(&w);
    auto* d = new kit::DateEdit(&w);
    layout->addWidget(other);
    layout->addWidget(d);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The caret is left at the end of the mask before the focus moves in.
    d->setCursorPosition(d->text().size());
    other->setFocus();
    // Focus given by code rather than by tab or click is the case under test.
    d->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(d, QStringLiteral("05032026"));
    QCOMPARE(d->date(), QDate(2026, 3, 5));
    d->setDate(QDate());
    other->setFocus();
    // A click near the right end of the empty box is the second way in. Typing must still fill the
    // box from its start.
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(d->width() - 30, d->height() / 2));
    QTest::keyClicks(d, QStringLiteral("06032026"));
    QCOMPARE(d->date(), QDate(2026, 3, 6));
}

void TstWidgets::choiceWithoutValue() {
    // A row without a value shows a blank first, from which Down reaches every choice.
    db_->execute(QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME) VALUES (7, 'X')"));
    kit::DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT CDATIVIDADE, NOME FROM ATIVIDADE WHERE CDATIVIDADE = 7"));
    ds.open();
    // The row is put in edit mode with a null NOME, so the bound combo has no matching choice.
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QVariant());
    QComboBox box;
    kit::FieldBinder binder(&ds);
    binder.bindChoice(
        &box, QStringLiteral("NOME"),
        {{QStringLiteral("A"), QStringLiteral("A")}, {QStringLiteral("B"), QStringLiteral("B")}});
    // With no value, load adds a blank entry before the two choices and selects it.
    binder.load();
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.currentText(), QString());
    box.show();
    QTest::keyClick(&box, Qt::Key_Down);
    // Down moves from the blank to A, and the binder writes it back to the data set at once.
    QCOMPARE(ds.value(QStringLiteral("NOME")).toString(), QStringLiteral("A"));
    // Another row's value: the blank goes.
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("B"));
    // Once the row holds a listed value, loading again drops the blank.
    binder.load();
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.currentText(), QStringLiteral("B"));
    // Cancels the edit so the null and B never reach the database.
    ds.cancel();
}

void TstWidgets::gridCheckBoxesAndColours() {
    db_->execute(QStringLiteral("INSERT INTO LOCALIDADE (CDLOCAL, DESCRICAO) VALUES (1, 'A')"));
    db_->execute(
        QStringLiteral("INSERT INTO NOTA (CDNOTAS, NUMNOTA, NOTAELETRONICA, VALORBRUTO) VALUES (1, "
                       "'10', 'S', 1234.5)"));
    db_->execute(
        QStringLiteral("INSERT INTO NOTA (CDNOTAS, NUMNOTA, NOTAELETRONICA, VALORBRUTO) VALUES (2, "
                       "'11', 'N', 2)"));
    kit::DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT * FROM NOTA ORDER BY CDNOTAS"));
    ds.open();
    // The trailing number is a column width. A checkbox column shows S as checked and other values
    // as unchecked.
    kit::GridColumn check("NOTAELETRONICA", "NT ELET.", 3);
    check.checkBox = true;
    kit::GridColumn valor("VALORBRUTO", "VALOR", 12);
    // With this format, 1234.5 is shown as 1.234,50.
    valor.format = QStringLiteral(",0.00");
    kit::DataGrid grid(&ds, {kit::GridColumn("NUMNOTA", "Nº NOTA", 8), valor, check});
    // The callback returns a foreground and background pair for a cell. An invalid QColor gives no
    // role data, so the view's default is used.
    grid.setCellColours([](const kit::DataSet& d, int row, const QString&) {
        return std::make_pair(
            d.valueAt(row, QStringLiteral("NOTAELETRONICA")).toString() == QLatin1String("S")
                ? QColor(Qt::blue)
                : QColor(),
            QColor());
    });
    auto* m = grid.model();
    QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Nº NOTA"));
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("1.234,50"));
    QCOMPARE(m->index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m->index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    QVERIFY(!m->index(1, 0).data(Qt::ForegroundRole).isValid());
    // Grid cells are read-only.
    QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
    // Whole-row selection follows the data set, both ways.
    ds.setCurrentIndex(1);
    QCOMPARE(grid.currentIndex().row(), 1);
    QVERIFY(grid.selectionModel()->isRowSelected(1, {}));
    // Setting the grid's current cell moves the data set to that row, whatever the column.
    grid.setCurrentIndex(m->index(0, 2));
    QCOMPARE(ds.currentIndex(), 0);
}

void TstWidgets::lookupCombo() {
    kit::DataSet list(db_.get());
    list.setSql(QStringLiteral("SELECT * FROM FORNECEDOR ORDER BY NOME ASC"));
    list.open();
    // The combo stores CDFORNECEDOR as its value and shows NOME as its text.
    kit::LookupCombo combo(&list, QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME"));
    combo.setDialogTitle(QStringLiteral("Escolha o Fornecedor"));
    combo.setDialogColumns(
        {kit::GridColumn("NOME", "FORNECEDOR", 60), kit::GridColumn("CPFCNPJ", "CPF/CNPJ", 18)});
    // Counts valueChanged emissions, so a cancelled dialog or a refused delete can be shown not to
    // emit.
    QSignalSpy changed(&combo, &kit::LookupCombo::valueChanged);
    combo.show();
    // The dialog: its title and columns, a search by typing, OK.
    combo.dialogHook = [](kit::LookupDialog& d) {
        if (d.windowTitle() != QLatin1String("Escolha o Fornecedor"))
            return false;
        if (d.grid()->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString() !=
            QLatin1String("CPF/CNPJ"))
            return false;
        // The search ignores case: santo matches SANTOS E FILHOS and not SANTA CLARA. Returning
        // true accepts the dialog on the found row.
        QTest::keyClicks(d.searchBox(), QStringLiteral("santo"));
        return true;
    };
    // showDialog returns true when the hook accepts the dialog.
    QVERIFY(combo.showDialog());
    QCOMPARE(combo.value().toInt(), 2);
    QCOMPARE(combo.text(), QStringLiteral("SANTOS E FILHOS"));
    QCOMPARE(changed.count(), 1);
    // Cancel keeps the choice.
    combo.dialogHook = [](kit::LookupDialog&) { return false; };
    // A hook that returns false acts as Cancel: the earlier value and text stay.
    QVERIFY(!combo.showDialog());
    QCOMPARE(combo.value().toInt(), 2);
    // Delete clears only when allowed.
    QTest::keyClick(combo.lineEdit(), Qt::Key_Delete);
    QCOMPARE(combo.value().toInt(), 2);
    // Delete clears the value only after setClearable(true). Before that the key leaves the value
    // unchanged.
    combo.setClearable(true);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Delete);
    QVERIFY(combo.value().isNull());
    QCOMPARE(combo.text(), QString());
    // Typing in the box finds the first name that begins so.
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("al"));
    // al matches only ALFA LTDA, code 1, among the sorted names.
    QCOMPARE(combo.value().toInt(), 1);
    // setValue looks up the code in the list and shows its name.
    combo.setValue(3);
    QCOMPARE(combo.text(), QStringLiteral("SANTA CLARA"));
}

void TstWidgets::textOutsideLatin1_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("told");  // the box says something was left out
    QTest::newRow("euro replaced where it stands")
        << QStringLiteral("a€b") << "AEURB" << 5 << false;
    QTest::newRow("dash and quotes") << QStringLiteral("x—“y”") << "X-\"Y\"" << 5 << false;
    // The emoji is a single code point outside Latin-1 with no replacement. It is dropped, the
    // caret stays after B, and the tooltip explains the omission.
    QTest::newRow("emoji left out") << QStringLiteral("a\U0001F600b") << "AB" << 2 << true;
    QTest::newRow("accents kept") << QStringLiteral("ação") << "AÇÃO" << 4 << false;
}

void TstWidgets::textOutsideLatin1() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, caret);
    QFETCH(bool, told);
    // The number passed to the constructor is its maximum length, as used in these cases.
    kit::TextEdit box(40);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Hides any tooltip left from an earlier row, so told reflects only this typing.
    QToolTip::hideText();
    // Typed one character at a time, as the keyboard (or an input method) sends them.
    for (const uint code : typed.toUcs4())
        QTest::sendKeyEvent(QTest::KeyAction::Click, &box, Qt::Key_unknown,
                            QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1),
                            Qt::NoModifier);
    // Text is upper-cased. Letters with Latin-1 accents are kept, and the euro sign becomes EUR in
    // place, so a€b ends with the caret after the fifth character.
    QCOMPARE(box.text(), shown);
    QCOMPARE(box.cursorPosition(), caret);
    // QTRY waits for the tooltip, which may appear after the key events are handled.
    QTRY_COMPARE(QToolTip::isVisible(), told);
    if (told)
        QVERIFY(QToolTip::text().contains(QStringLiteral("não aceito")));
}

void TstWidgets::calendarAndDigits() {
    // The date box's calendar: Alt+Down opens it, a chosen day fills the box.
    kit::DateEdit date;
    date.show();
    QVERIFY(QTest::qWaitForWindowExposed(&date));
    date.setFocus();
    QSignalSpy chosen(&date, &kit::DateEdit::dateChosen);
    QTest::keyClick(&date, Qt::Key_Down, Qt::AltModifier);
    // The popup is a child with this object name. It exists only while open, which is what the
    // last calendar check relies on.
    auto* calendar = date.findChild<QCalendarWidget*>(QStringLiteral("Calendario_Popup"));
    QVERIFY(calendar && calendar->isVisible());
    // With the box empty, the calendar opens on today's date.
    QCOMPARE(calendar->selectedDate(), QDate::currentDate());
    // Emitting activated stands for the user choosing a day. The box takes the date, emits
    // dateChosen once and closes the popup.
    emit calendar->activated(QDate(2026, 3, 5));
    QCOMPARE(date.text(), QStringLiteral("05/03/2026"));
    QCOMPARE(chosen.count(), 1);
    QTRY_VERIFY(!date.findChild<QCalendarWidget*>(QStringLiteral("Calendario_Popup")));
    // Letters in a number box are refused, with a word at the box.
    kit::IntegerEdit number(9);
    number.show();
    QVERIFY(QTest::qWaitForWindowExposed(&number));
    QToolTip::hideText();
    // The letter is dropped while the digits on either side are kept in order, giving 123.
    QTest::keyClicks(&number, QStringLiteral("12a3"));
    QCOMPARE(number.text(), QStringLiteral("123"));
    // A refused key shows this tooltip at the box instead of raising a message.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Digite apenas números."));
}

QTEST_MAIN(TstWidgets)
#include "tst_widgets.moc"
