#pragma once

// The table on screen: a model over the computed table (never one widget per cell)
// and a grid whose headers show one band per level of their axis.

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <memory>

#include "kit/pivot/cube.h"

namespace kit::pivot {

struct Captions {
    QString rowTotals = QStringLiteral("Total por Linhas");      // the column of each line's total
    QString columnTotals = QStringLiteral("Total por colunas");  // the line of each column's total
    QString valueView = QStringLiteral("Valor");
    QString percentOfColumnView = QStringLiteral("Percentual Por Mês");
    QString percentOfTotalView = QStringLiteral("Percentual");
    QString filter = QStringLiteral("Filtrar");
    QString rows = QStringLiteral("Linhas");
    QString columns = QStringLiteral("Colunas");
    QString measure = QStringLiteral("VALOR");
    QString moneyFormat = QStringLiteral("#,##0.00");
};

// The table with a line of column totals at the bottom and a column of line totals at
// the right.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(QObject* parent = nullptr);

    void setTable(const Cube* cube, Table table, const Captions& captions);
    const Table& table() const { return table_; }
    const Cube* cube() const { return cube_; }
    const Captions& captions() const { return captions_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The names of a header's levels (one per dimension of the axis; the totals line
    // has its caption alone).
    QStringList headerLevels(Qt::Orientation orientation, int section) const;
    bool isTotal(Qt::Orientation orientation, int section) const;
    // The text of a cell as shown.
    QString text(int row, int column) const;
    // The amount of a cell (totals included); nullopt for an empty cell.
    std::optional<Money> amount(int row, int column) const;

private:
    const Cube* cube_ = nullptr;
    Table table_;
    Captions captions_;
};

// A header that draws its axis's levels side by side (lines) or one above the other
// (columns); a click on the sign of an outer level folds or unfolds its member.
class LevelHeader : public QHeaderView {
    Q_OBJECT
public:
    LevelHeader(Qt::Orientation orientation, QWidget* parent = nullptr);
    void setLevelExtent(int extent) { levelExtent_ = extent; }
    int levelCount() const;
    QSize sizeHint() const override;

signals:
    void toggleRequested(int dimension, int member);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TableModel* pivotModel() const;
    int levelExtent_ = 120;
};

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    TableModel* pivotModel() const { return model_; }
    LevelHeader* lineHeader() const { return lines_; }
    LevelHeader* columnHeader() const { return columns_; }
    // The width of each level of the line headers.
    void setFixedColumnWidth(int width);
    // Sizes the columns to the widest amount (within their limits) after a new table.
    void fitColumns();

private:
    TableModel* model_;
    LevelHeader* lines_;
    LevelHeader* columns_;
    int fixedWidth_ = 120;
    int totalsLine_ = -1, totalsColumn_ = -1;  // where the totals were last
};

}  // namespace kit::pivot
