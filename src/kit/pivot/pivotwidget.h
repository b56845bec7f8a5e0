#pragma once

// The pivot analysis as the operator handles it: the grid, and around it the bars of
// the dimensions (the filter area, at the top beside the program's own controls), of
// the columns (top), of the lines (left) and of the measure (bottom). A dimension is
// moved by dragging its button to another bar or place, or from its button's menu
// (keyboard: the menu key or Alt+Down); the button itself opens its item filter.

#include <QDialog>
#include <QFrame>
#include <QToolButton>
#include <memory>

#include "kit/pivot/cube.h"
#include "kit/pivot/grid.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;

namespace kit::pivot {

// The item filter of one dimension: a check list of its members.
class FilterDialog : public QDialog {
    Q_OBJECT
public:
    FilterDialog(const Cube& cube, int dimension, const QSet<int>& hidden, const QString& title,
                 QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }
    void setAllChecked(bool on);
    // The members left unchecked.
    QSet<int> hidden() const;
    void accept() override;

private:
    QListWidget* list_;
};

class DimensionButton : public QToolButton {
    Q_OBJECT
public:
    DimensionButton(int dimension, const QString& text, QWidget* parent = nullptr);
    int dimension() const { return dimension_; }

    static const char* mimeType() { return "application/x-tesouraria-dimensao"; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int dimension_;
    QPoint pressAt_;
};

// A bar of one area that takes dimension buttons dropped on it.
class AxisBar : public QFrame {
    Q_OBJECT
public:
    AxisBar(Map::Area area, Qt::Orientation orientation, const QString& title,
            QWidget* parent = nullptr);
    Map::Area area() const { return area_; }
    QBoxLayout* buttons() const { return buttons_; }
    // Where a drop at this point goes among the bar's buttons.
    int positionAt(const QPoint& p) const;

signals:
    void dimensionDropped(int dimension, Map::Area area, int position);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    Map::Area area_;
    Qt::Orientation orientation_;
    QBoxLayout* buttons_;
};

class PivotWidget : public QWidget {
    Q_OBJECT
public:
    explicit PivotWidget(QWidget* parent = nullptr);
    ~PivotWidget() override;

    // The dimensions and the map the analysis starts with.
    void setDimensions(const QVector<Dimension>& dimensions, const Map& initial);
    void setCaptions(const Captions& captions);
    const Captions& captions() const { return captions_; }
    const QVector<Dimension>& dimensions() const { return dims_; }
    void setFixedColumnWidth(int width) { grid_->setFixedColumnWidth(width); }

    // The cube off: the table empties. On: built from the facts (the arrangement of
    // lines and columns stays; item filters and folds start afresh).
    void switchOff();
    void switchOn(FactTable facts);
    bool isOn() const { return on_; }

    const Cube& cube() const { return cube_; }
    const Map& map() const { return map_; }
    const Table& table() const { return grid_->pivotModel()->table(); }
    Grid* grid() const { return grid_; }
    TableModel* model() const { return grid_->pivotModel(); }

    // What the bars and menus do.
    void moveDimension(int dimension, Map::Area area, int position = -1);
    void setHidden(int dimension, const QSet<int>& hidden);
    void toggleFolded(int dimension, int member);
    void setAllFolded(int dimension, bool folded);
    void setView(View view);
    void setHideEmpty(bool hide);
    // The item filters as the exports print them: "ATIVIDADE sem: DIÁRIAS, TARIFAS"
    // (or how many items are kept, when many are left out).
    QStringList filterNotes() const;
    // Opens the item filter of a dimension (through the modal service).
    void editFilter(int dimension);

    // Where the program puts its own controls: the dimensions bar (before the
    // filter area) and the measure bar (after the measure button).
    QHBoxLayout* dimensionBar() const { return ownControls_; }
    QHBoxLayout* measureBar() const { return measureControls_; }
    // Tab (and Enter) go through the program's controls of the dimensions bar, the
    // dimension buttons (filter area, columns, lines), the grid, the measure button and
    // the program's controls of the measure bar. Kept after every change of the bars;
    // call it once the program's controls are in place.
    void orderTabs();
    AxisBar* bar(Map::Area area) const;
    DimensionButton* button(int dimension) const;
    QToolButton* measureButton() const { return measure_; }

signals:
    // The map changed (arranged, filtered, folded, viewed otherwise) or a new cube.
    void mapChanged();

private:
    // False (the operator told) when the map asks for more lines or columns than a
    // table can have.
    bool recompute();
    void rebuildBars();
    QMenu* menuFor(int dimension);

    Captions captions_;
    QVector<Dimension> dims_;
    Map map_;
    Cube cube_;
    bool on_ = false;
    Grid* grid_;
    AxisBar* filters_;
    AxisBar* columns_;
    AxisBar* rows_;
    QHBoxLayout* ownControls_;
    QHBoxLayout* measureControls_;
    QToolButton* measure_;
    QVector<DimensionButton*> buttons_;
};

}  // namespace kit::pivot
