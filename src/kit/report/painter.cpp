/*
 * Draws one laid-out Page onto a QPainter. Each item's millimetre position is multiplied by
 * dpi/25.4 to get device units, and items are drawn in the page's order, so later items cover
 * earlier ones. Text is drawn at its baseline and clipped only when it overflows its element's
 * box. Frames and lines share one pen recipe, and pictures are stretched, fitted or drawn at their
 * own resolution. The painter's state is saved on entry and restored at the end, so the caller's
 * font, pen and clip come back afterwards.
 */
#include "kit/report/painter.h"

#include <QPen>
#include <optional>

#include "kit/report/fonts.h"

namespace kit::report {

void paintPage(QPainter& painter, const Page& page, double dpi) {
    // Device units per millimetre: at 300 dpi k is about 11.81, so a 10 mm box becomes about 118
    // units wide.
    const double k = dpi / 25.4;
    auto mm = [k](const QRectF& r) {
        return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k);
    };
    auto pen = [k](const PageItem& it) {
        QPen p(it.color);
        // The width never drops below half a device unit, so a very thin rule still shows; a 0.2
        // mm pen at 96 dpi becomes about 0.76.
        p.setWidthF(std::max(it.penWidth * k, 0.5));
        p.setStyle(it.lineStyle == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
        p.setCapStyle(Qt::FlatCap);
        return p;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The font and the pen are set only when they change: most items of a page share
    // them, and a PDF writes every change out.
    std::optional<Font> font;
    // The text pen cache holds the colour and whether a text item set the pen; Rect and Line items
    // reset it because they replace the painter's pen with their own.
    std::optional<std::pair<QColor, bool>> textPen;
    for (const PageItem& it : page.items) {
        switch (it.kind) {
            case PageItem::Kind::Text: {
                if (it.text.isEmpty())
                    break;
                // Clipped only when the text runs out of its box.
                const bool clip = !it.clip.isEmpty() && !it.clip.contains(it.rect);
                if (clip) {
                    painter.save();
                    painter.setClipRect(mm(it.clip));
                }
                if (!font || *font != it.font) {
                    painter.setFont(toQFont(it.font));
                    font = it.font;
                }
                if (!textPen || textPen->first != it.color || !textPen->second) {
                    painter.setPen(it.color);
                    textPen = std::make_pair(it.color, true);
                }
                // drawText with a point places the baseline there, hence top plus ascent rather
                // than the box's top.
                painter.drawText(QPointF(it.rect.left() * k, (it.rect.top() + it.ascent) * k),
                                 it.text);
                if (clip) {
                    painter.restore();
                    // restore() brings back the font and pen from before save(), so the caches no
                    // longer match the painter and the next text must set both again.
                    font.reset();
                    textPen.reset();
                }
                break;
            }
            case PageItem::Kind::Rect:
                textPen.reset();
                painter.setPen(pen(it));
                // An invalid fill colour means a frame only, with nothing painted inside.
                painter.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
                painter.drawRect(mm(it.rect));
                break;
            case PageItem::Kind::Line:
                textPen.reset();
                painter.setPen(pen(it));
                painter.drawLine(QPointF(it.rect.left() * k, it.rect.top() * k),
                                 QPointF(it.rect.right() * k, it.rect.bottom() * k));
                break;
            case PageItem::Kind::Picture: {
                if (it.image.isNull())
                    break;
                const QRectF box = mm(it.rect);
                if (it.stretch && it.keepAspect) {
                    // Fitted and centred: a 200×100 image in a 50×50 box is drawn 50×25, with 12.5
                    // left above and below.
                    const QSizeF fit =
                        QSizeF(it.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                    const QPointF at(box.left() + (box.width() - fit.width()) / 2,
                                     box.top() + (box.height() - fit.height()) / 2);
                    painter.drawImage(QRectF(at, fit), it.image);
                } else if (it.stretch) {
                    painter.drawImage(box, it.image);
                } else {
                    // At its own size (its resolution, 96 dpi when it has none),
                    // clipped to the box.
                    const double dpmX =
                        it.image.dotsPerMeterX() > 0 ? it.image.dotsPerMeterX() : 96 / 0.0254;
                    const double dpmY =
                        it.image.dotsPerMeterY() > 0 ? it.image.dotsPerMeterY() : 96 / 0.0254;
                    // Pixels divided by dots per metre give metres, times 1000 give mm, times k
                    // give device units; a 96-pixel image at 96 dpi (about 3780 dots per metre)
                    // comes out 25.4 mm wide.
                    const QSizeF natural(it.image.width() / dpmX * 1000.0 * k,
                                         it.image.height() / dpmY * 1000.0 * k);
                    painter.save();
                    painter.setClipRect(box);
                    painter.drawImage(QRectF(box.topLeft(), natural), it.image);
                    painter.restore();
                }
                break;
            }
        }
    }
    painter.restore();
}

}  // namespace kit::report
