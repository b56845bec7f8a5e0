/*
 * Lays out a report into pages of positioned items. The report is walked as units, one per master
 * row and then the summary, and instances() expands each unit into an ordered list of band
 * instances. layoutPage walks that list with a Cursor and fills a page until a band no longer fits
 * above the page footer. A Cursor also carries running counts and money sums, so a copy kept in
 * starts is enough to lay out any page again by itself. Document counts pages without building
 * items, then builds one page or streams them all, and afterwards puts the master data set back on
 * its row.
 */
#include "kit/report/document.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <map>

#include "kit/core/money.h"
#include "kit/db/dataset.h"
#include "kit/report/fonts.h"

namespace kit::report {

namespace {

// Slack for millimetre comparisons, so a text or band that fills its box exactly is not judged to
// overflow through rounding.
constexpr double kEpsilon = 1e-6;
constexpr int kMeasureDpi = 1200;
// Millimetres per measuring dot: 25.4 / 1200 ≈ 0.0212 mm, so an advance of 1200 dots is 25.4 mm.
constexpr double kMmPerDot = 25.4 / kMeasureDpi;

// Text measured on a 1200 dpi device with unhinted fonts: the widths the printer
// and the PDF writer give.
class Metrics {
public:
    // A 1×1 monochrome image serves only as the paint device whose resolution the font metrics
    // use; nothing is drawn on it.
    Metrics() : device_(1, 1, QImage::Format_Mono) {
        // Dots per metre for 1200 dpi: 1200 / 0.0254 ≈ 47244, rounded because QImage takes whole
        // dots per metre.
        const int dpm = qRound(kMeasureDpi / 0.0254);
        device_.setDotsPerMeterX(dpm);
        device_.setDotsPerMeterY(dpm);
    }

    // One cached font: the layout key compared on lookup, the QFont built from it, and metrics
    // made for that font on the measuring device.
    struct Entry {
        Font key;
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
    };

    // A report uses a handful of fonts, most lines one of them: the last one found is
    // tried first, then the few others.
    const QFontMetricsF& of(const Font& f) {
        if (last_ && last_->key == f)
            return *last_->metrics;
        for (const std::unique_ptr<Entry>& e : cache_)
            if (e->key == f) {
                last_ = e.get();
                return *e->metrics;
            }
        // Not cached yet: the QFont is built through the family mapping and measured against
        // device_, so every value comes in 1200 dpi dots.
        auto e = std::make_unique<Entry>();
        e->key = f;
        e->font = toQFont(f);
        e->metrics = std::make_unique<QFontMetricsF>(e->font, &device_);
        last_ = e.get();
        cache_.push_back(std::move(e));
        return *last_->metrics;
    }
    // Single-line width in millimetres; an advance of 2400 dots gives 50.8 mm.
    double width(const Font& f, const QString& text) {
        return of(f).horizontalAdvance(text) * kMmPerDot;
    }
    double lineHeight(const Font& f) { return of(f).height() * kMmPerDot; }
    double ascent(const Font& f) { return of(f).ascent() * kMmPerDot; }

private:
    QImage device_;
    // Entries are held by unique_ptr so their addresses stay put when the vector grows, which
    // keeps last_ valid.
    std::vector<std::unique_ptr<Entry>> cache_;
    Entry* last_ = nullptr;
};

// Running totals for one scope: detail rows counted and, for each summed field name, the Money
// added up.
struct Acc {
    qint64 count = 0;
    QHash<QString, Money> sums;
};

// Where the layout stands: a unit is a master row (0 .. rows - 1), then the summary
// (rows), then the end (rows + 1); step is the position inside the unit's bands.
struct Cursor {
    int unit = 0;
    // Index into instances(unit); it may equal the list's size, which makes layoutPage move on to
    // the next unit.
    int step = 0;
    // The page this cursor lays out next; layoutPage increments it after each page.
    int page = 1;
    // There are groups + 1 entries; the last one is the report's and is never cleared by a group
    // start.
    std::vector<Acc> acc;  // one per group, then the report's
};

// One step of a unit's layout: a band bound to a data row, or a band-less marker that only resets
// or adds totals when applied.
struct Instance {
    const Band* band = nullptr;  // null: a marker of no height
    const DataSet* data = nullptr;
    int row = -1;
    int masterRow = -1;
    int groupStart = -1;       // a group run starts here: reset its totals and the inner ones
    int scope = -1;            // the totals Sum and Count read (-1: the report's)
    bool accumulate = false;   // a detail row: count it and add its money
    bool movesMaster = false;  // sub-detail restricted to the master's current row
};

}  // namespace

// State shared by all pages: page starts found so far, the instance list of the last unit asked
// for, lazily built sub-detail indexes, and the master data set with the row it stood on at
// construction.
struct Document::Impl {
    const Report& report;
    QDateTime now;
    Metrics metrics;
    // The master's record count; 1 with a detail band but no master data (one detail with row -1);
    // 0 without a detail band, which makes the summary unit 0.
    int masterRows = 0;
    std::vector<Cursor> starts;  // where each page known so far starts
    bool counted = false;
    // Valid only once counted is true; until then page contexts see 0 as the page count.
    int total = 0;
    QStringList sumFields;
    // Key of cachedList; layoutPage asks for the same unit once per step, so the last unit's list
    // is kept.
    int cachedUnit = -1;
    std::vector<Instance> cachedList;
    // One index per sub-detail, built on first use: joined detail-field values mapped to matching
    // row numbers.
    std::vector<std::unique_ptr<QHash<QString, std::vector<int>>>> subIndex;
    DataSet* master = nullptr;
    int masterOriginal = -1;

    explicit Impl(const Report& r) : report(r) {
        // The time is fixed once, so dates and times agree on every page and on every rebuild of a
        // page.
        now = r.now.isValid() ? r.now : QDateTime::currentDateTime();
        master = r.detailData();
        if (r.detailBand())
            masterRows = master ? master->recordCount() : 1;
        if (master)
            masterOriginal = master->currentIndex();
        Cursor c;
        // The first page's start cursor gets one accumulator per group plus the report's own.
        c.acc.resize(r.groups().size() + 1);
        starts.push_back(c);
        subIndex.resize(r.subDetails().size());
        collectSums();
    }

    // Gathers the distinct field names of Sum elements from every band and its children, so apply
    // adds only those fields for each row.
    void collectSums() {
        // The lambda is handed itself as self so it can recurse into child bands.
        auto visit = [&](const Band* b, auto&& self) -> void {
            if (!b)
                return;
            for (const Element& e : b->elements())
                if (e.kind() == Element::Kind::Sum && !sumFields.contains(e.fieldName()))
                    sumFields << e.fieldName();
            for (const auto& c : b->children()) self(c.get(), self);
        };
        visit(report.pageHeaderBand(), visit);
        visit(report.titleBand(), visit);
        visit(report.columnHeaderBand(), visit);
        visit(report.detailBand(), visit);
        visit(report.summaryBand(), visit);
        visit(report.pageFooterBand(), visit);
        for (const auto& g : report.groups()) {
            visit(g.header.get(), visit);
            visit(g.footer.get(), visit);
        }
        for (const auto& s : report.subDetails()) {
            visit(s.band.get(), visit);
            visit(s.header.get(), visit);
            visit(s.footer.get(), visit);
        }
    }

    // Puts the master back on the row it was on.
    void restoreMaster() {
        // It is moved only when the original row was valid and still lies within the data set.
        if (master && master->currentIndex() != masterOriginal && masterOriginal >= 0 &&
            masterOriginal < master->recordCount())
            master->setCurrentIndex(masterOriginal);
    }

    // Key of group g for a master row, read through a context with no page information; without a
    // master the row is -1.
    QVariant groupKey(int g, int row) const {
        RowContext ctx{master, master ? row : -1, 0, 0};
        return report.groups()[static_cast<size_t>(g)].key(ctx);
    }

    // Joins the formatted values of the fields, each followed by a separator character, so master
    // and detail keys compare as plain strings.
    static QString keyText(const DataSet* ds, int row, const QStringList& fields) {
        QString k;
        for (const QString& f : fields) {
            k += formatValue(ds->valueAt(row, f));
            k += QChar(0x1f);
        }
        return k;
    }

    // Rows of sub-detail s for a master row. With linking fields it returns the rows whose
    // detail-field key text equals the master row's master-field key text. Without them it moves
    // the master to that row and returns every row of the sub-detail's data set as it then stands.
    std::vector<int> subRows(size_t s, int masterRow) {
        const SubDetail& sd = report.subDetails()[s];
        std::vector<int> rows;
        if (!sd.data)
            return rows;
        if (!sd.masterFields.isEmpty() && master) {
            // The index is built once per Document with a single scan of the detail rows, instead
            // of one scan per master row.
            if (!subIndex[s]) {
                subIndex[s] = std::make_unique<QHash<QString, std::vector<int>>>();
                for (int r = 0; r < sd.data->recordCount(); ++r)
                    (*subIndex[s])[keyText(sd.data, r, sd.detailFields)].push_back(r);
            }
            const auto it = subIndex[s]->constFind(keyText(master, masterRow, sd.masterFields));
            if (it != subIndex[s]->constEnd())
                rows = *it;
            return rows;
        }
        if (master && master->currentIndex() != masterRow)
            master->setCurrentIndex(masterRow);
        for (int r = 0; r < sd.data->recordCount(); ++r) rows.push_back(r);
        return rows;
    }

    // Adds the band and then, depth-first, its enabled children, each as a copy of in; a disabled
    // band drops its whole subtree.
    static void pushBand(std::vector<Instance>& list, const Band* band, Instance in) {
        if (!band || !band->isEnabled())
            return;
        in.band = band;
        list.push_back(in);
        for (const auto& c : band->children()) pushBand(list, c.get(), in);
    }

    // Builds one unit's ordered list. A master row gives, in order: a reset marker and header for
    // each group from the first changed one, then the detail, then each sub-detail's header, rows
    // and footer, then footers innermost first for groups that change at the next row. The summary
    // unit gives the summary band, and later units give an empty list.
    const std::vector<Instance>& instances(int unit) {
        if (unit == cachedUnit)
            return cachedList;
        cachedUnit = unit;
        cachedList.clear();
        const int groups = static_cast<int>(report.groups().size());
        if (unit < masterRows) {
            const int row = master ? unit : -1;
            int changedFrom = groups;
            // The first row opens every group. A later row reopens the first group whose key
            // changed and every group inside it: with groups (year, month) and only the month
            // changing, changedFrom is 1.
            if (unit == 0) {
                changedFrom = 0;
            } else {
                for (int g = 0; g < groups; ++g)
                    if (groupKey(g, unit) != groupKey(g, unit - 1)) {
                        changedFrom = g;
                        break;
                    }
            }
            for (int g = changedFrom; g < groups; ++g) {
                // The marker comes before the header, so the header's Sum and Count read the
                // group's fresh totals.
                Instance marker;
                marker.groupStart = g;
                marker.data = master;
                marker.row = row;
                cachedList.push_back(marker);
                pushBand(cachedList, report.groups()[static_cast<size_t>(g)].header.get(),
                         Instance{nullptr, master, row, unit, -1, g, false, false});
            }
            // The detail counts toward the totals and reads the report's scope (-1).
            Instance detail{nullptr, master, row, unit, -1, -1, true, false};
            const size_t before = cachedList.size();
            pushBand(cachedList, report.detailBand(), detail);
            if (cachedList.size() > before) {
                // Only the detail itself counts; its children share the row.
                for (size_t i = before + 1; i < cachedList.size(); ++i)
                    cachedList[i].accumulate = false;
            } else {
                // With no enabled detail band, a band-less marker still counts the row.
                Instance marker = detail;
                cachedList.push_back(marker);
            }
            for (size_t s = 0; s < report.subDetails().size(); ++s) {
                const SubDetail& sd = report.subDetails()[s];
                // Unlinked sub-details depend on the master's current row, so their instances move
                // the master back when they are placed.
                const bool moves = sd.masterFields.isEmpty();
                const std::vector<int> rows = subRows(s, unit);
                // With no rows, only printIfEmpty prints anything: the band once, with row -1, and
                // no header or footer.
                if (rows.empty()) {
                    if (sd.printIfEmpty)
                        pushBand(cachedList, sd.band.get(),
                                 Instance{nullptr, sd.data, -1, unit, -1, -1, false, moves});
                    continue;
                }
                // The header reads the sub-detail's first row, the footer its last.
                pushBand(cachedList, sd.header.get(),
                         Instance{nullptr, sd.data, rows.front(), unit, -1, -1, false, moves});
                for (int r : rows)
                    pushBand(cachedList, sd.band.get(),
                             Instance{nullptr, sd.data, r, unit, -1, -1, false, moves});
                pushBand(cachedList, sd.footer.get(),
                         Instance{nullptr, sd.data, rows.back(), unit, -1, -1, false, moves});
            }
            int endFrom = groups;
            // The last row closes every group. Otherwise groups close from the first one whose key
            // differs at the next row: a month-only change gives endFrom = 1 and only the month
            // footer.
            if (unit == masterRows - 1) {
                endFrom = 0;
            } else {
                for (int g = 0; g < groups; ++g)
                    if (groupKey(g, unit) != groupKey(g, unit + 1)) {
                        endFrom = g;
                        break;
                    }
            }
            // Footers go innermost first, each with its own group's scope, so its totals are that
            // group's.
            for (int g = groups - 1; g >= endFrom; --g)
                pushBand(cachedList, report.groups()[static_cast<size_t>(g)].footer.get(),
                         Instance{nullptr, master, row, unit, -1, g, false, false});
        } else if (unit == masterRows) {
            // The summary reads the last master row, or -1 when there are none.
            const int last = master && masterRows > 0 ? masterRows - 1 : -1;
            pushBand(cachedList, report.summaryBand(),
                     Instance{nullptr, master, last, -1, -1, -1, false, false});
        }
        return cachedList;
    }

    // Applies an instance's effect on the totals before its band is placed. A group start clears
    // that group's accumulator and every inner one, but not the report's last entry. A counting
    // row adds 1 to every scope and adds each summed field whose value is Money; values of other
    // types are skipped.
    void apply(const Instance& in, Cursor& c) {
        if (in.groupStart >= 0)
            for (size_t g = static_cast<size_t>(in.groupStart); g + 1 < c.acc.size(); ++g)
                c.acc[g] = Acc{};
        if (in.accumulate) {
            for (Acc& a : c.acc) {
                ++a.count;
                if (!in.data)
                    continue;
                for (const QString& f : sumFields) {
                    const QVariant v = in.data->valueAt(in.row, f);
                    if (v.metaType() == QMetaType::fromType<Money>())
                        a.sums[f] += v.value<Money>();
                }
            }
        }
    }

    // Text of a text element; scope picks the accumulator that Sum and Count read, with -1 meaning
    // the report's.
    QString elementText(const Element& e, const RowContext& ctx, const Cursor& c, int scope) {
        const Acc& acc = c.acc[scope < 0 ? c.acc.size() - 1 : static_cast<size_t>(scope)];
        switch (e.kind()) {
            case Element::Kind::Label:
                return e.textValue();
            case Element::Kind::Field:
                return e.prefixText() + formatValue(ctx.value(e.fieldName()), e.formatPattern());
            case Element::Kind::Computed:
                return e.computeFunction() ? e.computeFunction()(ctx) : QString();
            case Element::Kind::Memo:
                return e.fieldName().isEmpty()
                           ? e.textValue()
                           : formatValue(ctx.value(e.fieldName()), e.formatPattern());
            case Element::Kind::SysDate:
                return e.prefixText() + now.date().toString(e.formatPattern().isEmpty()
                                                                ? QStringLiteral("dd/MM/yyyy")
                                                                : e.formatPattern());
            case Element::Kind::SysTime:
                return e.prefixText() + now.time().toString(e.formatPattern().isEmpty()
                                                                ? QStringLiteral("hh:mm:ss")
                                                                : e.formatPattern());
            case Element::Kind::PageNumber: {
                // %1 becomes the page number and %2 the page count, which is 0 until pages are
                // counted; "%1 / %2" on page 2 of 5 gives "2 / 5".
                QString t = e.textValue().isEmpty() ? QStringLiteral("%1") : e.textValue();
                t.replace(QLatin1String("%1"), QString::number(ctx.page));
                t.replace(QLatin1String("%2"), QString::number(ctx.pageCount));
                return t;
            }
            case Element::Kind::Sum:
                // A field with nothing summed yet yields a default Money from the hash.
                return e.prefixText() + acc.sums.value(e.fieldName())
                                            .format(e.formatPattern().isEmpty()
                                                        ? QStringLiteral("#,##0.00")
                                                        : e.formatPattern());
            case Element::Kind::Count:
                return e.prefixText() + QString::number(acc.count);
            default:
                return {};
        }
    }

    // Adds one text item: measures it, fits it to the element's width, then positions it. y0 is
    // the text's top and boxTop is the top of the element's box, used for clipping.
    void textItem(Page& page, const Element& e, const QString& text, double x0, double y0,
                  double boxTop, Band::Kind kind, int row) {
        PageItem it;
        it.kind = PageItem::Kind::Text;
        it.text = text;
        it.font = e.fontDef();
        it.name = e.nameValue();
        it.color = e.colorValue();
        it.band = kind;
        it.row = row;
        double w = metrics.width(it.font, it.text);
        // First drops characters from the end while the text is too wide, never going below
        // keptCharacters.
        if (e.keptCharacters() >= 0 && e.widthMm() > 0)
            while (w > e.widthMm() + kEpsilon && it.text.size() > e.keptCharacters()) {
                it.text.chop(1);
                w = metrics.width(it.font, it.text);
            }
        // The ascent at the designed size, taken before any shrinking, for keepsBaseline.
        const double ascentAsDesigned = metrics.ascent(it.font);
        // Then shrinks the font in 0.5 pt steps, not below minPointSize: 10 pt with a minimum of 8
        // tries 9.5, 9, 8.5 and 8.
        if (e.minPointSize() > 0 && e.widthMm() > 0)
            while (w > e.widthMm() + kEpsilon && it.font.pointSize - 0.5 >= e.minPointSize()) {
                it.font.pointSize -= 0.5;
                w = metrics.width(it.font, it.text);
            }
        const double h = metrics.lineHeight(it.font);
        it.ascent = metrics.ascent(it.font);
        // Moves the top down by the ascent lost in shrinking, so the baseline stays where the
        // designed size put it.
        if (e.keepsBaseline())
            y0 += ascentAsDesigned - it.ascent;
        double x = x0 + e.left();
        // A right edge anchors the text's right end and ignores width and alignment.
        if (e.rightEdge() >= 0) {
            x = x0 + e.rightEdge() - w;
        } else if (e.widthMm() > 0) {
            const double box = e.widthMm();
            if (e.alignment() == Align::Center)
                x += (box - w) / 2;
            if (e.alignment() == Align::Right)
                x += box - w;
            // Still wider than the box after fitting: the item is clipped to the box, whose height
            // is the element's or else one line's.
            if (w > box + kEpsilon)
                it.clip = QRectF(x0 + e.left(), boxTop, box, e.heightMm() > 0 ? e.heightMm() : h);
        }
        it.rect = QRectF(x, y0, w, h);
        page.items.push_back(std::move(it));
    }

    // Greedy word wrap: paragraphs split at newlines and words at spaces, and a word joins the
    // current line if the joined line fits. A word wider than the width stays alone and unbroken
    // on its line, and an empty paragraph gives an empty line.
    static QStringList wrap(Metrics& m, const Font& f, const QString& text, double width) {
        QStringList lines;
        for (const QString& para : text.split(QLatin1Char('\n'))) {
            QString line;
            for (const QString& word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                if (line.isEmpty() || m.width(f, candidate) <= width + kEpsilon) {
                    line = candidate;
                } else {
                    lines << line;
                    line = word;
                }
            }
            lines << line;
        }
        return lines;
    }

    // Adds a band's visible elements with the band's top-left corner at (x0, y0).
    void place(Page& page, const Band& band, double x0, double y0, const RowContext& ctx,
               const Cursor& c, int scope) {
        for (const Element& e : band.elements()) {
            if (!e.isVisible())
                continue;
            const double ex = x0 + e.left(), ey = y0 + e.top();
            if (e.isText()) {
                textItem(page, e, elementText(e, ctx, c, scope), x0, ey, ey, band.kind(), ctx.row);
                continue;
            }
            PageItem it;
            it.name = e.nameValue();
            it.band = band.kind();
            it.row = ctx.row;
            it.color = e.colorValue();
            it.penWidth = e.penWidth();
            it.lineStyle = e.lineStyle();
            switch (e.kind()) {
                case Element::Kind::Memo: {
                    const QString text = elementText(e, ctx, c, scope);
                    const double lh = metrics.lineHeight(e.fontDef());
                    const QStringList lines = wrap(metrics, e.fontDef(), text, e.widthMm());
                    // Each line goes through a copy with no height, so textItem clips an
                    // overflowing line to one line height.
                    Element line = e;
                    line.height(0);
                    for (int i = 0; i < lines.size(); ++i) {
                        // Stops before a line whose bottom would pass the element's height: a 10
                        // mm element with 4 mm lines shows two lines, since a third would end at
                        // 12 mm.
                        if (e.heightMm() > 0 && (i + 1) * lh > e.heightMm() + kEpsilon)
                            break;
                        textItem(page, line, lines[i], x0, ey + i * lh, ey, band.kind(), ctx.row);
                    }
                    break;
                }
                case Element::Kind::Picture:
                    it.kind = PageItem::Kind::Picture;
                    it.rect = QRectF(ex, ey, e.widthMm(), e.heightMm());
                    it.image = e.image();
                    it.stretch = e.stretched();
                    it.keepAspect = e.keepsAspect();
                    page.items.push_back(std::move(it));
                    break;
                case Element::Kind::Rect:
                    it.kind = PageItem::Kind::Rect;
                    it.rect = QRectF(ex, ey, e.widthMm(), e.heightMm());
                    it.fill = e.fillColor();
                    page.items.push_back(std::move(it));
                    break;
                case Element::Kind::HLine:
                    it.kind = PageItem::Kind::Line;
                    it.rect = QRectF(QPointF(ex, ey), QPointF(ex + e.widthMm(), ey));
                    page.items.push_back(std::move(it));
                    break;
                case Element::Kind::VLine:
                    it.kind = PageItem::Kind::Line;
                    it.rect = QRectF(QPointF(ex, ey), QPointF(ex, ey + e.heightMm()));
                    page.items.push_back(std::move(it));
                    break;
                default:
                    break;
            }
        }
    }

    // Lays out the page the cursor stands at and moves the cursor past it; the
    // items are made only when build is true. True when it was the last page.
    bool layoutPage(Cursor& c, Page* out) {
        // Without out, only heights are added up, which is how pages are counted. The page header
        // is skipped on page 1 unless printFirstPageHeader is set, the title appears only on page
        // 1, and the column header appears on every page.
        const PageSetup& ps = report.page;
        const double x0 = ps.left;
        double y = ps.top;
        // Places a band at the running y when building and advances y by its height; missing or
        // disabled bands take no space.
        auto put = [&](const Band* band, const RowContext& ctx, int scope) {
            if (!band || !band->isEnabled())
                return;
            if (out)
                place(*out, *band, x0, y, ctx, c, scope);
            y += band->height();
        };
        if (out) {
            out->number = c.page;
            out->size = ps.size;
            out->items.clear();
        }
        // Page bands see no data row and the page total as known so far.
        const RowContext pageCtx{master, -1, c.page, total};
        if (c.page > 1 || report.printFirstPageHeader)
            put(report.pageHeaderBand(), pageCtx, -1);
        if (c.page == 1)
            put(report.titleBand(), pageCtx, -1);
        put(report.columnHeaderBand(), pageCtx, -1);
        const Band* footer = report.pageFooterBand();
        // Content must end above the footer's reserved height: 297 mm paper, a 10 mm bottom margin
        // and a 15 mm footer leave 272 mm.
        const double bottom =
            ps.size.height() - ps.bottom - (footer && footer->isEnabled() ? footer->height() : 0.0);
        int placed = 0;
        while (c.unit <= masterRows) {
            const std::vector<Instance>& list = instances(c.unit);
            // Past the unit's list the cursor moves to the next unit; the list past the summary is
            // empty, so the loop ends at masterRows + 1.
            if (c.step >= static_cast<int>(list.size())) {
                ++c.unit;
                c.step = 0;
                continue;
            }
            const Instance in = list[static_cast<size_t>(c.step)];
            const double h = in.band ? in.band->height() : 0.0;
            // A band that does not fit ends the page, unless nothing has been placed on it yet.
            // That way a band taller than the space still goes out instead of producing endless
            // empty pages; zero-height markers never break a page.
            if (h > 0 && placed > 0 && y + h > bottom + kEpsilon)
                break;
            // Totals change only once the instance is known to be on this page, so a row pushed to
            // the next page is not counted twice.
            apply(in, c);
            if (in.band) {
                // Puts the master back on this unit's row for unlinked sub-details, whatever row
                // restoreMaster or later units left it on.
                if (in.movesMaster && master && master->currentIndex() != in.masterRow)
                    master->setCurrentIndex(in.masterRow);
                put(in.band, RowContext{in.data, in.row, c.page, total}, in.scope);
                ++placed;
            }
            ++c.step;
        }
        // It is the last page once the summary unit has been passed.
        const bool last = c.unit > masterRows;
        if (footer && footer->isEnabled() && (!last || report.printLastPageFooter)) {
            // The footer sits at the bottom of the page, not right after the content.
            y = bottom;
            put(footer, pageCtx, -1);
        }
        ++c.page;
        return last;
    }

    // Counts up to page `upTo` (all when 0), keeping where each page starts.
    void countUpTo(int upTo, const Progress& progress) {
        // Each pass lays out the last known start without items and keeps the next start. On the
        // last page, total becomes the number of starts: three pages leave three starts and a
        // total of 3. With upTo = n it stops once starts holds page n's start, and a progress
        // callback returning false stops it early with counted still false.
        while (!counted && (upTo == 0 || static_cast<int>(starts.size()) < upTo)) {
            Cursor c = starts.back();
            const bool last = layoutPage(c, nullptr);
            if (last) {
                counted = true;
                total = static_cast<int>(starts.size());
            } else {
                starts.push_back(c);
            }
            if (progress && !progress(static_cast<int>(starts.size()), 0))
                break;
        }
        restoreMaster();
    }
};

Document::Document(const Report& report) : d(std::make_unique<Impl>(report)) {}
Document::~Document() = default;

const Report& Document::report() const {
    return d->report;
}
QSizeF Document::paperSize() const {
    return d->report.page.size;
}

// Gives 0 when progress stopped the count.
int Document::pageCount(const Progress& progress) {
    d->countUpTo(0, progress);
    return d->counted ? d->total : 0;
}

Page Document::page(int number) {
    if (number < 1)
        return {};
    // Page-count elements need the total before any page is built.
    if (d->report.needsPageCount())
        d->countUpTo(0, {});
    d->countUpTo(number, {});
    // A number past the last page gives an empty page.
    if (number > static_cast<int>(d->starts.size()))
        return {};
    // Laying out from a copy of the stored start leaves starts unchanged, so the same page can be
    // built again.
    Cursor c = d->starts[static_cast<size_t>(number - 1)];
    Page p;
    d->layoutPage(c, &p);
    d->restoreMaster();
    return p;
}

// Builds every page in order from the first start and hands each to sink, recording starts and the
// total as they are found. Returns false when counting or progress was cancelled.
bool Document::forEachPage(const std::function<void(const Page&)>& sink, const Progress& progress) {
    if (d->report.needsPageCount()) {
        d->countUpTo(0, {});
        if (!d->counted)
            return false;
    }
    Cursor c = d->starts.front();
    Page p;
    bool ok = true;
    for (;;) {
        const int number = c.page;
        const bool last = d->layoutPage(c, &p);
        // The start of page number + 1 is recorded only if it is not yet known.
        if (!last && static_cast<int>(d->starts.size()) == number)
            d->starts.push_back(c);
        if (last && !d->counted) {
            d->counted = true;
            d->total = number;
        }
        sink(p);
        if (progress && !progress(number, d->counted ? d->total : 0)) {
            ok = false;
            break;
        }
        if (last)
            break;
    }
    d->restoreMaster();
    return ok;
}

}  // namespace kit::report
