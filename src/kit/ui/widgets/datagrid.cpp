/*
 * Shows a DataSet as a read-only table. GridColumn resolves how each column is shown. DataSetModel
 * adapts the data set's rows to Qt's model: it mirrors single row inserts and removals, and resets
 * when they are out of step. DataGrid is the row-selecting view; it keeps its current row and the
 * data set's current index following each other both ways. The syncing_ flag and the model's
 * restructuring_ counter stop each side echoing the other's moves. Enter, Return and double click
 * emit rowActivated.
 */
#include "kit/ui/widgets/datagrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>

namespace kit {

// An explicit kind wins, then the checkBox flag, then the field's type. A field the data set lacks
// shows as text; for example, an Auto column over a Money field gives Money.
GridColumn::Kind GridColumn::cellKind(const DataSet& dataSet) const {
    if (kind != Kind::Auto)
        return kind;
    if (checkBox)
        return Kind::CheckBox;
    if (!dataSet.hasField(field))
        return Kind::Text;
    switch (dataSet.field(field).type) {
        case fb::FieldType::Integer:
            return Kind::Integer;
        case fb::FieldType::Money:
            return Kind::Money;
        case fb::FieldType::Date:
            return Kind::Date;
        default:
            return Kind::Text;
    }
}

DataSetModel::DataSetModel(DataSet* dataSet, QVector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet), columns_(std::move(columns)) {
    // rows_ is the model's own count, changed only between the begin/end notifications, so views
    // never see a count that has not been announced.
    rows_ = dataSet_->recordCount();
    // Rows come and go one at a time, announced as such, so that the views keep
    // their open editors, current cell and scroll position; only a new reading of
    // the rows resets the model.
    connect(dataSet_, &DataSet::rowsReset, this, [this] {
        beginResetModel();
        rows_ = dataSet_->recordCount();
        endResetModel();
    });
    connect(dataSet_, &DataSet::rowInserted, this, [this](int row) {
        // An insert is taken as such only if row lies in 0..rows_ and the data set now has exactly
        // one more record. For example, rows_ 5, recordCount 6 and row 5 is an append; anything
        // else resets.
        if (row < 0 || row > rows_ || rows_ + 1 != dataSet_->recordCount()) {
            beginResetModel();  // out of step: start again
            rows_ = dataSet_->recordCount();
            endResetModel();
            return;
        }
        // Raised while the view handles the insert, so DataGrid's currentRowChanged handler
        // ignores the moves the view makes on its own.
        ++restructuring_;
        beginInsertRows({}, row, row);
        ++rows_;
        endInsertRows();
        --restructuring_;
    });
    connect(dataSet_, &DataSet::rowRemoved, this, [this](int row) {
        // A removal needs row in 0..rows_-1 and exactly one record fewer; otherwise the model
        // resets.
        if (row < 0 || row >= rows_ || rows_ - 1 != dataSet_->recordCount()) {
            beginResetModel();
            rows_ = dataSet_->recordCount();
            endResetModel();
            return;
        }
        ++restructuring_;
        beginRemoveRows({}, row, row);
        --rows_;
        endRemoveRows();
        --restructuring_;
    });
    connect(dataSet_, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // A set, so a lookup list shared by several columns is connected only once. Any change in it
    // drops those columns' cached text.
    QSet<DataSet*> lists;
    for (const GridColumn& c : columns_)
        if (c.kind == GridColumn::Kind::Lookup && c.lookupList)
            lists.insert(c.lookupList);
    for (DataSet* list : lists) {
        const auto changed = [this, list] { rowsChangedInList(list); };
        connect(list, &DataSet::rowsReset, this, changed);
        connect(list, &DataSet::rowInserted, this, changed);
        connect(list, &DataSet::rowRemoved, this, changed);
        connect(list, &DataSet::rowChanged, this, changed);
    }
}

void DataSetModel::rowsChangedInList(const DataSet* list) {
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].kind == GridColumn::Kind::Lookup && columns_[c].lookupList == list) {
            lookupCache_.remove(c);
            // The rows_ check avoids building the range up to index(-1, c) when the model is
            // empty.
            if (rows_ > 0)
                emit dataChanged(index(0, c), index(rows_ - 1, c));
        }
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString DataSetModel::lookupText(int column, const QVariant& key) const {
    const GridColumn& c = columns_[column];
    // There is no text without an active list or for a null key.
    if (!c.lookupList || !c.lookupList->isActive() || !key.isValid() || key.isNull())
        return QString();
    LookupCache& cache = lookupCache_[column];
    // The table is rebuilt when the list's generation differs from the one it was built at. Keys
    // are compared as strings, and the first record with a given key wins. A key that is not found
    // gives empty text.
    if (!cache.valid || cache.generation != c.lookupList->generation()) {
        cache.shown.clear();
        for (int i = 0; i < c.lookupList->recordCount(); ++i) {
            const QString k = c.lookupList->valueAt(i, c.lookupKey).toString();
            if (!cache.shown.contains(k))
                cache.shown.insert(k, c.lookupList->valueAt(i, c.lookupDisplay).toString());
        }
        cache.generation = c.lookupList->generation();
        cache.valid = true;
    }
    return cache.shown.value(key.toString());
}

QString DataSetModel::displayText(int row, int column) const {
    const GridColumn& c = columns_[column];
    const QVariant v = dataSet_->valueAt(row, c.field);
    // Null values show blank whatever the column kind.
    if (!v.isValid() || v.isNull())
        return QString();
    if (c.kind == GridColumn::Kind::Lookup)
        return lookupText(column, v);
    // Money uses the column's format, or the default pattern when none is set.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().format(c.format.isEmpty() ? QStringLiteral("#,##0.00") : c.format);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    return v.toString();
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // Rows past the data set's current count are refused, since rows_ can lag while the data set
    // changes before its signals arrive.
    if (!index.isValid() || !dataSet_->isActive() || index.row() >= dataSet_->recordCount())
        return {};
    const GridColumn& c = columns_[index.column()];
    const bool check = c.cellKind(*dataSet_) == GridColumn::Kind::CheckBox;
    switch (role) {
        case Qt::DisplayRole:
            // Check-box cells have no display text; their state comes through CheckStateRole.
            return check ? QVariant() : QVariant(displayText(index.row(), index.column()));
        case Qt::EditRole:
            return dataSet_->valueAt(index.row(), c.field);
        case Qt::CheckStateRole:
            if (!check)
                return {};
            // A cell is checked only when the value's text is exactly "S"; any other value, null
            // included, is unchecked.
            return dataSet_->valueAt(index.row(), c.field).toString() == QLatin1String("S")
                       ? Qt::Checked
                       : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            const QVariant v = dataSet_->valueAt(index.row(), c.field);
            // Lookup columns stay left-aligned even over numeric keys; Money and LongLong values
            // align right.
            if (c.kind == GridColumn::Kind::Lookup)
                return int(Qt::AlignLeft | Qt::AlignVCenter);
            if (v.metaType() == QMetaType::fromType<Money>() || v.typeId() == QMetaType::LongLong)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        case Qt::ForegroundRole:
        case Qt::BackgroundRole: {
            // The colours_ callback gives a text/background pair for the record and field; an
            // invalid colour leaves the default.
            if (!colours_)
                return {};
            const auto [text, back] = colours_(*dataSet_, index.row(), c.field);
            const QColor& wanted = role == Qt::ForegroundRole ? text : back;
            return wanted.isValid() ? QVariant(wanted) : QVariant();
        }
        default:
            return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size())
        return columns_[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

DataGrid::DataGrid(DataSet* dataSet, QVector<GridColumn> columns, QWidget* parent)
    : QTableView(parent), model_(new DataSetModel(dataSet, std::move(columns), this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows are browsed with the arrows; Tab leaves the list, as from any box.
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: white; "
                       "font-weight: bold; border: 1px solid #6a9fcf; padding: 2px; }")
            .arg(titleColour().name()));
    QPalette p = palette();
    p.setColor(QPalette::Base, bodyColour());
    setPalette(p);
    for (int i = 0; i < model_->columns().size(); ++i)
        setColumnWidth(i, widthFor(*this, model_->columns()[i]));

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // While a row comes or goes the view moves its current index on its
                // own, in the old numbering; the data set has already chosen.
                if (syncing_ || model_->restructuring() || !current.isValid())
                    return;
                DataSet* ds = model_->dataSet();
                // While a record is being edited, the data set's current row is not moved by the
                // view.
                if (ds->currentIndex() != current.row() && !ds->isEditing())
                    ds->setCurrentIndex(current.row());
            });
    // A current-record change and a model reset both re-place the view's current row from the data
    // set.
    connect(dataSet, &DataSet::currentChanged, this, &DataGrid::followDataSet);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::followDataSet);
    connect(this, &QAbstractItemView::doubleClicked, this, &DataGrid::rowActivated);
    followDataSet();
}

void DataGrid::followDataSet() {
    // An inactive data set gives -1, which clears the selection.
    const int row = model_->dataSet()->isActive() ? model_->dataSet()->currentIndex() : -1;
    // Set so that the setCurrentIndex below is ignored by the currentRowChanged handler instead of
    // being written back to the data set.
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        // Keeps the current column, or column 0 when there is none.
        const QModelIndex idx = model_->index(row, std::max(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(
            idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        selectionModel()->clearSelection();
    }
    syncing_ = false;
}

void DataGrid::setReportLook() {
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(240, 251, 255));  // 16776176
    p.setColor(QPalette::Highlight, QColor(67, 135, 248));       // 16287555
    p.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(p);
    setAlternatingRowColors(true);
    QFont titles = horizontalHeader()->font();
    titles.setFamily(QStringLiteral("Tahoma"));
    titles.setBold(true);
    horizontalHeader()->setFont(titles);
}

// The width is max(max(4, width) * advance of 'N' + 8, bold title width + 14). For example, with
// width 10, 'N' at 8 px and a 60 px title, this gives max(88, 74) = 88. A width below 4 counts as
// 4.
int DataGrid::widthFor(const QWidget& grid, const GridColumn& column) {
    const int charWidth = grid.fontMetrics().horizontalAdvance(QLatin1Char('N'));
    QFont bold = grid.font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(column.title) + 14;
    return std::max(std::max(4, column.width) * charWidth + 8, title);
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    // Enter and Return are consumed here as activation; every other key goes to QTableView.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit rowActivated();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace kit
