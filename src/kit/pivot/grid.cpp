/*
 * Shows a pivot Table in a Qt table view. TableModel adds a totals line and a totals column after
 * the table's own, gives each cell its amount and its text (money or a percentage according to the
 * view), and splits each header into one name per level. LevelHeader draws each level as a
 * separate band with a fold sign on outer levels, and turns a click on an outer level into
 * toggleRequested(dimension, member). Grid wires the model and both headers together, and it
 * resizes columns, the header band and the totals line whenever setTable resets the model.
 */
#include "kit/pivot/grid.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace kit::pivot {

namespace {

constexpr int kLineHeight = 18;    // the lines' height
constexpr int kTotalsHeight = 24;  // the totals line
constexpr int kMinColumn = 40;
constexpr int kMaxColumn = 80;
constexpr int kSign = 12;  // the fold sign of an outer level

}  // namespace

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Swaps the cube, table and captions between the begin and end of a model reset, so views never
// see a half-updated model. headerLevels later dereferences the cube pointer, so the cube must
// outlive this table.
void TableModel::setTable(const Cube* cube, Table table, const Captions& captions) {
    beginResetModel();
    cube_ = cube;
    table_ = std::move(table);
    captions_ = captions;
    endResetModel();
}

// Returns the table's lines plus one for the totals line, or none at all when the table has no
// lines or no columns.
int TableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || table_.isEmpty())
        return 0;
    return table_.rowCount() + 1;
}

int TableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || table_.isEmpty())
        return 0;
    return table_.columnCount() + 1;
}

// The totals section is the last one on either axis, at an index equal to the table's own count.
bool TableModel::isTotal(Qt::Orientation orientation, int section) const {
    return orientation == Qt::Horizontal ? section == table_.columnCount()
                                         : section == table_.rowCount();
}

// Combines the table's totals with the grid's extra line and column. The corner returns the grand
// total, the totals line returns column totals, and the totals column returns row totals. nullopt
// means the table has no sum for that cell.
std::optional<Money> TableModel::amount(int row, int column) const {
    const bool totalRow = row == table_.rowCount();
    const bool totalCol = column == table_.columnCount();
    if (totalRow && totalCol)
        return table_.grandTotal();
    if (totalRow)
        return table_.columnTotal(column);
    if (totalCol)
        return table_.rowTotal(row);
    if (!table_.hasCell(row, column))
        return std::nullopt;
    return table_.cell(row, column);
}

QString TableModel::text(int row, int column) const {
    const std::optional<Money> v = amount(row, column);
    if (!v)
        return {};
    // A percentage view shows a blank cell instead of a number when the base is zero. The totals
    // column is passed as −1 so percent takes the grand total as its base.
    if (table_.view() != View::Value) {
        const auto p = table_.percent(*v, column == table_.columnCount() ? -1 : column);
        return p ? percentText(*p) : QString();
    }
    return v->format(captions_.moneyFormat);
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Totals cells are bold on a grey background, and every cell is right-aligned.
    const bool total = index.row() == table_.rowCount() || index.column() == table_.columnCount();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::FontRole:
            if (total) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::BackgroundRole:
            return total ? QVariant(QColor(235, 235, 235)) : QVariant();
        default:
            return {};
    }
}

// Returns one name per level of the axis, with an empty name under a folded level (key below 0).
// The totals section gets a single caption instead. An axis with no dimensions gets the measure
// caption, so there is always at least one level.
QStringList TableModel::headerLevels(Qt::Orientation orientation, int section) const {
    if (isTotal(orientation, section))
        return {orientation == Qt::Horizontal ? captions_.rowTotals : captions_.columnTotals};
    const bool h = orientation == Qt::Horizontal;
    const HeaderKey& key = h ? table_.columnKey(section) : table_.rowKey(section);
    const QVector<int>& dims = h ? table_.columnDimensions() : table_.rowDimensions();
    QStringList out;
    for (int i = 0; i < dims.size(); ++i)
        out << (key[i] < 0 ? QString() : cube_->memberName(dims[i], key[i]));
    if (out.isEmpty())
        out << captions_.measure;
    return out;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (table_.isEmpty())
        return {};
    // Folded levels are dropped before joining, so {"NORTE", "ALIMENTOS", ""} becomes "NORTE /
    // ALIMENTOS".
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole) {
        QStringList levels = headerLevels(orientation, section);
        levels.removeAll(QString());
        return levels.join(QStringLiteral(" / "));
    }
    if (role == Qt::FontRole && isTotal(orientation, section)) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

// ---------------------------------------------------------------------------------

LevelHeader::LevelHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    // Qt's section clicks are turned off because mousePressEvent handles clicks as fold toggles.
    // Line heights are fixed, while columns can be resized by the user.
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(orientation == Qt::Vertical ? QHeaderView::Fixed
                                                     : QHeaderView::Interactive);
}

TableModel* LevelHeader::pivotModel() const {
    return qobject_cast<TableModel*>(model());
}

// Returns at least 1, so an empty table or an axis with no dimensions still gets one band.
int LevelHeader::levelCount() const {
    const TableModel* m = pivotModel();
    if (!m || m->table().isEmpty())
        return 1;
    const auto n = orientation() == Qt::Horizontal ? m->table().columnDimensions().size()
                                                   : m->table().rowDimensions().size();
    return std::max<int>(1, static_cast<int>(n));
}

// Each line level is levelExtent_ wide, and each column level is two text lines tall so wrapped
// names fit.
QSize LevelHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    if (orientation() == Qt::Vertical)
        s.setWidth(levelCount() * levelExtent_);
    else
        s.setHeight(levelCount() * (2 * fontMetrics().height() + 4));  // two lines a level
    return s;
}

// Draws the section background and border, then each level's name in its own band. Line levels are
// strips of levelExtent_ side by side, and column levels split the height into equal rows. The
// totals section draws its single caption across the whole rect.
void LevelHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const TableModel* m = pivotModel();
    if (!m || !rect.isValid())
        return;
    const QStringList levels = m->headerLevels(orientation(), logicalIndex);
    const bool total = m->isTotal(orientation(), logicalIndex);
    const int n = levelCount();
    painter->save();
    painter->fillRect(rect, total ? QColor(225, 225, 225) : palette().button().color());
    QFont f = font();
    f.setBold(total);
    painter->setFont(f);
    painter->setPen(palette().mid().color());
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(palette().buttonText().color());
    const QVector<int>& dims = orientation() == Qt::Horizontal ? m->table().columnDimensions()
                                                               : m->table().rowDimensions();
    for (int i = 0; i < levels.size(); ++i) {
        QRect part;
        if (total)
            part = rect;
        else if (orientation() == Qt::Vertical)
            part = QRect(rect.left() + i * levelExtent_, rect.top(), levelExtent_, rect.height());
        else
            part = QRect(rect.left(), rect.top() + i * rect.height() / n, rect.width(),
                         rect.height() / n);
        QRect textRect = part.adjusted(3, 0, -3, 0);
        // Outer levels of an axis with several carry their fold sign.
        if (!total && i + 1 < dims.size()) {
            const HeaderKey& key = orientation() == Qt::Horizontal
                                       ? m->table().columnKey(logicalIndex)
                                       : m->table().rowKey(logicalIndex);
            // A level is shown as folded ("+") when the level inside it has no member in this key.
            // Otherwise it shows "−", meaning the level is open.
            const bool folded = key[i + 1] < 0;
            painter->drawText(QRect(textRect.left(), textRect.top(), kSign, textRect.height()),
                              Qt::AlignCenter, folded ? QStringLiteral("+") : QStringLiteral("−"));
            textRect.setLeft(textRect.left() + kSign);
        }
        if (i > 0 && !total) {
            painter->setPen(palette().mid().color());
            if (orientation() == Qt::Vertical)
                painter->drawLine(part.topLeft(), part.bottomLeft());
            else
                painter->drawLine(part.topLeft(), part.topRight());
            painter->setPen(palette().buttonText().color());
        }
        if (orientation() == Qt::Vertical)
            painter->drawText(
                textRect, Qt::AlignLeft | Qt::AlignVCenter,
                painter->fontMetrics().elidedText(levels[i], Qt::ElideRight, textRect.width()));
        else  // names too long for the column go on to a second line
            painter->drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, levels[i]);
        // The totals section has one caption spanning every level, so the loop stops after drawing
        // it.
        if (total)
            break;
    }
    painter->restore();
}

// A press on an outer level that has a member emits toggleRequested for that dimension and member.
// A press on the innermost level, a folded level, or the totals section goes to QHeaderView as
// usual.
void LevelHeader::mousePressEvent(QMouseEvent* event) {
    const TableModel* m = pivotModel();
    const int section = logicalIndexAt(event->position().toPoint());
    if (!m || section < 0 || m->isTotal(orientation(), section)) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    const bool h = orientation() == Qt::Horizontal;
    const QVector<int>& dims = h ? m->table().columnDimensions() : m->table().rowDimensions();
    const int n = levelCount();
    const QPoint p = event->position().toPoint();
    // The level comes from where the click lands. For example, a column header 72 pixels tall with
    // 3 levels maps a click at y = 30 to level 30 × 3 / 72 = 1. The max(1, …) guards against
    // division by zero.
    const int level = h ? p.y() * n / std::max(1, height()) : p.x() / std::max(1, levelExtent_);
    if (level >= 0 && level + 1 < dims.size()) {
        const HeaderKey& key = h ? m->table().columnKey(section) : m->table().rowKey(section);
        if (key[level] >= 0) {
            emit toggleRequested(dims[level], key[level]);
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------

Grid::Grid(QWidget* parent) : QTableView(parent) {
    // The model and both headers are children of the grid. The headers are installed before
    // setModel so they read this model.
    model_ = new TableModel(this);
    lines_ = new LevelHeader(Qt::Vertical, this);
    columns_ = new LevelHeader(Qt::Horizontal, this);
    setVerticalHeader(lines_);
    setHorizontalHeader(columns_);
    setModel(model_);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the grid; the arrows move through its cells.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lines_->setDefaultSectionSize(kLineHeight);
    lines_->setMinimumSectionSize(kLineHeight);
    lines_->setMaximumSectionSize(54);
    columns_->setMinimumSectionSize(kMinColumn);
    // Each setTable resets the model, and the reset triggers a refit of the headers to the new
    // levels and totals.
    connect(model_, &QAbstractItemModel::modelReset, this, &Grid::fitColumns);
}

// Sets the width of each line-header level and refits at once.
void Grid::setFixedColumnWidth(int width) {
    fixedWidth_ = width;
    lines_->setLevelExtent(width);
    fitColumns();
}

// Refits on every reset, since the level counts and totals positions change with the table. The
// header sizes are set before the empty-table check, so an empty table still gets a one-level
// header.
void Grid::fitColumns() {
    lines_->setLevelExtent(fixedWidth_);
    lines_->setFixedWidth(lines_->levelCount() * fixedWidth_);
    columns_->setFixedHeight(columns_->sizeHint().height());
    const Table& t = model_->table();
    if (t.isEmpty())
        return;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // Columns of 80 pixels, the most of the 40 to 80 they may have; wider only when the
    // widest amount (the grand total) would not fit. Names wrap in the header instead.
    const int widest = fm.horizontalAdvance(model_->text(t.rowCount(), t.columnCount())) + 10;
    // Column width is the larger of 80 and the bold grand-total text plus 10 pixels. For example,
    // a total 95 pixels wide gives 105-pixel columns, and kMinColumn never wins here.
    const int width = std::max(kMinColumn, widest > kMaxColumn ? widest : kMaxColumn);
    columns_->setDefaultSectionSize(width);
    // The totals column carries its caption; the column that held it before is a
    // column again.
    if (totalsColumn_ >= 0 && totalsColumn_ < t.columnCount())
        columns_->resizeSection(totalsColumn_, width);
    totalsColumn_ = t.columnCount();
    // The totals column is also at least as wide as its caption in bold, so the caption is not cut
    // off.
    columns_->resizeSection(
        t.columnCount(), std::max(width, fm.horizontalAdvance(model_->captions().rowTotals) + 10));
    // The totals line is taller; the line that held it before is a line again.
    if (totalsLine_ >= 0 && totalsLine_ < t.rowCount())
        lines_->resizeSection(totalsLine_, kLineHeight);
    // The totals line is 24 pixels tall, and totalsLine_ records it so the next fit can return
    // that line to 18 pixels.
    lines_->resizeSection(t.rowCount(), kTotalsHeight);
    totalsLine_ = t.rowCount();
}

}  // namespace kit::pivot
