/*
 * Aggregates money facts into a pivot table. FactTable stores facts column by column: for each
 * dimension a vector of member numbers interned by name, and a vector of values in cents. Cube
 * wraps one FactTable and fixes each dimension's display order and ranks. Map places dimensions in
 * rows, columns and filters, with hidden and collapsed members. The Table constructor packs each
 * fact's line and column members into one 64-bit key, sums the facts in a hash table, sorts the
 * distinct lines and columns in display order, and lays the sums out in a grid with line, column
 * and grand totals.
 */
#include "kit/pivot/cube.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <numeric>

namespace kit::pivot {

namespace {

__extension__ using int128 = __int128;

// Returns the smallest bit count, at least 1, with 2 to that power at least values: 1 and 2 give
// 1, 3 gives 2, 5 gives 3, 1024 gives 10.
int bitsFor(int values) {
    int bits = 1;
    while ((1LL << bits) < values) ++bits;
    return bits;
}

}  // namespace

// ---------------------------------------------------------------------------------

FactTable::FactTable(QVector<Dimension> dimensions) : dims_(std::move(dimensions)) {
    // Each vector gets one slot per dimension, in the dimensions' order.
    names_.resize(static_cast<size_t>(dims_.size()));
    index_.resize(static_cast<size_t>(dims_.size()));
    columns_.resize(static_cast<size_t>(dims_.size()));
}

// Interns a name: it returns the name's existing number, or else the next number in first-seen
// order. For example, "B", "A", "B" get 0, 1, 0.
int FactTable::member(int dimension, const QString& name) {
    auto& index = index_[static_cast<size_t>(dimension)];
    auto it = index.constFind(name);
    if (it != index.constEnd())
        return it.value();
    auto& names = names_[static_cast<size_t>(dimension)];
    const int n = static_cast<int>(names.size());
    names << name;
    index.insert(name, n);
    return n;
}

void FactTable::append(const int* members, Money value) {
    // members must hold one number per dimension, in dimension order.
    for (size_t d = 0; d < columns_.size(); ++d) columns_[d].push_back(members[d]);
    values_.push_back(value.cents());
}

void FactTable::reserve(qsizetype facts) {
    for (auto& c : columns_) c.reserve(static_cast<size_t>(facts));
    values_.reserve(static_cast<size_t>(facts));
}

void FactTable::clear() {
    for (auto& n : names_) n.clear();
    for (auto& i : index_) i.clear();
    // Swapping with an empty vector releases the memory, which clear() would keep.
    for (auto& c : columns_) std::vector<std::int32_t>().swap(c);
    std::vector<std::int64_t>().swap(values_);
}

// ---------------------------------------------------------------------------------

Cube::Cube(FactTable facts) : facts_(std::move(facts)), dims_(facts_.dimensions()) {
    // The members in the order they are shown.
    QCollator collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int d = 0; d < dims_.size(); ++d) {
        QVector<int> order(memberCount(d));
        std::iota(order.begin(), order.end(), 0);
        // A dimension that is not sorted keeps first-seen order.
        if (dims_[d].sorted) {
            QStringList shown;
            for (int m = 0; m < memberCount(d); ++m) shown << memberName(d, m);
            // stable_sort keeps first-seen order among names the collator finds equal, such as
            // names differing only in case.
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return collator.compare(shown[a], shown[b]) < 0;
            });
        }
        QVector<int> rank(memberCount(d));
        // rank inverts order: order {2,0,1} gives rank {1,2,0}.
        for (int i = 0; i < order.size(); ++i) rank[order[i]] = i;
        order_.push_back(std::move(order));
        rank_.push_back(std::move(rank));
    }
}

// Returns the first dimension with that alias, or -1 when there is none.
int Cube::dimensionIndex(const QString& alias) const {
    for (int d = 0; d < dims_.size(); ++d)
        if (dims_[d].alias == alias)
            return d;
    return -1;
}

QString Cube::memberName(int dimension, int member) const {
    const QString& n = facts_.memberNames(dimension)[member];
    return n.isEmpty() ? dims_[dimension].emptyName : n;
}

// ---------------------------------------------------------------------------------

void Map::normalise(int dimensionCount) {
    // Drops out-of-range dimensions and repeats, with the first occurrence winning in the order
    // rows, columns, filters. Every unplaced dimension is then appended to the filters. For
    // example, with 3 dimensions, rows {0,0} and columns {0,2} give rows {0}, columns {2} and
    // filters {1}.
    QSet<int> seen;
    for (QVector<int>* a : {&rows, &columns, &filters}) {
        QVector<int> kept;
        for (int d : *a)
            if (d >= 0 && d < dimensionCount && !seen.contains(d)) {
                seen.insert(d);
                kept << d;
            }
        *a = kept;
    }
    for (int d = 0; d < dimensionCount; ++d)
        if (!seen.contains(d))
            filters << d;
    // hidden and collapsed get one entry per dimension, so Table can index them by any dimension.
    hidden.resize(dimensionCount);
    collapsed.resize(dimensionCount);
}

Map::Area Map::areaOf(int dimension) const {
    if (rows.contains(dimension))
        return Area::Rows;
    if (columns.contains(dimension))
        return Area::Columns;
    return Area::Filters;
}

const QVector<int>& Map::area(Area a) const {
    return a == Area::Rows ? rows : a == Area::Columns ? columns : filters;
}

void Map::move(int dimension, Area to, int position) {
    QVector<int>* target = to == Area::Rows ? &rows : to == Area::Columns ? &columns : &filters;
    // Within the same area a later position counts without the dimension itself.
    const int from = static_cast<int>(target->indexOf(dimension));
    if (from >= 0 && position > from)
        --position;
    rows.removeAll(dimension);
    columns.removeAll(dimension);
    filters.removeAll(dimension);
    // A position that is negative or past the end appends the dimension.
    if (position < 0 || position > target->size())
        position = static_cast<int>(target->size());
    target->insert(position, dimension);
}

// ---------------------------------------------------------------------------------

namespace {

// Sums under 64-bit keys: open addressing, for the pass over the facts.
class SumTable {
public:
    // The capacity stays a power of two, so mask_ wraps the probe and slot() fits its range.
    SumTable() { resize(1024); }
    // Linear probing: walk from the hashed slot to the key or to a free slot.
    void add(std::uint64_t key, std::int64_t value) {
        size_t h = slot(key);
        while (used_[h] && keys_[h] != key) h = (h + 1) & mask_;
        if (!used_[h]) {
            used_[h] = 1;
            keys_[h] = key;
            sums_[h] = value;
            // Grows once more than half the slots are used: in 1024 slots, at the 513th distinct
            // key.
            if (++count_ * 2 > keys_.size())
                grow();
            return;
        }
        sums_[h] += value;
    }
    template <class F>
    void forEach(F&& f) const {
        for (size_t i = 0; i < keys_.size(); ++i)
            if (used_[i])
                f(keys_[i], sums_[i]);
    }

private:
    size_t slot(std::uint64_t key) const {
        // Keeps the top bitsFor(capacity) bits of the product, a slot below the capacity; for 1024
        // slots, that is the top 10 bits.
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    void resize(size_t capacity) {
        keys_.assign(capacity, 0);
        sums_.assign(capacity, 0);
        used_.assign(capacity, 0);
        mask_ = capacity - 1;
        shift_ = 64 - bitsFor(static_cast<int>(capacity));
    }
    void grow() {
        std::vector<std::uint64_t> keys;
        std::vector<std::int64_t> sums;
        std::vector<std::uint8_t> used;
        keys.swap(keys_);
        sums.swap(sums_);
        used.swap(used_);
        // Doubles the capacity and reinserts; the keys are already distinct, so only a free slot
        // is searched for.
        resize(keys.size() * 2);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!used[i])
                continue;
            size_t h = slot(keys[i]);
            while (used_[h]) h = (h + 1) & mask_;
            used_[h] = 1;
            keys_[h] = keys[i];
            sums_[h] = sums[i];
        }
    }
    std::vector<std::uint64_t> keys_;
    std::vector<std::int64_t> sums_;
    std::vector<std::uint8_t> used_;
    size_t mask_ = 0;
    int shift_ = 0;
    size_t count_ = 0;
};

// One axis: its levels, and how a fact's members make its part of the key.
struct Axis {
    QVector<int> dims;
    QVector<int> shifts;  // of each level in the packed key
    int bits = 0;
    // Per level but the last: the members whose inner levels are folded.
    std::vector<std::vector<std::uint8_t>> folded;

    // Each level takes the bits for its members plus one, since 0 marks a level left empty below a
    // fold. For example, 3 and 10 members give 2 and 4 bits, shifts 0 and 2, and 6 bits in all.
    Axis(const Cube& cube, const QVector<int>& levels, const Map& map) : dims(levels) {
        for (int i = 0; i < dims.size(); ++i) {
            shifts << bits;
            bits += bitsFor(cube.memberCount(dims[i]) + 1);
            std::vector<std::uint8_t> f(static_cast<size_t>(cube.memberCount(dims[i])), 0);
            // The last level has nothing below it to fold, so its flags stay 0.
            if (i + 1 < dims.size())
                for (int m : map.collapsed[dims[i]])
                    if (m >= 0 && m < static_cast<int>(f.size()))
                        f[static_cast<size_t>(m)] = 1;
            folded.push_back(std::move(f));
        }
    }
    // The key of fact i: each level's member + 1, nothing below a folded level.
    std::uint64_t key(const std::vector<const std::int32_t*>& columns, size_t i) const {
        std::uint64_t k = 0;
        for (int l = 0; l < dims.size(); ++l) {
            const std::int32_t m = columns[static_cast<size_t>(dims[l])][i];
            k |= static_cast<std::uint64_t>(m + 1) << shifts[l];
            // A folded member ends the key, so its inner levels stay 0 and all of its facts share
            // one line.
            if (folded[static_cast<size_t>(l)][static_cast<size_t>(m)])
                break;
        }
        return k;
    }
    HeaderKey decode(std::uint64_t k) const {
        HeaderKey h(dims.size());
        for (int l = 0; l < dims.size(); ++l) {
            const int width = (l + 1 < dims.size() ? shifts[l + 1] : bits) - shifts[l];
            // Subtracting 1 turns an empty level back into -1.
            h[l] = static_cast<int>((k >> shifts[l]) & ((1ULL << width) - 1)) - 1;
        }
        return h;
    }
    std::uint64_t encode(const HeaderKey& h) const {
        std::uint64_t k = 0;
        for (int l = 0; l < dims.size(); ++l)
            k |= static_cast<std::uint64_t>(h[l] + 1) << shifts[l];
        return k;
    }
};

// Every line of an axis, members shown and levels folded as the map says.
void everyKey(const Cube& cube, const Axis& axis, const Map& map, int level, HeaderKey& key,
              std::vector<std::uint64_t>& out, qsizetype& budget) {
    const QVector<int>& dims = axis.dims;
    if (level == dims.size()) {
        // budget is shared across the whole walk; at most that many keys are kept.
        if (budget-- > 0)
            out.push_back(axis.encode(key));
        return;
    }
    const int d = dims[level];
    for (int m : cube.memberOrder(d)) {
        // A hidden member gets no line, empty or not.
        if (map.hidden[d].contains(m))
            continue;
        key[level] = m;
        if (axis.folded[static_cast<size_t>(level)][static_cast<size_t>(m)]) {
            // A folded line's inner levels are -1, as decode() would give for key().
            for (int i = level + 1; i < dims.size(); ++i) key[i] = -1;
            if (budget-- > 0)
                out.push_back(axis.encode(key));
            continue;
        }
        everyKey(cube, axis, map, level + 1, key, out, budget);
    }
}

// The lines in the order they are shown: by the members' ranks, level by level.
bool before(const Cube& cube, const QVector<int>& dims, const HeaderKey& a, const HeaderKey& b) {
    for (int i = 0; i < dims.size(); ++i) {
        if (a[i] == b[i])
            continue;
        // -1 (an empty level) sorts before any member.
        if (a[i] < 0 || b[i] < 0)
            return a[i] < b[i];
        return cube.rank(dims[i], a[i]) < cube.rank(dims[i], b[i]);
    }
    return false;
}

}  // namespace

Table::Table(const Cube& cube, const Map& map)
    : rowDims_(map.rows), colDims_(map.columns), view_(map.view) {
    // An empty cube leaves a table with no lines, columns or totals.
    if (cube.isEmpty())
        return;
    Map m = map;
    // The normalised copy lets hidden and collapsed be indexed by any dimension.
    m.normalise(cube.dimensionCount());
    const Axis rows(cube, rowDims_, m), cols(cube, colDims_, m);
    // Each axis must fit in 32 bits: the line goes in the low half of the key, the column in the
    // high half.
    if (rows.bits > 32 || cols.bits > 32)
        throw std::length_error("pivot: too many members for one axis");

    // One pass over the facts: each that passes the item filters goes to its line and
    // column, under the key line | column << 32.
    const FactTable& facts = cube.facts();
    const int nd = cube.dimensionCount();
    std::vector<const std::int32_t*> columns(static_cast<size_t>(nd));
    for (int d = 0; d < nd; ++d) columns[static_cast<size_t>(d)] = facts.column(d);
    // Only dimensions with hidden members are checked for each fact.
    QVector<int> filtering;
    std::vector<std::vector<std::uint8_t>> hidden(static_cast<size_t>(nd));
    for (int d = 0; d < nd; ++d) {
        if (m.hidden[d].isEmpty())
            continue;
        filtering << d;
        hidden[static_cast<size_t>(d)].assign(static_cast<size_t>(cube.memberCount(d)), 0);
        for (int h : m.hidden[d])
            if (h >= 0 && h < cube.memberCount(d))
                hidden[static_cast<size_t>(d)][static_cast<size_t>(h)] = 1;
    }
    const std::int64_t* values = facts.values();
    SumTable sums;
    const auto n = static_cast<size_t>(facts.size());
    for (size_t i = 0; i < n; ++i) {
        bool out = false;
        for (int d : filtering)
            if (hidden[static_cast<size_t>(d)]
                      [static_cast<size_t>(columns[static_cast<size_t>(d)][i])]) {
                out = true;
                break;
            }
        if (!out)
            sums.add(rows.key(columns, i) | (cols.key(columns, i) << 32), values[i]);
    }

    // The lines and columns: those with facts, and the empty ones when they are shown.
    QHash<std::uint64_t, int> rowAt, colAt;
    std::vector<std::uint64_t> rowParts, colParts;
    // note keeps first-seen order and stores a placeholder index that place() overwrites.
    const auto note = [](std::uint64_t part, QHash<std::uint64_t, int>& at,
                         std::vector<std::uint64_t>& parts) {
        if (!at.contains(part)) {
            at.insert(part, 0);
            parts.push_back(part);
        }
    };
    // This caps the number of empty lines listed on each axis.
    constexpr qsizetype kMostEmptyLines = 100000;
    HeaderKey key;
    std::vector<std::uint64_t> all;
    if (!m.hideEmptyRows) {
        key.resize(rowDims_.size());
        qsizetype budget = kMostEmptyLines;
        everyKey(cube, rows, m, 0, key, all, budget);
        for (std::uint64_t p : all) note(p, rowAt, rowParts);
    }
    if (!m.hideEmptyColumns) {
        all.clear();
        key.resize(colDims_.size());
        qsizetype budget = kMostEmptyLines;
        everyKey(cube, cols, m, 0, key, all, budget);
        for (std::uint64_t p : all) note(p, colAt, colParts);
    }
    // Lines and columns with facts are added even when the empty ones are hidden or cut off by the
    // budget.
    sums.forEach([&](std::uint64_t k, std::int64_t) {
        note(k & 0xFFFFFFFFULL, rowAt, rowParts);
        note(k >> 32, colAt, colParts);
    });

    // In the order they are shown, then the sums in place.
    const auto place = [&](const Axis& axis, std::vector<std::uint64_t>& parts,
                           QHash<std::uint64_t, int>& at, QVector<HeaderKey>& keys) {
        std::vector<std::pair<HeaderKey, std::uint64_t>> decoded;
        decoded.reserve(parts.size());
        for (std::uint64_t p : parts) decoded.emplace_back(axis.decode(p), p);
        std::sort(decoded.begin(), decoded.end(), [&](const auto& a, const auto& b) {
            return before(cube, axis.dims, a.first, b.first);
        });
        for (size_t i = 0; i < decoded.size(); ++i) {
            // The placeholder becomes the display position.
            at[decoded[i].second] = static_cast<int>(i);
            keys << decoded[i].first;
        }
    };
    place(rows, rowParts, rowAt, rowKeys_);
    place(cols, colParts, colAt, colKeys_);
    const size_t size = static_cast<size_t>(rowKeys_.size()) * static_cast<size_t>(colKeys_.size());
    cells_.assign(size, 0);
    // present_ tells a cell whose facts sum to zero from a cell with no facts.
    present_.assign(size, 0);
    rowTotals_.assign(static_cast<size_t>(rowKeys_.size()), 0);
    colTotals_.assign(static_cast<size_t>(colKeys_.size()), 0);
    sums.forEach([&](std::uint64_t k, std::int64_t v) {
        // Every summed key was noted above, so both lookups find a position.
        const int r = rowAt.value(k & 0xFFFFFFFFULL), c = colAt.value(k >> 32);
        cells_[index(r, c)] += v;
        present_[index(r, c)] = 1;
        rowTotals_[static_cast<size_t>(r)] += v;
        colTotals_[static_cast<size_t>(c)] += v;
        grand_ += v;
    });
}

// Returns the share in hundredths of a per cent. It returns nothing for the plain value view or a
// zero base. Under PercentOfColumn a negative c takes the grand total as the base.
std::optional<std::int64_t> Table::percent(Money value, int c) const {
    std::int64_t base = 0;
    switch (view_) {
        case View::Value:
            return std::nullopt;
        case View::PercentOfColumn:
            base = c < 0 ? grand_ : colTotals_[static_cast<size_t>(c)];
            break;
        case View::PercentOfTotal:
            base = grand_;
            break;
    }
    if (base == 0)
        return std::nullopt;
    // value / base in hundredths of a per cent, rounded half away from zero.
    const int128 num = static_cast<int128>(value.cents()) * 10000;
    int128 q = num / base, r = num % base;
    // For example, 1 of 3 gives num 10000, q 3333 and r 1; 2 is below 3, so 3333. But 2 of 3 gives
    // q 6666 and r 2; 4 is at least 3, so 6667.
    if (r != 0 && 2 * (r < 0 ? -r : r) >= (base < 0 ? -base : base))
        q += ((num < 0) != (base < 0)) ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

// Formats hundredths with a decimal comma: 6667 gives "66,67%", and -5 gives "-0,05%".
QString percentText(std::int64_t hundredths) {
    const bool negative = hundredths < 0;
    const std::int64_t a = negative ? -hundredths : hundredths;
    return QStringLiteral("%1%2,%3%")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace kit::pivot
