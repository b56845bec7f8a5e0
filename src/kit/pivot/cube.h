#pragma once

// The pivot cube: facts (one member of every dimension and an amount each) summed
// into cells, and the table a map of rows, columns and filters makes of them.
//
// Facts are kept column by column as member numbers, so a million of them take a few
// tens of megabytes. The cube owns them with the order of every dimension's members;
// each arrangement of the table (moving a dimension between rows, columns and filter,
// filtering items, folding a level, the percentage views) is one pass over the facts
// that sums each into its line and column under a packed 64-bit key. Summing into
// every distinct combination of members first would gain nothing: with a few
// thousand suppliers nearly every entry is a combination of its own.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <vector>

#include "kit/core/money.h"

namespace kit::pivot {

struct Dimension {
    QString alias;        // what the program calls it ("Atividade")
    QString displayName;  // what the operator sees ("ATIVIDADE")
    QString emptyName;    // what a fact without a member is shown under ("SEM ATIVIDADE")
    bool sorted = true;   // members by name; otherwise in the order they first occur
};

class FactTable {
public:
    explicit FactTable(QVector<Dimension> dimensions = {});

    const QVector<Dimension>& dimensions() const { return dims_; }
    int dimensionCount() const { return static_cast<int>(dims_.size()); }
    // The number of a member of a dimension, given when the name is first seen; an
    // empty name is the dimension's empty member.
    int member(int dimension, const QString& name);
    // The members' names, by number (the order they were first seen).
    const QStringList& memberNames(int dimension) const { return names_[dimension]; }

    // One fact: members[dimensionCount()] and its amount.
    void append(const int* members, Money value);
    qsizetype size() const { return static_cast<qsizetype>(values_.size()); }
    void reserve(qsizetype facts);
    void clear();

    int memberOf(qsizetype fact, int dimension) const {
        return columns_[dimension][static_cast<size_t>(fact)];
    }
    std::int64_t cents(qsizetype fact) const { return values_[static_cast<size_t>(fact)]; }
    const std::int32_t* column(int dimension) const { return columns_[dimension].data(); }
    const std::int64_t* values() const { return values_.data(); }

private:
    QVector<Dimension> dims_;
    std::vector<QStringList> names_;
    std::vector<QHash<QString, int>> index_;
    std::vector<std::vector<std::int32_t>> columns_;
    std::vector<std::int64_t> values_;
};

// The facts with their members in the order they are shown.
class Cube {
public:
    Cube() = default;
    explicit Cube(FactTable facts);

    const FactTable& facts() const { return facts_; }
    bool isEmpty() const { return facts_.size() == 0; }
    qsizetype factCount() const { return facts_.size(); }
    int dimensionCount() const { return static_cast<int>(dims_.size()); }
    const QVector<Dimension>& dimensions() const { return dims_; }
    int dimensionIndex(const QString& alias) const;
    int memberCount(int dimension) const {
        return static_cast<int>(facts_.memberNames(dimension).size());
    }
    // The member's name as shown (the empty member under the dimension's empty name).
    QString memberName(int dimension, int member) const;
    // The members in the order they are shown.
    const QVector<int>& memberOrder(int dimension) const { return order_[dimension]; }
    int rank(int dimension, int member) const { return rank_[dimension][member]; }

private:
    FactTable facts_;
    QVector<Dimension> dims_;
    std::vector<QVector<int>> order_;
    std::vector<QVector<int>> rank_;
};

// What the table shows of a cell.
enum class View {
    Value,            // the sum
    PercentOfColumn,  // the sum over its column's total
    PercentOfTotal,   // the sum over the grand total
};

// Where the dimensions are and what is left out: every dimension is on the rows, on
// the columns or in the filter area; the first of an axis is its outer level.
struct Map {
    QVector<int> rows, columns, filters;
    // Per dimension, the members left out of the table (item filters).
    QVector<QSet<int>> hidden;
    // Per dimension, the members whose inner levels are folded into one line.
    QVector<QSet<int>> collapsed;
    bool hideEmptyRows = true;
    bool hideEmptyColumns = true;
    View view = View::Value;

    enum class Area { Rows, Columns, Filters };
    // Every dimension placed: those not on rows or columns go to the filter area.
    void normalise(int dimensionCount);
    // Moves a dimension to an area at a position (clamped); -1: at the end.
    void move(int dimension, Area area, int position = -1);
    Area areaOf(int dimension) const;
    const QVector<int>& area(Area a) const;
};

// One line of headers: the member of every level of its axis, -1 below a collapsed level.
using HeaderKey = QVector<int>;

// The table: row and column headers, the sums of their cells, and the totals.
class Table {
public:
    Table() = default;
    Table(const Cube& cube, const Map& map);

    int rowCount() const { return static_cast<int>(rowKeys_.size()); }
    int columnCount() const { return static_cast<int>(colKeys_.size()); }
    const HeaderKey& rowKey(int r) const { return rowKeys_[r]; }
    const HeaderKey& columnKey(int c) const { return colKeys_[c]; }
    const QVector<int>& rowDimensions() const { return rowDims_; }
    const QVector<int>& columnDimensions() const { return colDims_; }

    bool hasCell(int r, int c) const { return present_[index(r, c)] != 0; }
    Money cell(int r, int c) const { return Money::fromCents(cells_[index(r, c)]); }
    Money rowTotal(int r) const { return Money::fromCents(rowTotals_[r]); }
    Money columnTotal(int c) const { return Money::fromCents(colTotals_[c]); }
    Money grandTotal() const { return Money::fromCents(grand_); }
    bool isEmpty() const { return rowKeys_.isEmpty() || colKeys_.isEmpty(); }

    View view() const { return view_; }
    // What the view makes of a sum in a cell of column c (-1: the total column), as a
    // percentage with two decimals in hundredths; nullopt when the view is Value or
    // the base is zero.
    std::optional<std::int64_t> percent(Money value, int c) const;

private:
    size_t index(int r, int c) const {
        return static_cast<size_t>(r) * static_cast<size_t>(colKeys_.size()) +
               static_cast<size_t>(c);
    }
    QVector<int> rowDims_, colDims_;
    QVector<HeaderKey> rowKeys_, colKeys_;
    std::vector<std::int64_t> cells_;
    std::vector<std::uint8_t> present_;
    std::vector<std::int64_t> rowTotals_, colTotals_;
    std::int64_t grand_ = 0;
    View view_ = View::Value;
};

// A percentage in hundredths as the table writes it ("12,34%").
QString percentText(std::int64_t hundredths);

}  // namespace kit::pivot
