/*
 * Keeps each bound box and its data-set field in step both ways. The constructor ties the data
 * set's signals to load (every box) and loadField (the boxes of one field). Each bind method adds
 * a Binding whose closure copies the row's value into the box with loading_ set, and connects the
 * box's change signal to store. store writes to the row only while the set is editing and no load
 * is under way. storing_ names the field being written, so the fieldChanged its own write causes
 * does not reload the box being typed in; commit checks the boxes before the row is saved.
 */
#include "kit/edit/binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include "kit/core/messages.h"
#include "kit/db/dataset.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"

namespace kit {

FieldBinder::FieldBinder(DataSet* dataSet, QObject* parent) : QObject(parent), ds_(dataSet) {
    // A change to one field reloads only that field's boxes; a move, a reset of the rows or a
    // change of state reloads them all.
    connect(ds_, &DataSet::fieldChanged, this, &FieldBinder::loadField);
    connect(ds_, &DataSet::currentChanged, this, &FieldBinder::load);
    connect(ds_, &DataSet::rowsReset, this, &FieldBinder::load);
    connect(ds_, &DataSet::stateChanged, this, &FieldBinder::load);
}

void FieldBinder::label(QLabel* label, QWidget* box) {
    label->setBuddy(box);
    QString name = label->text();
    // "&Valor:" becomes "Valor": the mnemonic mark and the trailing colon are dropped from the
    // accessible name.
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    box->setAccessibleName(name.trimmed());
    // A box made of parts (a lookup) is read through the part that takes the focus.
    if (QWidget* part = box->focusProxy())
        part->setAccessibleName(name.trimmed());
}

QWidget* FieldBinder::editor(const QString& field) const {
    for (const Binding& b : bindings_)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.box;
    return nullptr;
}

QString FieldBinder::fieldOf(const QWidget* box) const {
    for (const Binding& b : bindings_)
        if (b.box == box)
            return b.field;
    return {};
}

bool FieldBinder::writable() const {
    // Refusing writes while loading_ is set keeps a box's own reload from echoing back into the
    // row; outside insert or edit the row is never written.
    return ds_->isEditing() && !loading_;
}

void FieldBinder::add(QWidget* box, const QString& field, std::function<void()> loadBox) {
    bindings_.append({box, field, std::move(loadBox)});
    // The box shows the current row as soon as it is bound.
    bindings_.back().load();
}

void FieldBinder::store(const QString& field, const QVariant& value) {
    if (!writable())
        return;
    // loadField skips the boxes of storing_, so the box being typed in is not rewritten when the
    // data set reports the change this write made.
    storing_ = field;
    try {
        ds_->setValue(field, value);
    } catch (const DataSetError& e) {
        // Cleared before loadField, so that the refused field's box is reloaded as well.
        storing_.clear();
        messages().warning(e.message());
        loadField(field);  // the box shows what the row holds
        return;
    }
    storing_.clear();
}

void FieldBinder::load() {
    for (const Binding& b : bindings_)
        if (b.box)
            b.load();
}

void FieldBinder::loadField(const QString& field) {
    for (const Binding& b : bindings_)
        if (b.box && b.field.compare(field, Qt::CaseInsensitive) == 0 &&
            b.field.compare(storing_, Qt::CaseInsensitive) != 0)
            b.load();
}

namespace {

// The field of the current row, or null when there is none.
QVariant rowValue(const DataSet* ds, const QString& field) {
    // There is a row when the set is active and either has rows or is editing (a row being
    // inserted into an empty set); a field the set lacks reads as null.
    if (!ds->isActive() || (ds->isEmpty() && !ds->isEditing()) || !ds->hasField(field))
        return {};
    return ds->value(field);
}

}  // namespace

void FieldBinder::bindText(QLineEdit* box, const QString& field) {
    add(box, field, [this, box, field] {
        const QString t = rowValue(ds_, field).toString();
        // Setting the text only when it differs leaves a box that already matches the row
        // untouched.
        if (box->text() != t) {
            const QScopedValueRollback<bool> guard(loading_, true);
            box->setText(t);
        }
    });
    connect(box, &QLineEdit::textChanged, this, [this, field](const QString& t) {
        if (!loading_)
            store(field, t.isEmpty() ? QVariant() : QVariant(t));
    });
}

void FieldBinder::bindInteger(IntegerEdit* box, const QString& field) {
    add(box, field, [this, box, field] {
        const QScopedValueRollback<bool> guard(loading_, true);
        box->setValue(rowValue(ds_, field));
    });
    // No loading_ check is needed here: store refuses through writable() while a load is under
    // way.
    connect(box, &QLineEdit::textChanged, this, [this, box, field] {
        const auto n = box->value();
        store(field, n ? QVariant(*n) : QVariant());
    });
}

void FieldBinder::bindDate(DateEdit* box, const QString& field) {
    add(box, field, [this, box, field] {
        const QDate d = rowValue(ds_, field).toDate();
        // A partly typed date reads as invalid, like a null field, so the second test is what
        // clears such a box when the row holds no date.
        if (box->date() != d || (!d.isValid() && !box->isEmpty())) {
            const QScopedValueRollback<bool> guard(loading_, true);
            box->setDate(d);
        }
    });
    // An incomplete date leaves the field empty until it is whole; commit() reports it.
    connect(box, &QLineEdit::textChanged, this, [this, box, field] {
        const QDate d = box->date();
        store(field, d.isValid() ? QVariant(d) : QVariant());
    });
}

void FieldBinder::bindMoney(MoneyEdit* box, const QString& field) {
    add(box, field, [this, box, field] {
        const QVariant v = rowValue(ds_, field);
        // A null field becomes an empty optional, so it compares equal to an empty money box.
        const std::optional<Money> m =
            v.isNull() ? std::nullopt : std::optional<Money>(v.value<Money>());
        if (box->value() != m) {
            const QScopedValueRollback<bool> guard(loading_, true);
            box->setValue(m);
        }
    });
    connect(box, &MoneyEdit::valueChanged, this, [this, box, field] {
        const auto m = box->value();
        store(field, m ? QVariant::fromValue(*m) : QVariant());
    });
}

void FieldBinder::bindMask(MaskEdit* box, const QString& field) {
    add(box, field, [this, box, field] {
        const QString t = rowValue(ds_, field).toString();
        if (box->storedText() != t) {
            const QScopedValueRollback<bool> guard(loading_, true);
            box->setStoredText(t);
        }
    });
    connect(box, &QLineEdit::textChanged, this, [this, box, field] {
        const QString t = box->storedText();
        store(field, t.isEmpty() ? QVariant() : QVariant(t));
    });
}

void FieldBinder::bindLookup(LookupCombo* box, const QString& field) {
    add(box, field, [this, box, field] {
        const QVariant key = rowValue(ds_, field);
        // Reloads when the key differs by text or by nullness, or when the row has no key but the
        // box still shows text and its line edit lacks the focus: leftover text is cleared, a
        // search being typed is not.
        if (box->value().toString() != key.toString() || box->value().isNull() != key.isNull() ||
            (key.isNull() && !box->text().isEmpty() && !box->lineEdit()->hasFocus())) {
            const QScopedValueRollback<bool> guard(loading_, true);
            box->setValue(key);
        }
    });
    connect(box, &LookupCombo::valueChanged, this,
            [this, field](const QVariant& key) { store(field, key); });
}

void FieldBinder::bindMemo(MemoEdit* box, const QString& field) {
    add(box, field, [this, box, field] {
        const QString t = rowValue(ds_, field).toString();
        if (box->text() != t) {
            const QScopedValueRollback<bool> guard(loading_, true);
            box->setText(t);
        }
    });
    connect(box, &MemoEdit::textEdited, this, [this, field](const QString& t) {
        if (!loading_)
            store(field, t.isEmpty() ? QVariant() : QVariant(t));
    });
}

void FieldBinder::bindCheck(QCheckBox* box, const QString& field, const QString& checked,
                            const QString& unchecked) {
    add(box, field, [this, box, field, checked] {
        const QScopedValueRollback<bool> guard(loading_, true);
        // Any value other than checked, null included, leaves the box unticked.
        box->setChecked(rowValue(ds_, field).toString() == checked);
    });
    connect(box, &QCheckBox::toggled, this, [this, field, checked, unchecked](bool on) {
        if (!loading_)
            store(field, on ? checked : unchecked);
    });
}

void FieldBinder::bindChoice(QComboBox* box, const QString& field,
                             const QList<QPair<QString, QString>>& choices) {
    const int known = choices.size();
    for (const auto& [value, text] : choices) box->addItem(text, value);
    add(box, field, [this, box, field, known] {
        const QScopedValueRollback<bool> guard(loading_, true);
        // A value from elsewhere that the list does not hold (or none) is shown as it
        // is, first in the list, so that the arrow keys reach every choice from it.
        while (box->count() > known) box->removeItem(0);
        const QVariant v = rowValue(ds_, field);
        // The value is trimmed before searching, so "S " finds the choice "S"; a null field
        // searches for an empty value and, unless a choice has one, gets an empty item first.
        const QString stored = v.isNull() ? QString() : v.toString().trimmed();
        int i = box->findData(stored);
        if (i < 0) {
            box->insertItem(0, stored, stored);
            i = 0;
        }
        box->setCurrentIndex(i);
    });
    // The index changes made during a load reach store too, which refuses them while loading_ is
    // set; an item with empty data stores null.
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, field](int i) {
        const QString v = box->itemData(i).toString();
        store(field, v.isEmpty() ? QVariant() : QVariant(v));
    });
}

bool FieldBinder::commit() {
    for (const Binding& b : bindings_) {
        // Boxes already destroyed and disabled boxes are not checked.
        if (!b.box || !b.box->isEnabled())
            continue;
        // Only the money box with the focus is committed here; its commit shows its own message on
        // failure.
        if (auto* m = qobject_cast<MoneyEdit*>(b.box.data()); m && m->hasFocus() && !m->commit())
            return false;
        // Every enabled date box is checked, focused or not, because an incomplete date was stored
        // as null and the row alone cannot tell it from an empty one.
        if (auto* d = qobject_cast<DateEdit*>(b.box.data()); d && !d->isAcceptable()) {
            messages().warning(
                QStringLiteral("A data \"%1\" não é uma data válida!").arg(d->text()));
            d->setFocus();
            return false;
        }
    }
    return true;
}

}  // namespace kit
