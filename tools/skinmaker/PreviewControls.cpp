/*
 * Paints imitations of the font list, the settings panel and the sample text with plain QPainter
 * calls. Each of the three painting functions reads its place and colours from CoordIni, with the
 * skin format's defaults as fallback, then fills, frames and decorates its rectangle. They share
 * the small helpers for bevels, fonts and buttons, which change the painter's pen, brush and font
 * without putting them back. The painting functions therefore wrap their work in save() and
 * restore(), and the caller gets its painter back as it was.
 */
#include "PreviewControls.h"

#include "Paint.h"

#include <skin/SkinFormat.h>

#include <QFont>

namespace skinmaker {

namespace {

using skinformat::LayoutSection;

// A layout section's place, each value defaulting as the program's does.
QRect place(const CoordIni& ini, const LayoutSection& s)
{
    const QString section = QLatin1String(s.name);
    const skinformat::GeometryKeys& keys = skinformat::kLayoutKeys;
    return QRect(ini.integer(section, keys.left, s.left), ini.integer(section, keys.top, s.top),
                 ini.integer(section, keys.width, s.width), ini.integer(section, keys.height, s.height));
}

// A default colour as the skin format gives it, "red,green,blue".
QColor defaultColour(const char* text)
{
    // value() gives an empty string for a part that is absent, and toInt() turns that into 0, so
    // "10,20" yields a blue of 0.
    const QStringList parts = QString::fromLatin1(text).split(u',');
    return QColor(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt());
}

QColor backColour(const CoordIni& ini, const LayoutSection& s)
{
    return ini.colour(QLatin1String(s.name), skinformat::kBackColor, defaultColour(s.backColor));
}

QColor textColour(const CoordIni& ini, const LayoutSection& s)
{
    return ini.colour(QLatin1String(s.name), skinformat::kTextColor, defaultColour(s.textColor));
}

QFont pixelFont(const QString& family, int px, bool bold = false)
{
    QFont f(family);
    // A size in pixels keeps the text in step with the fixed pixel layout, whatever the screen's
    // resolution.
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

const QString kUiFamily = QStringLiteral("Liberation Sans");

// A sunken one-pixel frame as the platform draws around lists and edits.
void sunken(QPainter& p, QRect r, QColor back)
{
    // Dark lines at the top and left and light ones at the bottom and right make the area look
    // lowered. The light pair is drawn last and so owns the two corners that both pairs touch.
    p.setPen(mix(back, Qt::black, 0.45));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(mix(back, Qt::white, 0.35));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void raised(QPainter& p, QRect r, QColor back)
{
    // The reverse of sunken: light falls on the top and left edges, and the dark pair, drawn last,
    // takes the shared corners.
    p.setPen(mix(back, Qt::white, 0.5));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(mix(back, Qt::black, 0.4));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void pushButton(QPainter& p, QRect r, const QString& caption)
{
    const QColor face(226, 226, 228);
    p.fillRect(r, face);
    // The settings panel calls this right after filling its arrow with a black brush; without this
    // reset, drawRect would fill the button black.
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(150, 150, 154));
    // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and height,
    // so 82 by 19 is drawn as 81 by 18 to stay inside.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    raised(p, r.adjusted(1, 1, -2, -2), face);
    p.setPen(Qt::black);
    p.setFont(pixelFont(kUiFamily, 11));
    p.drawText(r, Qt::AlignCenter, caption);
}

// The small mark the list draws before TrueType families.
void trueTypeMark(QPainter& p, QPoint at, QColor ink)
{
    p.setFont(pixelFont(QStringLiteral("DejaVu Sans"), 9, true));
    // The greyed letter, shifted by (3, 2), goes first so that the one in full ink lies over it.
    p.setPen(mix(ink, Qt::gray, 0.5));
    p.drawText(QRect(at + QPoint(3, 2), QSize(10, 10)), Qt::AlignCenter, QStringLiteral("T"));
    p.setPen(ink);
    p.drawText(QRect(at, QSize(10, 10)), Qt::AlignCenter, QStringLiteral("T"));
}

} // namespace

void paintFontList(QPainter& p, const CoordIni& ini, const QStringList& fonts, int chosen)
{
    const QRect r = place(ini, skinformat::kFontList);
    const QColor back = backColour(ini, skinformat::kFontList);
    const QColor text = textColour(ini, skinformat::kFontList);
    p.save();
    p.setClipRect(r);
    p.fillRect(r, back);
    sunken(p, r, back);
    const int rowHeight = 16;
    // Leaves 2 pixels for the frame and 18 at the right for the scroll bar and its edge.
    const QRect rows = r.adjusted(2, 2, -18, -2);
    // A row is drawn if its top is inside the area. A list 250 high has 246 pixels for rows, so 16
    // are drawn; the last starts at 240 and is cut by the clip.
    for (int i = 0; i < fonts.size() && i * rowHeight < rows.height(); ++i) {
        const QRect row(rows.left(), rows.top() + i * rowHeight, rows.width(), rowHeight);
        QColor ink = text;
        if (i == chosen) {
            p.fillRect(row, QColor(48, 120, 208));
            ink = Qt::white;
        }
        trueTypeMark(p, row.topLeft() + QPoint(3, 3), ink);
        p.setPen(ink);
        p.setFont(pixelFont(fonts[i], 13));
        p.drawText(row.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, fonts[i]);
    }
    // Scroll bar.
    const QRect bar(r.right() - 16, r.top() + 1, 16, r.height() - 2);
    p.fillRect(bar, mix(back, text, 0.08));
    p.fillRect(QRect(bar.left() + 3, bar.top() + 18, 10, bar.height() / 4), mix(back, text, 0.35));
    p.restore();
}

void paintSettingsPanel(QPainter& p, const CoordIni& ini, const QString& fontName)
{
    // Only the place is used, as the panel has a fixed size of 263 by 113. After the translation
    // below, the coordinates in this function count from the panel's corner.
    const QPoint at = place(ini, skinformat::kSettingForFont).topLeft();
    const QColor back = backColour(ini, skinformat::kSettingForFont);
    const QColor text = textColour(ini, skinformat::kSettingForFont);
    p.save();
    p.translate(at);
    const QRect panel(0, 0, 263, 113);
    p.setClipRect(panel);
    p.fillRect(panel, back);
    sunken(p, panel, back);

    // Title strip: raised bevel with an outline, a lowered inner bevel, the font's name.
    const QRect strip(4, 5, 254, 28);
    p.setPen(Qt::black);
    p.drawRect(strip.adjusted(0, 0, -1, -1));
    raised(p, strip.adjusted(1, 1, -2, -2), back);
    sunken(p, strip.adjusted(3, 3, -4, -4), back);
    p.setPen(text);
    p.setFont(pixelFont(kUiFamily, 13, true));
    p.drawText(strip, Qt::AlignCenter, fontName);

    // Style check boxes; the first is ticked.
    struct Box { QRect r; const char* caption; int px; };
    // The order matters: the loop gives index 0 the tick and bold type, 1 italic, 2 underline and
    // 3 strikeout, to match the captions.
    const Box boxes[4] = {{{5, 39, 95, 14}, "Fonts BOLD", 11},
                          {{5, 55, 84, 16}, "Fonts Italic", 12},
                          {{5, 71, 102, 17}, "Fonts Underline", 11},
                          {{5, 89, 100, 16}, "Fonts Strikeout", 11}};
    for (int i = 0; i < 4; ++i) {
        const Box& b = boxes[i];
        // Centres the 13-pixel box in its row: a row at 71 that is 17 high puts it at 71 + 2 = 73.
        const QRect tick(b.r.left(), b.r.top() + (b.r.height() - 13) / 2, 13, 13);
        p.fillRect(tick, Qt::white);
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(120, 120, 124));
        p.drawRect(tick.adjusted(0, 0, -1, -1));
        if (i == 0) {
            // Smoothing is on for the slanted tick alone; left on, it could blur the straight
            // one-pixel lines that follow.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, 2));
            p.drawPolyline(QPolygonF({QPointF(tick.left() + 3, tick.top() + 6.5),
                                      QPointF(tick.left() + 5.5, tick.top() + 9.5),
                                      QPointF(tick.left() + 10, tick.top() + 3.5)}));
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        QFont f = pixelFont(kUiFamily, b.px, i == 0);
        f.setItalic(i == 1);
        f.setUnderline(i == 2);
        f.setStrikeOut(i == 3);
        p.setFont(f);
        p.setPen(text);
        p.drawText(b.r.adjusted(17, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(b.caption));
    }

    // "Font size" and the size box, coloured the other way round.
    p.setFont(pixelFont(kUiFamily, 11));
    p.drawText(QRect(167, 35, 60, 13), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Font size"));
    const QRect combo(131, 49, 125, 21);
    p.fillRect(combo, text);
    sunken(p, combo, text);
    p.setPen(back);
    p.drawText(combo.adjusted(5, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("12"));
    const QRect drop(combo.right() - 17, combo.top() + 2, 16, combo.height() - 4);
    p.fillRect(drop, QColor(226, 226, 228));
    raised(p, drop, QColor(226, 226, 228));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The centre is taken in floating point so that the arrow is not shifted by rounding: the drop
    // button at (238, 51), 16 by 17, has its centre at (246, 59.5).
    const QPointF c = QRectF(drop).center();
    p.drawPolygon(QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 2.5)}));
    p.setRenderHint(QPainter::Antialiasing, false);

    pushButton(p, QRect(131, 84, 82, 19), QStringLiteral("Reset to default"));
    pushButton(p, QRect(217, 84, 38, 19), QStringLiteral("Map"));
    p.restore();
}

void paintMemo(QPainter& p, const CoordIni& ini, const QString& fontName)
{
    const QRect r = place(ini, skinformat::kMemoText);
    const QColor back = backColour(ini, skinformat::kMemoText);
    const QColor text = textColour(ini, skinformat::kMemoText);
    p.save();
    p.setClipRect(r);
    p.fillRect(r, back);
    sunken(p, r, back);
    p.setPen(text);
    p.setFont(pixelFont(fontName, 14));
    // The sample is set in the chosen family itself; lines too long for the inset area wrap, and
    // what runs below the control is cut by the clip.
    p.drawText(r.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Glyphora\n\nABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n\n1234567890"));
    p.restore();
}

} // namespace skinmaker
