/*
 * Builds the program's edit boxes on QLineEdit and QPlainTextEdit: free text kept within ISO8859_1
 * and optionally upper case, digits-only integers, money amounts, masked dates and other masked
 * codes, plus helpers that size a box to its longest text. Single-line text boxes correct input
 * through TextValidator as each key is accepted, while the multi-line box corrects after each
 * change in its own textChanged slot. The money box keeps its value in value_ and swaps between a
 * plain editable form while focused and a currency form otherwise, reading the text back on Enter
 * or on losing focus. Masked boxes put the caret at the first position whenever they are entered
 * with nothing typed.
 */
#include "kit/ui/widgets/editors.h"

#include <QPushButton>

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolTip>

#include "kit/core/latin1.h"
#include "kit/core/messages.h"

namespace kit {

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption,
                           const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // Without auto-default the button does not become the default when it takes focus, so Enter
    // elsewhere in a dialog does not press it.
    b->setAutoDefault(false);
    return b;
}

int widthFor(const QLineEdit* box, const QString& text) {
    // As QLineEdit sizes itself, with the text in place of its default width.
    const QMargins tm = box->textMargins();
    const QFontMetrics fm = box->fontMetrics();
    // Width follows QLineEdit's own hint: text advance, 2 px of horizontal margin on each side,
    // the text margins and 2 for the caret; a text 100 px wide with no margins gives 106 before
    // the style adds its frame.
    const int w = fm.horizontalAdvance(text) + 2 * 2 + tm.left() + tm.right() + 2;
    // The font height counts as at least 14 px, so the style is asked about a realistic rectangle.
    const int h = std::max(fm.height(), 14) + 2 + tm.top() + tm.bottom();
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = QRect(0, 0, w, h);
    opt.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    opt.features = QStyleOptionFrame::None;
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, h), box).width();
}

QString longestText(int chars) {
    // Zero or negative counts still give one "W"; 3 gives "WWW".
    return QString(std::max(chars, 1), QLatin1Char('W'));
}

void fitWidth(QLineEdit* box, const QString& longest) {
    const int w = widthFor(box, longest);
    box->setMinimumWidth(w);
    // Only a maximum below the needed width is raised; a larger maximum is kept so layouts can
    // still stretch the box.
    if (box->maximumWidth() < w)
        box->setMaximumWidth(w);
}

QValidator::State TextValidator::validate(QString& input, int& pos) const {
    // Text already within ISO8859_1 is accepted as it is; upper case is applied only when the
    // whole upper-cased text still fits, otherwise the typed case stays.
    if (isLatin1(input)) {
        if (upperCase_) {
            const QString upper = input.toUpper();
            if (isLatin1(upper))
                input = upper;  // "ß" and "ÿ" have no upper case in ISO8859_1
        }
        return Acceptable;
    }
    // Characters the database cannot hold are replaced where they stand ("€" by
    // "EUR") and the caret stays after what was typed; those with no equivalent are
    // left out, and the box says so.
    const QString before = foldToLatin1(input.left(pos));
    const QString folded = foldToLatin1(input);
    QString refused;
    // toUcs4 walks whole code points, so a character outside the BMP is tested as one unit rather
    // than as two surrogate halves; each one that folds to nothing is collected for the message.
    for (const uint code : input.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        if (foldToLatin1(one).isEmpty())
            refused += one;
    }
    pos = static_cast<int>(before.size());
    input = upperCase_ ? folded.toUpper() : folded;
    // "ß" and "ÿ" have no upper case in ISO8859_1; keep them as they are.
    if (upperCase_ && !isLatin1(input))
        input = folded;
    // The tooltip is posted with a zero timer so it appears after the validator returns and the
    // box has taken the new text; it shows only when the validator's parent is a widget, as
    // TextEdit makes it.
    if (!refused.isEmpty())
        if (auto* box = qobject_cast<QWidget*>(parent()))
            QTimer::singleShot(0, box, [box, refused] {
                QToolTip::showText(
                    box->mapToGlobal(QPoint(0, box->height())),
                    QStringLiteral("Caractere não aceito, deixado de fora: %1").arg(refused), box);
            });
    // Always Acceptable: the input has already been rewritten into storable text, so nothing is
    // refused outright.
    return Acceptable;
}

TextEdit::TextEdit(int maxLength, bool upperCase, QWidget* parent) : QLineEdit(parent) {
    // Zero or less keeps QLineEdit's default length limit.
    if (maxLength > 0)
        setMaxLength(maxLength);
    // The validator is parented to the box, which is how it finds the box for its tooltip.
    setValidator(new TextValidator(upperCase, this));
}

MemoEdit::MemoEdit(int maxLength, bool upperCase, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength), upperCase_(upperCase) {
    setTabChangesFocus(true);
    // Room for three lines plus 12 px for frame and margins.
    setMaximumHeight(fontMetrics().lineSpacing() * 3 + 12);
    // Every change, typed or pasted, runs corrige, which rewrites the text in place.
    connect(this, &QPlainTextEdit::textChanged, this, &MemoEdit::corrige);
}

void MemoEdit::setText(const QString& t) {
    // Setting the same text is skipped, which leaves the caret and undo history untouched.
    if (toPlainText() == t)
        return;
    // Signals are blocked so a text set by code neither runs corrige nor emits textEdited.
    const QSignalBlocker block(this);
    setPlainText(t);
}

void MemoEdit::corrige() {
    // setPlainText below emits textChanged again; this flag stops that nested call.
    if (corrigindo_)
        return;
    const QString typed = toPlainText();
    QString t = isLatin1(typed) ? typed : foldToLatin1(typed);
    if (upperCase_) {
        const QString upper = t.toUpper();
        if (isLatin1(upper))
            t = upper;
    }
    // Truncation counts QChar units after folding, so a replacement longer than the character it
    // folds can push the text past the limit and cut its end.
    if (maxLength_ > 0 && t.size() > maxLength_)
        t.truncate(maxLength_);
    if (t != typed) {
        // The caret is clamped to the new length: with maxLength_ 5 and a sixth character typed at
        // the end, pos 6 becomes 5.
        const int pos = std::min<int>(textCursor().position(), static_cast<int>(t.size()));
        corrigindo_ = true;
        setPlainText(t);
        QTextCursor c = textCursor();
        c.setPosition(pos);
        setTextCursor(c);
        corrigindo_ = false;
    }
    // Emitted after every unguarded change, corrected or not, with the text as it now stands.
    emit textEdited(t);
}

namespace {

// Digits only; a key or a paste with anything else is refused, and the box says why.
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Empty input is Acceptable; one character other than ASCII 0–9 makes the whole input Invalid,
    // so the key or paste is dropped. isDigit alone would pass non-ASCII digits, hence the check
    // above 127.
    State validate(QString& input, int&) const override {
        for (const QChar c : input)
            if (!c.isDigit() || c.unicode() > 127) {
                if (auto* box = qobject_cast<QWidget*>(parent()))
                    QTimer::singleShot(0, box, [box] {
                        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())),
                                           QStringLiteral("Digite apenas números."), box);
                    });
                return Invalid;
            }
        return Acceptable;
    }
};

}  // namespace

IntegerEdit::IntegerEdit(int maxDigits, QWidget* parent) : QLineEdit(parent) {
    // maxDigits bounds the length; with the default 9 any typed value fits in a 32-bit int.
    setMaxLength(maxDigits);
    setValidator(new DigitsValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

std::optional<qint64> IntegerEdit::value() const {
    bool ok = false;
    // Empty text fails the conversion and gives nullopt.
    const qint64 v = text().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

void IntegerEdit::setValue(const QVariant& v) {
    // A null variant clears the box.
    setText(v.isNull() ? QString() : QString::number(v.toLongLong()));
}

MoneyEdit::MoneyEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-R$ 0-9.,]*")), this));
    // Enter reads the text at once instead of waiting for the focus to leave.
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
}

QString MoneyEdit::longestAmount() {
    // The negative of the largest amount, in currency form, is the widest text the box can show,
    // sign included.
    return Money::fromCents(-Money::kMaxCents).toCurrency();
}

QSize MoneyEdit::sizeHint() const {
    QSize s = QLineEdit::sizeHint();
    s.setWidth(std::max(s.width(), widthFor(this, longestAmount())));
    return s;
}

QSize MoneyEdit::minimumSizeHint() const {
    QSize s = QLineEdit::minimumSizeHint();
    s.setWidth(std::max(s.width(), widthFor(this, longestAmount())));
    return s;
}

void MoneyEdit::setValue(std::optional<Money> v) {
    // valueChanged is raised only when the value differs; restoring the same value just refreshes
    // the text.
    const bool changed = v != value_;
    value_ = v;
    // While focused the plain "0.00" form is shown for editing; otherwise the currency form.
    if (hasFocus())
        setText(value_ ? value_->format(QStringLiteral("0.00")) : QString());
    else
        showFormatted();
    if (changed)
        emit valueChanged();
}

void MoneyEdit::showFormatted() {
    setText(value_ ? value_->toCurrency() : QString());
}

bool MoneyEdit::commit() {
    // The box showing its message takes the focus away: that is not a second
    // reading of the same text.
    if (refusing_)
        return false;
    const QString t = text().trimmed();
    // An empty box is a valid null amount.
    if (t.isEmpty()) {
        setValue(std::nullopt);
        return true;
    }
    const auto parsed = Money::parse(t);
    if (!parsed) {
        QString digits = t;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        setValue(value_);  // back to the last good value
        refusing_ = true;
        // More than 13 digits is taken as an amount too large, so 14 typed digits give the range
        // message; any other unreadable text is quoted back in the message.
        messages().warning(digits.size() > 13
                               ? moneyOutOfRangeMessage()
                               : QStringLiteral("\"%1\" não é um valor válido!").arg(t));
        refusing_ = false;
        return false;
    }
    setValue(parsed);
    return true;
}

void MoneyEdit::focusInEvent(QFocusEvent* e) {
    // The plain form goes in before the base handler runs and everything is selected after, so the
    // first key typed replaces the whole amount.
    setText(value_ ? value_->format(QStringLiteral("0.00")) : QString());
    QLineEdit::focusInEvent(e);
    selectAll();
}

void MoneyEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // commit settles value_ first, restoring the last good value when refused, and the currency
    // form is then shown from it.
    commit();
    showFormatted();
    // Losing focus to window deactivation or a popup does not count as leaving the box.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        emit left();
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    // Each 9 takes one digit and '_' marks the blanks.
    setInputMask(QStringLiteral("99/99/9999;_"));
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                  QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("Calendario"));
    calendar->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(calendar, &QAction::triggered, this, [this] { showCalendar(); });
}

QWidget* DateEdit::showCalendar() {
    auto* calendar = new QCalendarWidget(this);
    // As a popup the calendar closes on a click outside it, and WA_DeleteOnClose frees it on every
    // close.
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setObjectName(QStringLiteral("Calendario_Popup"));
    calendar->setAccessibleName(accessibleName());
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // An empty or incomplete box opens on today.
    calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate& d) {
        // On a chosen day the box takes it, the calendar closes, focus returns to the box and
        // dateChosen follows, in that order.
        setDate(d);
        calendar->close();
        setFocus();
        emit dateChosen(d);
    });
    // A single click is forwarded as activated, so one click chooses a day just as Enter or a
    // double-click does.
    connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
    // Placed just under the box's bottom-left corner.
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus();
    return calendar;
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) {
        // The key is consumed so QLineEdit does not also handle it.
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// A masked box with nothing typed takes what is typed from its first position,
// however the focus came to it (a mask refuses typing past its end).
void DateEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (isEmpty())
        setCursorPosition(0);
}

void DateEdit::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    if (isEmpty())
        setCursorPosition(0);
}

bool DateEdit::isEmpty() const {
    QString digits = text();
    // Stripping all but digits leaves nothing when only the mask's '/' and blanks remain.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digits.isEmpty();
}

QDate DateEdit::date() const {
    // Strict parsing: a partly typed date or an impossible one, such as day 31 of February, gives
    // an invalid QDate.
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

void DateEdit::setDate(const QDate& d) {
    // An invalid date empties the box.
    setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

namespace {

// "99.999.999/9999-99;1;_" -> Qt's "99.999.999/9999-99;_" (every 9 a digit that
// must be typed for the text to be complete).
QString qtMask(const QString& delphi) {
    const QStringList parts = delphi.split(QLatin1Char(';'));
    // Without a third field the blank defaults to '_'; the middle field is dropped, and a mask
    // with no ';' such as "AAA" becomes "AAA;_".
    const QString blank = parts.value(2, QStringLiteral("_"));
    return parts.value(0) + QLatin1Char(';') + blank;
}

}  // namespace

MaskEdit::MaskEdit(const QString& mask, QWidget* parent) : QLineEdit(parent) {
    setInputMask(qtMask(mask));
}

bool MaskEdit::isBlank() const {
    QString digits = text();
    // Letters count as typed too, so masks with letter positions are judged the same way as digit
    // ones.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
    return digits.isEmpty();
}

QString MaskEdit::storedText() const {
    // A mask with nothing typed is stored as an empty string rather than its literals.
    return isBlank() ? QString() : text();
}

void MaskEdit::setStoredText(const QString& t) {
    setText(t);
}

void MaskEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Same caret rule as DateEdit, judged by isBlank.
    if (isBlank())
        setCursorPosition(0);
}

void MaskEdit::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    if (isBlank())
        setCursorPosition(0);
}

}  // namespace kit
