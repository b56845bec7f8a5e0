/*
 * Turns a pivot table into a bar chart picture. barsOf reads one bar per line, or per column when
 * axis_ says so, from the TableModel: the header levels joined make the name, and the line's total
 * makes the value. render builds a throwaway QChart from those bars in a local QGraphicsScene and
 * paints it into a QImage. The view itself is hidden at construction and does no drawing.
 */
#include "kit/pivot/chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsScene>
#include <QPainter>
#include <QValueAxis>

namespace kit::pivot {

Chart::Chart(QWidget* parent) : QChartView(parent) {
    hide();
}

Chart::Bars Chart::barsOf(const TableModel& model) const {
    Bars bars;
    const Table& t = model.table();
    if (t.isEmpty())
        return bars;
    const bool lines = axis_ == ChartAxis::Rows;
    const int n = lines ? t.rowCount() : t.columnCount();
    for (int i = 0; i < n; ++i) {
        QStringList levels = model.headerLevels(lines ? Qt::Vertical : Qt::Horizontal, i);
        // Empty levels are dropped, so {"SP", "Campinas"} gives "SP / Campinas" and {"SP", ""}
        // gives just "SP".
        levels.removeAll(QString());
        bars.categories << levels.join(QStringLiteral(" / "));
        bars.values << (lines ? t.rowTotal(i) : t.columnTotal(i));
    }
    return bars;
}

QImage Chart::render(const TableModel& model, const QSize& minimum) const {
    const Bars bars = barsOf(model);
    // Room for every bar: wider with many of them, their names slanted.
    constexpr int kPerBar = 46, kMostWidth = 6000;
    const auto n = static_cast<int>(bars.categories.size());
    // The width is 46 per bar plus 160, kept between the minimum width and 6000 (or the minimum,
    // when that is larger). For example, 20 bars at the default 900 minimum give 1080. More than
    // four bars add 160 to the height for the upright names.
    const QSize size(
        std::clamp(n * kPerBar + 160, minimum.width(), std::max(minimum.width(), kMostWidth)),
        minimum.height() + (n > 4 ? 160 : 0));
    auto* chart = new QChart;
    // The Brazilian locale gives the value labels a decimal comma.
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    chart->setLocalizeNumbers(true);
    chart->setTitle(title_);
    QFont tf = chart->titleFont();
    tf.setBold(true);
    tf.setPointSize(14);
    chart->setTitleFont(tf);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* set = new QBarSet(model.captions().measure);
    set->setColor(Qt::red);
    set->setBorderColor(Qt::darkRed);
    set->setLabelColor(Qt::black);
    double top = 0;
    for (const Money& m : bars.values) {
        // Cents become currency units for the chart.
        const double v = static_cast<double>(m.cents()) / 100.0;
        *set << v;
        top = std::max(top, v);
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    // A high precision keeps the labels from being cut to a few significant digits.
    series->setLabelsPrecision(15);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(bars.categories);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.2f"));
    // With no positive value the range is 0 to 1, so the axis never collapses to nothing.
    y->setRange(0, top > 0 ? top * 1.3 : 1);  // room for the values over the bars
    y->applyNiceNumbers();
    // Names whole, and upright under their bars when there are more than a few (slanted
    // names run off the ends of the axis); the values upright over the bars.
    x->setTruncateLabels(false);
    if (n > 4) {
        x->setLabelsAngle(-90);
        series->setLabelsAngle(-90);
    }
    chart->setMargins(QMargins(20, 10, 50, 10));  // room for the last bar's value
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);

    QGraphicsScene scene;
    scene.addItem(chart);  // the scene owns it from here
    chart->setGeometry(0, 0, size.width(), size.height());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source and target rectangles are the same, so the scene is painted at one to one.
    scene.render(&painter, QRectF(0, 0, size.width(), size.height()),
                 QRectF(0, 0, size.width(), size.height()));
    painter.end();
    return image;
}

}  // namespace kit::pivot
