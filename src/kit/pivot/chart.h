#pragma once

// The bar chart of an analysis: one series in red of the totals of the table's lines
// (or columns), each bar with its value, under a title. It is never shown: it is
// drawn into a picture for the HTML page.

#include <QChartView>
#include <QImage>

#include "kit/pivot/grid.h"

namespace kit::pivot {

enum class ChartAxis { Rows, Columns };

class Chart : public QChartView {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    void setAxis(ChartAxis axis) { axis_ = axis; }
    ChartAxis axis() const { return axis_; }
    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }

    // The categories and values the chart takes from the table.
    struct Bars {
        QStringList categories;
        QVector<Money> values;
    };
    Bars barsOf(const TableModel& model) const;
    // Draws the chart of the table into a picture at least that large (wider when
    // there are many bars).
    QImage render(const TableModel& model, const QSize& minimum = {900, 560}) const;

private:
    ChartAxis axis_ = ChartAxis::Rows;
    QString title_ = QStringLiteral("GRÁFICO");
};

}  // namespace kit::pivot
