#include "kit/pivot/cube.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <numeric>

namespace kit::pivot {

namespace {

__extension__ using int128 = __int128;

int bitsFor(int values) {
    int bits = 1;
    while ((1LL << bits) < values) ++bits;
    return bits;
}

// Gives each distinct key of an axis (or of a cell) a number in order of arrival.
// Keys are packed into 64 bits when their members fit, which is nearly always.
class KeyInterner {
public:
    // counts: how many values each position takes (members + 1 for "none").
    explicit KeyInterner(const QVector<int>& counts) : width_(static_cast<int>(counts.size())) {
        int total = 0;
        for (int c : counts) {
            shifts_ << total;
            total += bitsFor(c);
        }
        packed_ = total <= 64;
    }

    // values[width]: each in [-1, count - 1].
    int intern(const int* values) {
        if (packed_) {
            std::uint64_t key = 0;
            for (int i = 0; i < width_; ++i)
                key |= static_cast<std::uint64_t>(values[i] + 1) << shifts_[i];
            auto it = byPacked_.find(key);
            if (it != byPacked_.end())
                return it.value();
            const int n = static_cast<int>(keys_.size());
            byPacked_.insert(key, n);
            keys_.push_back(HeaderKey(values, values + width_));
            return n;
        }
        HeaderKey k(values, values + width_);
        auto it = byKey_.find(k);
        if (it != byKey_.end())
            return it.value();
        const int n = static_cast<int>(keys_.size());
        byKey_.insert(k, n);
        keys_.push_back(std::move(k));
        return n;
    }
    QVector<HeaderKey>& keys() { return keys_; }

private:
    int width_;
    QVector<int> shifts_;
    bool packed_ = true;
    QHash<std::uint64_t, int> byPacked_;
    QHash<HeaderKey, int> byKey_;
    QVector<HeaderKey> keys_;
};

}  // namespace

// ---------------------------------------------------------------------------------

FactTable::FactTable(QVector<Dimension> dimensions) : dims_(std::move(dimensions)) {
    names_.resize(static_cast<size_t>(dims_.size()));
    index_.resize(static_cast<size_t>(dims_.size()));
    columns_.resize(static_cast<size_t>(dims_.size()));
}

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
    for (auto& c : columns_) std::vector<std::int32_t>().swap(c);
    std::vector<std::int64_t>().swap(values_);
}

// ---------------------------------------------------------------------------------

Cube::Cube(const FactTable& facts) : dims_(facts.dimensions()), factCount_(facts.size()) {
    const int nd = static_cast<int>(dims_.size());
    QVector<int> counts;
    for (int d = 0; d < nd; ++d) {
        names_.push_back(facts.memberNames(d));
        counts << static_cast<int>(names_.back().size()) + 1;
    }
    // The members in the order they are shown.
    QCollator collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int d = 0; d < nd; ++d) {
        QVector<int> order(memberCount(d));
        std::iota(order.begin(), order.end(), 0);
        if (dims_[d].sorted) {
            QStringList shown;
            for (int m = 0; m < memberCount(d); ++m) shown << memberName(d, m);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return collator.compare(shown[a], shown[b]) < 0;
            });
        }
        QVector<int> rank(memberCount(d));
        for (int i = 0; i < order.size(); ++i) rank[order[i]] = i;
        order_.push_back(std::move(order));
        rank_.push_back(std::move(rank));
    }

    // One pass over the facts: each goes to the cell of its members.
    const auto n = static_cast<size_t>(facts.size());
    std::vector<const std::int32_t*> cols(static_cast<size_t>(nd));
    for (int d = 0; d < nd; ++d) cols[static_cast<size_t>(d)] = facts.column(d);
    const std::int64_t* values = facts.values();
    int shiftTotal = 0;
    QVector<int> shifts;
    for (int c : counts) {
        shifts << shiftTotal;
        shiftTotal += bitsFor(c);
    }
    if (n == 0)
        return;
    if (shiftTotal <= 64) {
        // Open addressing over the packed keys: the hot loop of the analyses.
        size_t capacity = 1024;
        std::vector<std::uint64_t> keys(capacity);
        std::vector<std::int32_t> cellAt(capacity, -1);
        int shift = 64 - 10;
        const auto grow = [&] {
            capacity *= 2;
            --shift;
            std::vector<std::uint64_t> k2(capacity);
            std::vector<std::int32_t> s2(capacity, -1);
            for (size_t i = 0; i < keys.size(); ++i) {
                if (cellAt[i] < 0)
                    continue;
                size_t h = static_cast<size_t>((keys[i] * 0x9E3779B97F4A7C15ULL) >> shift);
                while (s2[h] >= 0) h = (h + 1) & (capacity - 1);
                k2[h] = keys[i];
                s2[h] = cellAt[i];
            }
            keys.swap(k2);
            cellAt.swap(s2);
        };
        for (size_t i = 0; i < n; ++i) {
            std::uint64_t key = 0;
            for (int d = 0; d < nd; ++d)
                key |= static_cast<std::uint64_t>(cols[static_cast<size_t>(d)][i]) << shifts[d];
            size_t h = static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift);
            while (cellAt[h] >= 0 && keys[h] != key) h = (h + 1) & (capacity - 1);
            if (cellAt[h] < 0) {
                const auto cell = static_cast<std::int32_t>(sums_.size());
                for (int d = 0; d < nd; ++d) members_.push_back(cols[static_cast<size_t>(d)][i]);
                sums_.push_back(values[i]);
                keys[h] = key;
                cellAt[h] = cell;
                if (sums_.size() * 2 > capacity)
                    grow();
                continue;
            }
            sums_[static_cast<size_t>(cellAt[h])] += values[i];
        }
        return;
    }
    // Members too many to pack: the same, keyed by the members themselves.
    KeyInterner interner(counts);
    std::vector<int> m(static_cast<size_t>(nd));
    for (size_t i = 0; i < n; ++i) {
        for (int d = 0; d < nd; ++d) m[static_cast<size_t>(d)] = cols[static_cast<size_t>(d)][i];
        const int cell = interner.intern(m.data());
        if (static_cast<size_t>(cell) == sums_.size()) {
            members_.insert(members_.end(), m.begin(), m.end());
            sums_.push_back(0);
        }
        sums_[static_cast<size_t>(cell)] += values[i];
    }
}

int Cube::dimensionIndex(const QString& alias) const {
    for (int d = 0; d < dims_.size(); ++d)
        if (dims_[d].alias == alias)
            return d;
    return -1;
}

QString Cube::memberName(int dimension, int member) const {
    const QString& n = names_[static_cast<size_t>(dimension)][member];
    return n.isEmpty() ? dims_[dimension].emptyName : n;
}

// ---------------------------------------------------------------------------------

void Map::normalise(int dimensionCount) {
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
    if (position < 0 || position > target->size())
        position = static_cast<int>(target->size());
    target->insert(position, dimension);
}

// ---------------------------------------------------------------------------------

namespace {

// The headers of an axis, with what each cube cell contributes to it.
struct Axis {
    QVector<int> dims;
    QVector<int> counts;  // members + 1, per level
};

// The key of a cell on an axis: its members, -1 below a collapsed level.
void keyOf(const Cube& cube, qsizetype cell, const QVector<int>& dims, const Map& map, int* out) {
    bool folded = false;
    for (int i = 0; i < dims.size(); ++i) {
        if (folded) {
            out[i] = -1;
            continue;
        }
        const int m = cube.cellMember(cell, dims[i]);
        out[i] = m;
        if (i + 1 < dims.size() && map.collapsed[dims[i]].contains(m))
            folded = true;
    }
}

// Every line of an axis, members shown and levels folded as the map says.
void everyKey(const Cube& cube, const QVector<int>& dims, const Map& map, int level, HeaderKey& key,
              KeyInterner& interner, qsizetype& budget) {
    if (level == dims.size()) {
        if (budget-- > 0)
            interner.intern(key.constData());
        return;
    }
    const int d = dims[level];
    for (int m : cube.memberOrder(d)) {
        if (map.hidden[d].contains(m))
            continue;
        key[level] = m;
        if (level + 1 < dims.size() && map.collapsed[d].contains(m)) {
            for (int i = level + 1; i < dims.size(); ++i) key[i] = -1;
            if (budget-- > 0)
                interner.intern(key.constData());
            continue;
        }
        everyKey(cube, dims, map, level + 1, key, interner, budget);
    }
}

// The lines in the order they are shown: by the members' ranks, level by level.
QVector<int> sortedOrder(const Cube& cube, const QVector<int>& dims,
                         const QVector<HeaderKey>& keys) {
    QVector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        for (int i = 0; i < dims.size(); ++i) {
            const int ma = keys[a][i], mb = keys[b][i];
            if (ma == mb)
                continue;
            if (ma < 0 || mb < 0)
                return ma < mb;
            return cube.rank(dims[i], ma) < cube.rank(dims[i], mb);
        }
        return false;
    });
    return order;
}

}  // namespace

Table::Table(const Cube& cube, const Map& map)
    : rowDims_(map.rows), colDims_(map.columns), view_(map.view) {
    Map m = map;
    m.normalise(cube.dimensionCount());
    QVector<int> rowCounts, colCounts;
    for (int d : rowDims_) rowCounts << cube.memberCount(d) + 1;
    for (int d : colDims_) colCounts << cube.memberCount(d) + 1;
    KeyInterner rows(rowCounts), cols(colCounts);

    // An axis without dimensions has one line, the total. Lines with nothing in them
    // are listed first when they are not hidden (up to a sane number of them).
    constexpr qsizetype kMostEmptyLines = 100000;
    HeaderKey key;
    if (!m.hideEmptyRows && cube.factCount() > 0) {
        key.resize(rowDims_.size());
        qsizetype budget = kMostEmptyLines;
        everyKey(cube, rowDims_, m, 0, key, rows, budget);
    }
    if (!m.hideEmptyColumns && cube.factCount() > 0) {
        key.resize(colDims_.size());
        qsizetype budget = kMostEmptyLines;
        everyKey(cube, colDims_, m, 0, key, cols, budget);
    }

    // Each cell of the cube that passes the item filters, to its line and column.
    const int nd = cube.dimensionCount();
    std::vector<std::int32_t> cellRow, cellCol;
    std::vector<std::int64_t> cellSum;
    cellRow.reserve(static_cast<size_t>(cube.cellCount()));
    cellCol.reserve(static_cast<size_t>(cube.cellCount()));
    cellSum.reserve(static_cast<size_t>(cube.cellCount()));
    QVector<int> filtering;
    for (int d = 0; d < nd; ++d)
        if (!m.hidden[d].isEmpty())
            filtering << d;
    QVector<int> rk(rowDims_.size()), ck(colDims_.size());
    for (qsizetype c = 0; c < cube.cellCount(); ++c) {
        bool out = false;
        for (int d : filtering)
            if (m.hidden[d].contains(cube.cellMember(c, d))) {
                out = true;
                break;
            }
        if (out)
            continue;
        keyOf(cube, c, rowDims_, m, rk.data());
        keyOf(cube, c, colDims_, m, ck.data());
        cellRow.push_back(rows.intern(rk.constData()));
        cellCol.push_back(cols.intern(ck.constData()));
        cellSum.push_back(cube.cellCents(c));
    }

    // Lines and columns in the order they are shown, then the sums in place.
    const QVector<int> rowOrder = sortedOrder(cube, rowDims_, rows.keys());
    const QVector<int> colOrder = sortedOrder(cube, colDims_, cols.keys());
    QVector<int> rowAt(rowOrder.size()), colAt(colOrder.size());
    for (int i = 0; i < rowOrder.size(); ++i) {
        rowAt[rowOrder[i]] = i;
        rowKeys_ << rows.keys()[rowOrder[i]];
    }
    for (int i = 0; i < colOrder.size(); ++i) {
        colAt[colOrder[i]] = i;
        colKeys_ << cols.keys()[colOrder[i]];
    }
    const size_t size = static_cast<size_t>(rowKeys_.size()) * static_cast<size_t>(colKeys_.size());
    cells_.assign(size, 0);
    present_.assign(size, 0);
    rowTotals_.assign(static_cast<size_t>(rowKeys_.size()), 0);
    colTotals_.assign(static_cast<size_t>(colKeys_.size()), 0);
    for (size_t i = 0; i < cellSum.size(); ++i) {
        const int r = rowAt[cellRow[i]], c = colAt[cellCol[i]];
        cells_[index(r, c)] += cellSum[i];
        present_[index(r, c)] = 1;
        rowTotals_[static_cast<size_t>(r)] += cellSum[i];
        colTotals_[static_cast<size_t>(c)] += cellSum[i];
        grand_ += cellSum[i];
    }
}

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
    if (r != 0 && 2 * (r < 0 ? -r : r) >= (base < 0 ? -base : base))
        q += ((num < 0) != (base < 0)) ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

QString percentText(std::int64_t hundredths) {
    const bool negative = hundredths < 0;
    const std::int64_t a = negative ? -hundredths : hundredths;
    return QStringLiteral("%1%2,%3%")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace kit::pivot
