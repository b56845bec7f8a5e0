/*
 * Reads the rows of one select statement into memory, lets the program browse, filter, edit,
 * insert and delete them there, and later writes the pending changes to a single table in one
 * database transaction. open() and refresh() fill rows_ through readRows(), and rebuildVisible()
 * derives visible_ from it by leaving out deleted rows and applying the master link and the
 * filter; current_ indexes visible_. Editing works on a copy of one row in editBuffer_ until
 * post() or cancel(). Posted changes get a status and a sequence number, from which writePending()
 * builds guarded DELETE, UPDATE and INSERT statements; markApplied() settles them once
 * applyUpdates() has committed. Lookup and calculated fields follow the select's columns and are
 * computed whenever they are read.
 */
#include "kit/db/dataset.h"

#include <QRegularExpression>
#include <QSet>

#include "kit/core/decimal.h"
#include "kit/core/latin1.h"

namespace kit {

namespace {

// Nulls and invalid variants equal only each other. Money equals only Money. Decimal equals only a
// Decimal that compares equal and has the same scale, so two decimals that compare equal but carry
// different scales count as a change in post() and writePending(). Other pairs of the same type
// use QVariant's own comparison.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    if (a.metaType() == QMetaType::fromType<Money>() ||
        b.metaType() == QMetaType::fromType<Money>()) {
        if (a.metaType() == b.metaType())
            return a.value<Money>() == b.value<Money>();
        return false;
    }
    if (a.metaType() == QMetaType::fromType<Decimal>() ||
        b.metaType() == QMetaType::fromType<Decimal>()) {
        if (a.metaType() == b.metaType())
            return a.value<Decimal>() == b.value<Decimal>() &&
                   a.value<Decimal>().scale() == b.value<Decimal>().scale();
        return false;
    }
    if (a.metaType() == b.metaType())
        return a == b;
    // Integers of different widths, text against numbers typed as text.
    if (a.canConvert<qlonglong>() && b.canConvert<qlonglong>()) {
        // Text "12" against the integer 12 converts on both sides and is equal. Text that is not a
        // whole number fails the ok flag and falls through to the text comparison below.
        bool ok1 = false, ok2 = false;
        const qlonglong x = a.toLongLong(&ok1), y = b.toLongLong(&ok2);
        if (ok1 && ok2)
            return x == y;
    }
    // Last resort, reached when either side does not convert to a whole number.
    return a.toString() == b.toString();
}

// Hash text for the lookup cache, so an integer key 5 finds a lookup row whose key is the text
// "5". Null gives an empty string, so lookup rows with a null key are stored under the empty text.
QString keyText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toPlain();
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toPlain();
    return v.toString();
}

// Blob columns cannot be compared in a statement's condition, so writePending() checks them
// separately.
bool isBlob(const FieldDef& f) {
    return f.type == fb::FieldType::Blob || f.type == fb::FieldType::TextBlob;
}

// A column name that can name a statement parameter as it is.
bool plainIdentifier(const QString& name) {
    // Compiled once. "NOME" and "VALOR_2" match. "DATA NASC" and "1A" do not, and such columns get
    // a parameter named after their field index instead.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

// Joins a key's values for an error message: a key of 10 and "A" becomes "10, A".
QString describeKey(const QVariantList& key) {
    QStringList parts;
    for (const QVariant& v : key) parts << keyText(v);
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// db_ is not deleted here. Every read and write goes through it, so it has to outlive the data
// set.
DataSet::DataSet(Database* db, QObject* parent) : QObject(parent), db_(db) {}
DataSet::~DataSet() = default;

void DataSet::setSql(const QString& sql) {
    // Used on the next open() or refresh(). An open data set keeps its rows until then.
    sql_ = sql;
}

void DataSet::setParam(const QString& name, const QVariant& value) {
    // Names are stored upper-cased, so the case given here and to param() does not matter.
    // readRows() binds every parameter the statement reports, and one never set is bound with a
    // default-constructed QVariant.
    params_.insert(name.toUpper(), value);
}

QVariant DataSet::param(const QString& name) const {
    return params_.value(name.toUpper());
}

void DataSet::setUpdateTable(const QString& table, const QStringList& keyFields) {
    // Setting a target stops open() from discovering one. With an empty key list, writePending()
    // refuses to write.
    updateTable_ = table.toUpper();
    keyFields_.clear();
    for (const QString& k : keyFields) keyFields_ << k.toUpper();
    updateTargetSet_ = true;
}

// Takes effect at the next open(), when extraFields_ is appended after the select's columns; an
// active data set must be closed first, because open() returns at once. The value is searched for
// in the lookup data set's rows through keyText(), so it follows that data set's refreshes.
void DataSet::addLookupField(const QString& name, const QString& keyField, DataSet* lookup,
                             const QString& lookupKey, const QString& resultField) {
    FieldDef f;
    f.name = name;
    f.kind = FieldDef::Kind::Lookup;
    f.keyField = keyField;
    f.lookup = lookup;
    f.lookupKey = lookupKey;
    f.resultField = resultField;
    f.readOnly = true;
    extraFields_.append(f);
}

// The function receives this data set while probe_ points at the row being read, so value() calls
// inside it read that row and not the current one. Takes effect at the next open().
void DataSet::addCalculatedField(const QString& name, fb::FieldType type,
                                 std::function<QVariant(const DataSet&)> calculate) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.kind = FieldDef::Kind::Calculated;
    f.calculate = std::move(calculate);
    f.readOnly = true;
    extraFields_.append(f);
}

void DataSet::setRequired(const QString& field, bool required) {
    // Kept in a set because open() rebuilds fields_; it also applies at once to a field that
    // exists now. post() checks only data fields.
    if (required)
        requiredFields_.insert(field.toUpper());
    else
        requiredFields_.remove(field.toUpper());
    const int i = fieldIndex(field);
    if (i >= 0)
        fields_[i].required = required;
}

void DataSet::setReadOnly(const QString& field, bool readOnly) {
    // Read-only leaves a data column out of the statements writePending() builds. Lookup and
    // calculated fields stay read-only whatever is asked here.
    if (readOnly)
        readOnlyFields_.insert(field.toUpper());
    else
        readOnlyFields_.remove(field.toUpper());
    const int i = fieldIndex(field);
    if (i >= 0 && fields_[i].kind == FieldDef::Kind::Data)
        fields_[i].readOnly = readOnly;
}

void DataSet::requireActive() const {
    if (state_ == State::Inactive)
        throw DataSetError(QStringLiteral("Conjunto de dados fechado."));
}

int DataSet::fieldIndex(const QString& name) const {
    // Case-insensitive, and -1 for an unknown name. When two columns share a name, open() indexes
    // the first.
    return fieldIndex_.value(name.toUpper(), -1);
}

const FieldDef& DataSet::field(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DataSetError(QStringLiteral("Campo inexistente: %1").arg(name));
    return fields_[i];
}

// Everything runs in one read-only transaction. Field definitions come from the statement's
// columns, and each fetched row gets values and original as equal copies. With 1200 rows,
// fetchProgress is called at 500 and at 1000; a false return throws FetchCancelled, which is not
// an fb::Error and so passes the catch below. Database errors first let the Database mark the
// connection as lost, then go on to the caller.
std::vector<DataSet::RowPtr> DataSet::readRows(QVector<FieldDef>* fields) {
    std::vector<RowPtr> rows;
    try {
        fb::Transaction tr(db_->connection(), fb::Transaction::Access::ReadOnly);
        fb::Statement s(tr, sql_);
        for (const QString& p : s.parameterNames()) s.bind(p, params_.value(p));
        s.execute();
        for (const fb::Column& c : s.columns()) {
            FieldDef f;
            f.name = c.name;
            f.type = c.type;
            f.length = c.length;
            f.scale = c.scale;
            f.relation = c.relation;
            f.column = c.field;
            fields->append(f);
        }
        const int n = fields->size();
        while (s.fetch()) {
            auto row = std::make_shared<Row>();
            row->values.resize(n);
            for (int i = 0; i < n; ++i) row->values[i] = s.value(i);
            // Equal copies mean a row starts unchanged, and original keeps the values
            // writePending() later checks against.
            row->original = row->values;
            rows.push_back(std::move(row));
            if (fetchProgress && rows.size() % 500 == 0 &&
                !fetchProgress(static_cast<int>(rows.size())))
                throw FetchCancelled();
        }
        tr.commit();
    } catch (const fb::Error& e) {
        db_->noteError(e);
        throw;
    }
    return rows;
}

// Returns at once when already open, so new SQL, parameters or extra fields need close() first.
void DataSet::open() {
    if (isActive())
        return;
    QVector<FieldDef> fields;
    // The read happens before any member changes, so a failed or cancelled read leaves the data
    // set inactive and as it was.
    std::vector<RowPtr> rows = readRows(&fields);
    fields_ = fields;
    fields_ += extraFields_;
    fieldIndex_.clear();
    for (int i = 0; i < fields_.size(); ++i) {
        FieldDef& f = fields_[i];
        const QString key = f.name.toUpper();
        // Lookup and calculated fields read through rawValue() and never through their slot, but
        // every row still needs one slot per field so that indexes line up.
        if (!fieldIndex_.contains(key))
            fieldIndex_.insert(key, i);
        if (requiredFields_.contains(key))
            f.required = true;
        if (readOnlyFields_.contains(key) && f.kind == FieldDef::Kind::Data)
            f.readOnly = true;
    }
    // Rows of the lookups are cached per lookup data set; extra rows need padding.
    for (auto& r : rows) {
        r->values.resize(fields_.size());
        r->original.resize(fields_.size());
    }
    rows_ = std::move(rows);
    // Only when setUpdateTable() was never called; otherwise the explicit table and key stay.
    if (!updateTargetSet_)
        discoverUpdateTarget();
    state_ = State::Browse;
    // Nothing was current before, so the first visible row becomes current, or none when there are
    // no rows.
    rebuildVisible();
    emit stateChanged();
}

// When every data column with a relation names one table, that table is the target. When columns
// name two tables, or none, the first name after FROM in the SQL is used. In "SELECT C.NOME,
// P.VALOR FROM CLIENTES C JOIN PEDIDOS P ..." the columns disagree, so the target becomes
// CLIENTES. Its primary key columns are then read in key order. A table without a primary key
// leaves keyFields_ empty, which makes writePending() refuse and refresh() refuse while changes
// are pending.
void DataSet::discoverUpdateTarget() {
    // The table every select column comes from, and its primary key.
    QString table;
    for (const FieldDef& f : fields_) {
        if (f.kind != FieldDef::Kind::Data || f.relation.isEmpty())
            continue;
        if (table.isEmpty())
            table = f.relation;
        if (f.relation != table) {
            table.clear();
            break;
        }
    }
    if (table.isEmpty()) {
        // A quoted name or a subquery after FROM does not match, leaving the data set with no
        // update table.
        static const QRegularExpression from(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = from.match(sql_);
        if (m.hasMatch())
            table = m.captured(1).toUpper();
    }
    updateTable_ = table;
    keyFields_.clear();
    if (table.isEmpty())
        return;
    try {
        fb::Transaction tr(db_->connection(), fb::Transaction::Access::ReadOnly);
        fb::Statement s(
            tr, QStringLiteral(
                    "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                    "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                    "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                    "ORDER BY S.RDB$FIELD_POSITION"));
        s.bind(QStringLiteral("T"), table);
        s.execute();
        while (s.fetch()) keyFields_ << s.value(0).toString();
        tr.commit();
    } catch (const fb::Error& e) {
        db_->noteError(e);
        throw;
    }
}

// Rows, pending changes and any edit in progress are dropped without posting. Field definitions
// stay until the next open(). The generation bump makes lookup caches of other data sets that read
// this one rebuild.
void DataSet::close() {
    if (!isActive())
        return;
    rows_.clear();
    visible_.clear();
    editRow_.reset();
    editBuffer_.clear();
    current_ = -1;
    state_ = State::Inactive;
    ++generation_;
    emit rowsReset();
    emit stateChanged();
}

// Values in key order. With original set, the key comes as read from the database, which is what
// identifies the row there even after its key columns were edited. A key field missing from the
// fields yields an invalid variant.
QVariantList DataSet::keyOf(const Row& row, bool original) const {
    QVariantList key;
    for (const QString& k : keyFields_) {
        const int fi = fieldIndex(k);
        key << (original ? row.original.value(fi) : row.values.value(fi));
    }
    return key;
}

// Reads the rows again while keeping unwritten changes and the current record. An inactive data
// set is simply opened. An edit in progress must be posted or cancelled first.
void DataSet::refresh() {
    if (!isActive()) {
        open();
        return;
    }
    if (isEditing())
        throw DataSetError(QStringLiteral(
            "Grave ou cancele o registro em edição antes de ler os registros novamente."));
    // An empty key never matches, so without key fields no row is replaced and the current record
    // is not found again.
    const auto sameKey = [](const QVariantList& a, const QVariantList& b) {
        if (a.size() != b.size() || a.isEmpty())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i]))
                return false;
        return true;
    };
    QVariantList current;
    if (auto row = currentRow())
        current = keyOf(*row, false);
    std::vector<RowPtr> pending;
    for (const RowPtr& r : rows_)
        if (r->status != Status::Unchanged)
            pending.push_back(r);
    // Pending rows are matched to the rows read again by key, so without a key they cannot be
    // kept; with nothing pending a data set without a key refreshes normally.
    if (!pending.empty() && keyFields_.isEmpty())
        throw DataSetError(QStringLiteral(
            "Há alterações ainda não gravadas: grave ou cancele antes de ler os registros "
            "novamente."));
    QVector<FieldDef> fields;
    std::vector<RowPtr> rows = readRows(&fields);
    // Field definitions stay those of open(); the definitions read now only serve to read the
    // rows, and the rows are padded to the existing layout.
    for (auto& r : rows) {
        r->values.resize(fields_.size());
        r->original.resize(fields_.size());
    }
    // The pending rows stand in for the rows read again with their key (a changed row
    // keeps the values it was read with, so its apply still finds out whether another
    // workstation changed it meanwhile); the others follow in their order.
    std::vector<RowPtr> leftover;
    // Inserted rows have no row in the database and go to the end. A modified or deleted row takes
    // the place of the row read again with the same original key: a pending row with key 7 in
    // re-read keys 5, 7, 9 gives 5, pending, 9. A row whose key is no longer found, deleted
    // elsewhere, also goes to the end.
    for (const RowPtr& p : pending) {
        if (p->status == Status::Inserted) {
            leftover.push_back(p);
            continue;
        }
        const QVariantList key = keyOf(*p, true);
        bool placed = false;
        for (RowPtr& r : rows)
            if (sameKey(keyOf(*r, true), key)) {
                r = p;
                placed = true;
                break;
            }
        if (!placed)
            leftover.push_back(p);
    }
    // Deleted pending rows stay in rows_, hidden by rowVisible(), so their deletes are still
    // written.
    rows.insert(rows.end(), leftover.begin(), leftover.end());
    rows_ = std::move(rows);
    rebuildVisible();
    // The current key comes from the current values, so an inserted row is found by the key the
    // operator typed. If nothing matches, the current row stays where rebuildVisible() put it.
    if (!current.isEmpty())
        for (int i = 0; i < recordCount(); ++i)
            if (sameKey(keyOf(*visible_[static_cast<size_t>(i)], false), current)) {
                setCurrentIndex(i);
                break;
            }
}

// ---------------------------------------------------------------- rows

bool DataSet::rowVisible(const RowPtr& row) const {
    // Deleted rows are never shown. With a master, nothing shows while the master is closed or
    // empty; otherwise each master field must equal its detail field under sameValue(). The filter
    // reads the row through probe_, so value() inside it sees that row.
    if (row->status == Status::Deleted)
        return false;
    if (master_) {
        if (!master_->isActive() || master_->isEmpty())
            return false;
        for (int i = 0; i < masterFields_.size(); ++i)
            if (!sameValue(master_->value(masterFields_[i]),
                           rawValue(*row, fieldIndex(detailFields_[i]))))
                return false;
    }
    if (filtered_ && filter_) {
        probe_ = row.get();
        const bool keep = filter_(*this);
        probe_ = nullptr;
        if (!keep)
            return false;
    }
    return true;
}

// The row being edited stays visible even when it no longer passes the filter or the master link,
// so an edit is not lost from view midway. The row in keep, or else the current one, stays current
// if it is still visible; otherwise the first row becomes current. The reset and current signals
// fire every time.
void DataSet::rebuildVisible(const RowPtr& keep) {
    const RowPtr previous = keep ? keep : currentRow();
    visible_.clear();
    for (const RowPtr& r : rows_)
        if (rowVisible(r) || r == editRow_)
            visible_.push_back(r);
    ++generation_;
    int index = visible_.empty() ? -1 : 0;
    if (previous)
        for (size_t i = 0; i < visible_.size(); ++i)
            if (visible_[i] == previous) {
                index = static_cast<int>(i);
                break;
            }
    current_ = index;
    emit rowsReset();
    emit currentChanged();
    if (afterScroll)
        afterScroll(*this);
}

DataSet::RowPtr DataSet::currentRow() const {
    // Null when the data set is empty or closed, as current_ is then -1.
    if (current_ < 0 || current_ >= recordCount())
        return nullptr;
    return visible_[static_cast<size_t>(current_)];
}

// With three visible rows, 5 becomes 2 and -1 becomes 0; an empty set gives -1. Moving to the
// index already current sends no signals.
void DataSet::setCurrentInternal(int index, bool notify) {
    if (visible_.empty())
        index = -1;
    else
        index = std::clamp(index, 0, recordCount() - 1);
    if (index == current_)
        return;
    current_ = index;
    if (notify) {
        emit currentChanged();
        if (afterScroll)
            afterScroll(*this);
    }
}

// The pending edit is posted first; if post() refuses, the exception leaves the current row where
// it was.
void DataSet::setCurrentIndex(int index) {
    requireActive();
    if (isEditing())
        post();  // as a cached data set does when the operator moves away
    setCurrentInternal(index, true);
}

void DataSet::next() {
    // At the last row the clamp keeps the index, so nothing is signalled.
    setCurrentIndex(current_ + 1);
}
void DataSet::prior() {
    setCurrentIndex(current_ - 1);
}

// The first visible row whose value matches under sameValue() becomes current, so the text "12"
// finds the integer 12. An unknown field returns false without throwing. Moving posts an edit in
// progress, as setCurrentIndex() does.
bool DataSet::locate(const QString& fieldName, const QVariant& v) {
    requireActive();
    const int fi = fieldIndex(fieldName);
    if (fi < 0)
        return false;
    for (int i = 0; i < recordCount(); ++i)
        if (sameValue(rawValue(*visible_[static_cast<size_t>(i)], fi), v)) {
            setCurrentIndex(i);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- values

QVariant DataSet::lookupValue(const FieldDef& f, const Row& row) const {
    // Null when the lookup data set is missing or closed, or the key is null.
    if (!f.lookup || !f.lookup->isActive())
        return {};
    const QVariant key = rawValue(row, fieldIndex(f.keyField));
    if (!key.isValid() || key.isNull())
        return {};
    auto& cache = lookupCache_[f.lookup];
    // Each lookup data set gets one cache shared by every field that uses it. It is rebuilt when
    // that data set's generation has moved since it was built (reopened, refreshed, rows changed)
    // and also whenever it is empty. It maps key text to row index; with duplicate keys the first
    // row wins.
    if (cache.first != f.lookup->generation() + 1 || cache.second.isEmpty()) {
        cache.second.clear();
        const int ki = f.lookup->fieldIndex(f.lookupKey);
        // Built from all underlying rows, deleted ones included, and from posted values, not from
        // an edit buffer.
        for (size_t i = 0; i < f.lookup->rows_.size(); ++i) {
            const QString k = keyText(f.lookup->rows_[i]->values.value(ki));
            if (!cache.second.contains(k))
                cache.second.insert(k, static_cast<int>(i));
        }
        cache.first = f.lookup->generation() + 1;
    }
    const auto it = cache.second.constFind(keyText(key));
    if (it == cache.second.constEnd())
        return {};
    const auto& lr = f.lookup->rows_[static_cast<size_t>(*it)];
    // The result is read through rawValue(), so it may itself be a lookup or calculated field of
    // the lookup data set.
    return f.lookup->rawValue(*lr, f.lookup->fieldIndex(f.resultField));
}

// An out-of-range index, including -1 from an unknown field, gives an invalid variant.
QVariant DataSet::rawValue(const Row& row, int fi) const {
    if (fi < 0 || fi >= fields_.size())
        return {};
    const FieldDef& f = fields_[fi];
    const QVector<QVariant>& values =
        (editRow_ && &row == editRow_.get()) ? editBuffer_ : row.values;
    switch (f.kind) {
        case FieldDef::Kind::Data:
            return values.value(fi);
        case FieldDef::Kind::Lookup:
            return lookupValue(f, row);
        case FieldDef::Kind::Calculated: {
            // probe_ is restored and not cleared, so a calculated field that reads another
            // calculated field goes back to the right row.
            const Row* saved = probe_;
            probe_ = &row;
            QVariant v = f.calculate ? f.calculate(*this) : QVariant();
            probe_ = saved;
            return v;
        }
    }
    return {};
}

// Unlike valueAt(), an unknown field name throws. An empty data set returns an invalid variant.
QVariant DataSet::value(const QString& fieldName) const {
    const int fi = fieldIndex(fieldName);
    if (fi < 0)
        throw DataSetError(QStringLiteral("Campo inexistente: %1").arg(fieldName));
    // Set while a filter or calculation runs, so value() there reads the row being tested.
    if (probe_)
        return rawValue(*probe_, fi);
    const RowPtr row = currentRow();
    if (!row)
        return {};
    return rawValue(*row, fi);
}

// Out-of-range rows and unknown fields both return an invalid variant.
QVariant DataSet::valueAt(int visibleRow, const QString& fieldName) const {
    if (visibleRow < 0 || visibleRow >= recordCount())
        return {};
    return rawValue(*visible_[static_cast<size_t>(visibleRow)], fieldIndex(fieldName));
}

bool DataSet::isNull(const QString& fieldName) const {
    // Empty text counts as null, by the same rule post() uses for required fields; a single space
    // does not.
    const QVariant v = value(fieldName);
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().isEmpty();
}

// Converts an entered value to the column's type, or throws a DataSetError whose message the
// operator can read. Null and invalid input stay null whatever the column.
QVariant DataSet::coerce(const FieldDef& f, const QVariant& v) const {
    if (!v.isValid() || v.isNull())
        return {};
    using fb::FieldType;
    const bool isMoney = v.metaType() == QMetaType::fromType<Money>();
    const bool isDecimal = v.metaType() == QMetaType::fromType<Decimal>();
    const bool isText = v.typeId() == QMetaType::QString;
    // An exact value for the numeric fields: money and decimals as they are, text
    // typed the Brazilian way, whole numbers.
    const auto exact = [&](int scale) -> Decimal {
        try {
            if (isMoney)
                return Decimal::fromMoney(v.value<Money>());
            if (isDecimal)
                return v.value<Decimal>();
            if (isText) {
                if (scale == 2) {
                    const auto m = Money::parse(v.toString());
                    if (!m)
                        throw DataSetError(
                            QStringLiteral("\"%1\" não é um valor válido.").arg(v.toString()));
                    return Decimal::fromMoney(*m);
                }
                const auto d = Decimal::parse(v.toString());
                if (!d)
                    throw DataSetError(
                        QStringLiteral("\"%1\" não é um número válido.").arg(v.toString()));
                return *d;
            }
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                throw DataSetError(QStringLiteral(
                    "Valores exatos (dinheiro e números decimais) não aceitam números "
                    "aproximados."));
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            if (!ok)
                throw DataSetError(
                    QStringLiteral("\"%1\" não é um valor válido.").arg(v.toString()));
            return Decimal::fromInteger(n);
        } catch (const DecimalError&) {
            throw DataSetError(scale == 2 ? moneyOutOfRangeMessage()
                                          : decimalOutOfRangeMessage(f.name));
        }
    };
    switch (f.type) {
        case FieldType::Integer: {
            // Blank text clears the field instead of failing the integer conversion.
            if (isText && v.toString().trimmed().isEmpty())
                return {};
            if (isMoney || isDecimal) {
                // A whole-number column keeps the amount rounded, never cut.
                return qlonglong(exact(0).toInteger(Rounding::HalfAwayFromZero));
            }
            bool ok = false;
            // Text "1,5" fails here and is refused with the integer message.
            const qlonglong n = v.toLongLong(&ok);
            if (!ok)
                throw DataSetError(
                    QStringLiteral("\"%1\" não é um número inteiro válido.").arg(v.toString()));
            return n;
        }
        case FieldType::Money: {
            if (isText && v.toString().trimmed().isEmpty())
                return {};
            try {
                // The value is rounded to money half away from zero.
                return QVariant::fromValue(exact(2).toMoney(Rounding::HalfAwayFromZero));
            } catch (const DecimalError&) {
                throw DataSetError(moneyOutOfRangeMessage());
            }
        }
        case FieldType::Decimal: {
            if (isText && v.toString().trimmed().isEmpty())
                return {};
            try {
                // The value is brought to the field's scale; an overflow there names the field in
                // the message.
                return QVariant::fromValue(exact(f.scale).rescaled(f.scale));
            } catch (const DecimalError&) {
                throw DataSetError(decimalOutOfRangeMessage(f.name));
            }
        }
        case FieldType::Text:
        case FieldType::TextBlob: {
            // Below the boxes nothing is cut or replaced: a text the column cannot
            // hold as it is is refused, naming the field.
            const QString s = v.toString();
            // Each character above 0xFF is listed once in the message, in order of appearance.
            if (!isLatin1(s)) {
                QStringList foreign;
                const QList<uint> codes = s.toUcs4();
                for (uint code : codes)
                    if (code > 0xFF) {
                        // uint and char32_t are both 32-bit, so the code point is read as one
                        // UCS-4 character.
                        const QString c =
                            QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                        if (!foreign.contains(c))
                            foreign << c;
                    }
                throw DataSetError(
                    QStringLiteral("O campo %1 contém caracteres que não podem ser gravados: %2")
                        .arg(f.name, foreign.join(QStringLiteral(" "))));
            }
            // Only Text columns have a length limit, counted in UTF-16 units: a column of 10
            // refuses 12 characters and reports 12. TextBlob has no limit here.
            if (f.type == FieldType::Text && f.length > 0 && s.size() > f.length)
                throw DataSetError(
                    QStringLiteral("O campo %1 aceita no máximo %2 caracteres (foram informados "
                                   "%3).")
                        .arg(f.name)
                        .arg(f.length)
                        .arg(s.size()));
            return s;
        }
        case FieldType::Date:
            // A date-time gives only its date; the time is dropped.
            if (v.typeId() == QMetaType::QDateTime)
                return v.toDateTime().date();
            // Text converts only in ISO form, so other text is refused as an invalid date.
            if (!v.toDate().isValid())
                throw DataSetError(QStringLiteral("Data inválida."));
            return v.toDate();
        case FieldType::Timestamp:
            // A date becomes midnight at the start of that day in local time.
            if (v.typeId() == QMetaType::QDate)
                return v.toDate().startOfDay();
            if (!v.toDateTime().isValid())
                throw DataSetError(QStringLiteral("Data e hora inválidas."));
            return v.toDateTime();
        default:
            // Other column types, blobs among them, take the value unchanged.
            return v;
    }
}

void DataSet::setValue(const QString& fieldName, const QVariant& v) {
    // Only between edit(), insert() or append() and post() or cancel().
    if (!isEditing())
        throw DataSetError(QStringLiteral("O registro não está em inclusão ou alteração."));
    const int fi = writableField(fieldName);
    const FieldDef& f = fields_[fi];
    // Conversion comes first, so a refused value leaves the buffer as it was.
    const QVariant c = coerce(f, v);
    // The type is compared too, so an integer of another width is stored in the coerced type even
    // when the numbers are equal. A value equal in both sends no signals.
    if (sameValue(editBuffer_[fi], c) && editBuffer_[fi].metaType() == c.metaType())
        return;
    editBuffer_[fi] = c;
    emit fieldChanged(f.name);
    emit rowChanged(current_);
}

// Refuses unknown names and lookup or calculated fields. The read-only flag is not checked here.
int DataSet::writableField(const QString& fieldName) const {
    const int fi = fieldIndex(fieldName);
    if (fi < 0)
        throw DataSetError(QStringLiteral("Campo inexistente: %1").arg(fieldName));
    if (fields_[fi].kind != FieldDef::Kind::Data)
        throw DataSetError(
            QStringLiteral("O campo %1 não pode ser alterado.").arg(fields_[fi].name));
    return fi;
}

// The value goes into both values and original, so it does not become a pending change, no
// statement is built for it, and the row's status stays as it was. The row being edited is
// refused, because post() would overwrite the value with its buffer.
void DataSet::setWrittenValue(int visibleRow, const QString& fieldName, const QVariant& v) {
    requireActive();
    if (visibleRow < 0 || visibleRow >= recordCount())
        throw DataSetError(QStringLiteral("Registro inexistente: %1").arg(visibleRow));
    const RowPtr& row = visible_[static_cast<size_t>(visibleRow)];
    if (row == editRow_)
        throw DataSetError(QStringLiteral("O registro está em inclusão ou alteração."));
    const int fi = writableField(fieldName);
    const FieldDef& f = fields_[fi];
    const QVariant c = coerce(f, v);
    row->values[fi] = c;
    row->original[fi] = c;
    ++generation_;
    emit rowChanged(visibleRow);
}

// ---------------------------------------------------------------- editing

void DataSet::startNewRow(bool atEnd) {
    // Posts an edit in progress first. The new row goes before the current visible row, or at the
    // end for append() or an empty set. With visible A, B, C and B current, insert() gives A, new,
    // B, C, with the new row current.
    requireActive();
    if (isEditing())
        post();
    auto row = std::make_shared<Row>();
    row->values.resize(fields_.size());
    row->original.resize(fields_.size());
    row->status = Status::Inserted;
    int pos = atEnd || current_ < 0 ? recordCount() : current_;
    // Keep the order of the underlying rows in step with the visible ones.
    auto rowsPos = rows_.end();
    // rows_ takes the new row just before the underlying row shown at that position, even when
    // hidden rows lie between A and B.
    if (pos < recordCount())
        rowsPos = std::find(rows_.begin(), rows_.end(), visible_[static_cast<size_t>(pos)]);
    rows_.insert(rowsPos, row);
    visible_.insert(visible_.begin() + pos, row);
    editRow_ = row;
    editBuffer_ = row->values;
    editIsNew_ = true;
    state_ = State::Insert;
    // Detail fields start with the master's current values, so the new row passes the master link.
    // They go into the buffer only; the row gets them on post().
    if (master_)
        for (int i = 0; i < masterFields_.size(); ++i)
            editBuffer_[fieldIndex(detailFields_[i])] = master_->value(masterFields_[i]);
    current_ = pos;
    ++generation_;
    emit rowInserted(pos);
    emit currentChanged();
    emit stateChanged();
    // Runs after the signals, in Insert state, so it can set defaults with setValue().
    if (onNewRecord)
        onNewRecord(*this);
}

void DataSet::insert() {
    startNewRow(false);
}
void DataSet::append() {
    startNewRow(true);
}

// Returns when already editing. An empty data set starts a new row instead. The row itself is
// untouched until post().
void DataSet::edit() {
    requireActive();
    if (isEditing())
        return;
    const RowPtr row = currentRow();
    if (!row) {
        startNewRow(true);  // editing an empty data set starts a new row
        return;
    }
    editRow_ = row;
    editBuffer_ = row->values;
    editIsNew_ = false;
    state_ = State::Edit;
    emit stateChanged();
}

void DataSet::post() {
    if (!isEditing())
        return;
    // A refusal here or from the required check below leaves the edit open, with its buffer
    // intact.
    if (beforePost)
        beforePost(*this);  // may refuse with DataSetError
    for (int i = 0; i < fields_.size(); ++i) {
        const FieldDef& f = fields_[i];
        if (!f.required || f.kind != FieldDef::Kind::Data)
            continue;
        const QVariant& v = editBuffer_[i];
        if (!v.isValid() || v.isNull() ||
            (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            throw DataSetError(QStringLiteral("O campo %1 precisa ser preenchido.").arg(f.name));
    }
    const RowPtr row = editRow_;
    // A new row always counts as changed. An existing row counts only when some field differs
    // under sameValue(); otherwise the buffer is copied back but the status and sequence stay.
    bool changed = editIsNew_;
    for (int i = 0; i < fields_.size() && !changed; ++i)
        if (!sameValue(row->values[i], editBuffer_[i]))
            changed = true;
    row->values = editBuffer_;
    if (changed) {
        // An inserted row keeps Inserted and is written as an insert.
        if (row->status == Status::Unchanged)
            row->status = Status::Modified;
        // The sequence orders the statements in writePending(). A row changed again moves behind
        // changes made after its first change.
        row->seq = ++seq_;
    }
    editRow_.reset();
    editBuffer_.clear();
    editIsNew_ = false;
    state_ = State::Browse;
    emit rowChanged(current_);
    emit stateChanged();
    if (afterPost)
        afterPost(*this);
}

// Does nothing outside an edit. A new row is removed from both lists and the row at its position,
// or the new last row, becomes current. An edited row keeps its values and only the buffer is
// dropped.
void DataSet::cancel() {
    if (!isEditing())
        return;
    const RowPtr row = editRow_;
    const bool wasNew = editIsNew_;
    editRow_.reset();
    editBuffer_.clear();
    editIsNew_ = false;
    state_ = State::Browse;
    if (wasNew) {
        rows_.erase(std::remove(rows_.begin(), rows_.end(), row), rows_.end());
        const auto it = std::find(visible_.begin(), visible_.end(), row);
        int pos = static_cast<int>(it - visible_.begin());
        visible_.erase(it);
        ++generation_;
        current_ = visible_.empty() ? -1 : std::min(pos, recordCount() - 1);
        emit rowRemoved(pos);
        emit currentChanged();
    } else {
        emit rowChanged(current_);
    }
    emit stateChanged();
}

void DataSet::remove() {
    // During an insert, deleting only discards the new row. During an edit, the edit is cancelled
    // and the row then deleted. beforeDelete may refuse by throwing, and nothing is removed.
    requireActive();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    const RowPtr row = currentRow();
    if (!row)
        throw DataSetError(QStringLiteral("Não há registro para excluir."));
    if (beforeDelete)
        beforeDelete(*this);
    const int pos = current_;
    visible_.erase(visible_.begin() + pos);
    // A row never written is dropped at once. Others are marked Deleted and stay in rows_ for
    // writePending() and cancelUpdates().
    if (row->status == Status::Inserted) {
        rows_.erase(std::remove(rows_.begin(), rows_.end(), row), rows_.end());
    } else {
        row->status = Status::Deleted;  // kept in place until applied
        row->seq = ++seq_;
    }
    ++generation_;
    // The row that follows takes the position: deleting index 2 of three rows makes index 1
    // current.
    current_ = visible_.empty() ? -1 : std::min(pos, recordCount() - 1);
    emit rowRemoved(pos);
    emit currentChanged();
    if (afterScroll)
        afterScroll(*this);
}

// ---------------------------------------------------------------- pending changes

bool DataSet::hasPendingChanges() const {
    return pendingCount() > 0;
}

// Counts deleted, modified and inserted rows, but not the row being edited.
int DataSet::pendingCount() const {
    int n = 0;
    for (const RowPtr& r : rows_)
        if (r->status != Status::Unchanged && r != editRow_)
            ++n;
    return n;
}

// True for a posted change on the current row; an unposted edit does not count.
bool DataSet::currentIsPending() const {
    const RowPtr r = currentRow();
    return r && r->status != Status::Unchanged;
}

// Builds and runs one statement per pending row in the given transaction, which Database::write
// may run more than once. Nothing in memory changes status here; the rows written are recorded in
// written_ for markApplied().
void DataSet::writePending(fb::Transaction& tr) {
    requireActive();
    if (isEditing())
        post();
    // Cleared so a retry of the transaction starts over.
    written_.clear();
    // The changes in the order they were made.
    struct Change {
        RowPtr row;
        enum { Delete, Update, Insert } kind;
    };
    std::vector<Change> changes;
    for (const RowPtr& r : rows_) {
        if (r->status == Status::Deleted)
            changes.push_back({r, Change::Delete});
        if (r->status == Status::Inserted)
            changes.push_back({r, Change::Insert});
        if (r->status == Status::Modified)
            changes.push_back({r, Change::Update});
    }
    if (changes.empty())
        return;
    // Sequence numbers come from one counter, so ordering by them replays the operator's order:
    // deleting key 5 and then inserting a row with key 5 runs the delete first.
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.row->seq < b.row->seq; });
    // Thrown before any statement runs.
    if (updateTable_.isEmpty() || keyFields_.isEmpty())
        throw fb::Error(QStringLiteral(
            "Este conjunto de dados não pode ser gravado (tabela ou chave desconhecida)."));
    // Columns that belong to the update table.
    QVector<int> writable;
    // Data columns that are not read-only and come from the update table. A column with no
    // relation counts too, but fields with no column name, such as expressions, never do.
    for (int i = 0; i < fields_.size(); ++i) {
        const FieldDef& f = fields_[i];
        if (f.kind != FieldDef::Kind::Data || f.readOnly)
            continue;
        if (!f.relation.isEmpty() && f.relation.compare(updateTable_, Qt::CaseInsensitive) != 0)
            continue;
        if (f.column.isEmpty())
            continue;
        writable.append(i);
    }
    QVector<int> keys;
    // A key is matched by column name within the update table first, then by field name; a key
    // found in neither stops the write.
    for (const QString& k : keyFields_) {
        int idx = -1;
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_[i].kind == FieldDef::Kind::Data &&
                fields_[i].column.compare(k, Qt::CaseInsensitive) == 0 &&
                (fields_[i].relation.isEmpty() ||
                 fields_[i].relation.compare(updateTable_, Qt::CaseInsensitive) == 0)) {
                idx = i;
                break;
            }
        if (idx < 0)
            idx = fieldIndex(k);
        if (idx < 0)
            throw fb::Error(
                QStringLiteral("A chave %1 não está entre os campos do conjunto de dados.").arg(k));
        keys.append(idx);
    }
    const auto columnName = [&](int fi) {
        // Quoted, so column names from the metadata are used exactly, case included.
        return QStringLiteral("\"%1\"").arg(fields_[fi].column);
    };
    // Parameters named after their columns, so that a refused value names its field.
    const auto param = [&](const char* prefix, int fi) {
        const QString& c = fields_[fi].column;
        return plainIdentifier(c) ? QLatin1String(prefix) + c
                                  : QStringLiteral("%1F%2").arg(QLatin1String(prefix)).arg(fi);
    };
    const QString table = QStringLiteral("\"%1\"").arg(updateTable_);
    for (const Change& ch : changes) {
        const Row& r = *ch.row;
        QString sql;
        QList<QPair<QString, QVariant>> binds;
        QStringList where;
        for (int k = 0; k < keys.size(); ++k) {
            where << QStringLiteral("%1 = :%2").arg(columnName(keys[k]), param("K_", keys[k]));
            // Updates and deletes find the row by its key as read, so an update that changes a key
            // column still reaches the old row. Inserts drop these binds below.
            binds.append({param("K_", keys[k]),
                          ch.kind == Change::Insert ? r.values[keys[k]] : r.original[keys[k]]});
        }
        // A change or delete also finds the row as it was read: the columns it
        // changes (a delete: all of them) must still hold their original values.
        // The database cannot compare blobs in a condition: those are read under a
        // row lock and compared here (blobChecks).
        QVector<int> blobChecks;
        const auto compareOriginal = [&](int fi) {
            // Key columns are already in the condition.
            if (keys.contains(fi))
                return;
            if (isBlob(fields_[fi])) {
                blobChecks.append(fi);
                return;
            }
            where << QStringLiteral("%1 IS NOT DISTINCT FROM :%2")
                         .arg(columnName(fi), param("O_", fi));
            binds.append({param("O_", fi), r.original[fi]});
        };
        if (ch.kind == Change::Delete) {
            for (int fi : writable) compareOriginal(fi);
            sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                      .arg(table, where.join(QStringLiteral(" AND ")));
        } else if (ch.kind == Change::Update) {
            QStringList sets;
            // Only the columns that differ, in value or in type, are set and checked. Changing
            // NOME from "Ana" to "Ana Maria" gives: UPDATE "T" SET "NOME" = :V_NOME WHERE "ID" =
            // :K_ID AND "NOME" IS NOT DISTINCT FROM :O_NOME.
            for (int fi : writable)
                if (!sameValue(r.values[fi], r.original[fi]) ||
                    r.values[fi].metaType() != r.original[fi].metaType()) {
                    sets << QStringLiteral("%1 = :%2").arg(columnName(fi), param("V_", fi));
                    binds.append({param("V_", fi), r.values[fi]});
                    compareOriginal(fi);
                }
            // Nothing to set: recorded as written without a statement, so markApplied() settles
            // the row.
            if (sets.isEmpty()) {
                written_.emplace_back(ch.row, ch.row->seq);
                continue;
            }
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(table, sets.join(QStringLiteral(", ")),
                           where.join(QStringLiteral(" AND ")));
        } else {
            QStringList cols, vals;
            // An insert has no condition, so the key binds are dropped and every writable column
            // is written, nulls included.
            binds.clear();
            for (int fi : writable) {
                cols << columnName(fi);
                vals << QLatin1Char(':') + param("V_", fi);
                binds.append({param("V_", fi), r.values[fi]});
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
        }
        const auto keyParams = [&](fb::Statement& st) {
            for (int k = 0; k < keys.size(); ++k)
                st.bind(param("K_", keys[k]), r.original[keys[k]]);
        };
        bool stale = false;
        if (!blobChecks.isEmpty()) {
            QStringList cols, keyWhere;
            for (int fi : blobChecks) cols << columnName(fi);
            for (int k = 0; k < keys.size(); ++k)
                keyWhere
                    << QStringLiteral("%1 = :%2").arg(columnName(keys[k]), param("K_", keys[k]));
            // WITH LOCK holds the row in this transaction between the check and the statement. A
            // row not found leaves stale false; the statement then affects nothing and the check
            // below reports it.
            fb::Statement current(tr, QStringLiteral("SELECT %1 FROM %2 WHERE %3 WITH LOCK")
                                          .arg(cols.join(QStringLiteral(", ")), table,
                                               keyWhere.join(QStringLiteral(" AND "))));
            keyParams(current);
            current.execute();
            if (current.fetch())
                for (int i = 0; i < blobChecks.size(); ++i)
                    if (!sameValue(current.value(i), r.original[blobChecks[i]]))
                        stale = true;
        }
        int affected = 0;
        if (!stale) {
            fb::Statement s(tr, sql);
            for (const auto& [n, v] : binds) s.bind(n, v);
            s.execute();
            affected = s.rowsAffected();
        }
        // No row affected means the row was deleted or its checked values changed elsewhere. The
        // count tells which one for the message. A RowChanged error is thrown, which
        // Database::write does not retry. Inserts are never checked this way.
        if (ch.kind != Change::Insert && affected == 0) {
            // Gone, or no longer as it was read.
            QStringList keyWhere;
            for (int k = 0; k < keys.size(); ++k)
                keyWhere
                    << QStringLiteral("%1 = :%2").arg(columnName(keys[k]), param("K_", keys[k]));
            fb::Statement exists(tr, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                         .arg(table, keyWhere.join(QStringLiteral(" AND "))));
            QVariantList key;
            keyParams(exists);
            for (int k = 0; k < keys.size(); ++k) key << r.original[keys[k]];
            exists.execute();
            const bool gone = exists.fetch() && exists.value(0).toInt() == 0;
            throw fb::Error(
                QStringLiteral("O registro %1 (%2) foi %3 por outro usuário depois "
                               "de lido; nada foi gravado.")
                    .arg(updateTable_, describeKey(key),
                         gone ? QStringLiteral("excluído") : QStringLiteral("alterado")),
                {}, 0, fb::Error::Kind::RowChanged);
        }
        // The sequence is stored as it was at writing, so markApplied() can tell whether the row
        // changed again afterwards.
        written_.emplace_back(ch.row, ch.row->seq);
    }
}

void DataSet::markApplied() {
    // Only what the last writePending() wrote, as it was then: a row changed again
    // since stays pending.
    for (const auto& [row, seq] : written_) {
        // The row being edited is skipped as well, and stays pending.
        if (row->seq != seq || row == editRow_)
            continue;
        // A written delete leaves the data set for good.
        if (row->status == Status::Deleted) {
            rows_.erase(std::remove(rows_.begin(), rows_.end(), row), rows_.end());
            continue;
        }
        row->original = row->values;
        row->status = Status::Unchanged;
    }
    written_.clear();
}

// Posts an edit in progress first; a refusal from post() is thrown to the caller and not put in
// the result. With nothing pending and no extra work, it returns without opening a transaction.
ApplyResult DataSet::applyUpdates(const std::function<void(fb::Transaction&)>& extra) {
    requireActive();
    if (isEditing())
        post();
    ApplyResult result;
    if (!hasPendingChanges() && !extra)
        return result;
    try {
        // The data set's statements run first and extra after them in the same transaction, so
        // both commit or neither does. attempts counts how many times Database::write ran the
        // work.
        db_->write([&](fb::Transaction& tr) {
            ++result.attempts;
            writePending(tr);
            if (extra)
                extra(tr);
        });
    } catch (const fb::Error& e) {
        // On failure nothing is settled: written_ is dropped and the rows stay pending for another
        // try. A DataSetError, from the extra work for one, is reported as an Input error.
        db_->noteError(e);
        written_.clear();
        result.ok = false;
        result.error = e;
        return result;
    } catch (const DataSetError& e) {
        written_.clear();
        result.ok = false;
        result.error = fb::Error(e.message(), {}, 0, fb::Error::Kind::Input);
        return result;
    }
    // Committed: what is in memory is now what the database holds.
    markApplied();
    return result;
}

// Gives up every pending change and any edit in progress. Inserted rows go, and the others take
// back their values as read.
void DataSet::cancelUpdates() {
    if (isEditing())
        cancel();
    // A delete given up puts its row back as the current one (not the row that came
    // after it), so the next command acts on the row the operator chose.
    RowPtr keep = currentRow();
    // The most recently deleted row wins, by sequence number.
    quint64 lastDelete = 0;
    for (const RowPtr& r : rows_)
        if (r->status == Status::Deleted && r->seq > lastDelete) {
            lastDelete = r->seq;
            keep = r;
        }
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [](const RowPtr& r) { return r->status == Status::Inserted; }),
                rows_.end());
    for (const RowPtr& r : rows_)
        if (r->status != Status::Unchanged) {
            r->values = r->original;  // deleted rows reappear where they were
            r->status = Status::Unchanged;
        }
    rebuildVisible(keep);
    emit stateChanged();
}

// ---------------------------------------------------------------- filter, master

void DataSet::setFilter(std::function<bool(const DataSet&)> filter) {
    // Visible rows change at once only while filtering is on.
    filter_ = std::move(filter);
    if (isActive() && filtered_)
        rebuildVisible();
}

void DataSet::setFiltered(bool on) {
    // Rebuilds even without a filter; with no filter set, every row passes.
    filtered_ = on;
    if (isActive())
        rebuildVisible();
}

// Each master field is compared with the detail field at the same index, so detailFields needs an
// entry for each master field. A previous master's connection is dropped first.
void DataSet::setMaster(DataSet* master, const QStringList& masterFields,
                        const QStringList& detailFields) {
    if (masterConnection_)
        disconnect(masterConnection_);
    master_ = master;
    masterFields_ = masterFields;
    detailFields_ = detailFields;
    if (master_)
        masterConnection_ = connect(master_, &DataSet::currentChanged, this, [this] {
            if (isActive()) {
                if (isEditing())
                    post();
                rebuildVisible();
            }
        });
    if (isActive())
        rebuildVisible();
}

}  // namespace kit
