/*
 * Renders a PeriodIconArt into an ARGB image using only QPainter vector shapes. drawPeriodIcon
 * first fixes the requested size. It then scales the painter so the whole image is a 100 × 100
 * unit square and splits that square into one equal vertical strip per Part. Each strip gets a sky
 * gradient, then a symbol scaled into its own 100-unit square, then an optional chance band along
 * the bottom. symbol picks helper shapes by the Part's sky and night flag. Every helper sets the
 * pen it draws with, so the order of calls decides only which shape covers which.
 */
#include "PeriodIconPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace tw {

namespace {

using Sky = PeriodIconArt::Sky;

// --- drawing, on a square of 100 units ---

const QColor kSun(0xFF, 0xC9, 0x2E);
const QColor kSunEdge(0xE8, 0x9A, 0x00);
const QColor kMoon(0xF4, 0xEF, 0xC8);
const QColor kCloud(0xF7, 0xF8, 0xFA);
const QColor kCloudEdge(0x9A, 0xA6, 0xB4);
const QColor kGreyCloud(0xB8, 0xC0, 0xCA);
const QColor kStormCloud(0x7C, 0x86, 0x94);
const QColor kDayRain(0x1E, 0x6F, 0xD9);
const QColor kRainAtNight(0x6F, 0xB5, 0xFF);
const QColor kIce(0x2B, 0xC4, 0xDE);
const QColor kBolt(0xFF, 0xD4, 0x00);
const QColor kBoltEdge(0xB3, 0x7A, 0x00);

// Eight rays, one every 45 degrees, run from 1.3r to 1.7r out from the centre; the disc of radius
// r is drawn over their inner ends. Pen widths scale with r, so the sun keeps its look at any
// size. With r = 20, the rays run from 26 to 34 units out.
void sun(QPainter& p, QPointF c, double r)
{
    p.setPen(QPen(kSun, r * 0.22, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(c + d * r * 1.3, c + d * r * 1.7);
    }
    p.setPen(QPen(kSunEdge, r * 0.1));
    p.setBrush(kSun);
    p.drawEllipse(c, r, r);
}

// A crescent made from the disc minus a smaller disc of radius 0.85r, shifted right by 0.5r and up
// by 0.35r. What remains is the left and lower rim. It has no outline.
void moon(QPainter& p, QPointF c, double r)
{
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    QPainterPath bite;
    bite.addEllipse(c + QPointF(r * 0.5, -r * 0.35), r * 0.85, r * 0.85);
    p.setPen(Qt::NoPen);
    p.setBrush(kMoon);
    p.drawPath(disc.subtracted(bite));
}

void sunOrMoon(QPainter& p, bool night, QPointF c, double r)
{
    if (night)
        moon(p, c, r);
    else
        sun(p, c, r);
}

// A cloud `w` wide whose flat base sits at `c.y() + w * 0.2`.
void cloud(QPainter& p, QPointF c, double w, const QColor& fill)
{
    // u is one hundredth of the width, so the shapes below are laid out on a 100-unit cloud. A
    // rounded bar spans c.x ± 50u and three bumps of different sizes sit on top of it. With w =
    // 80, the bar reaches 40 units to each side of c.
    const double u = w / 100;
    QPainterPath path;
    // Winding fill plus simplified() merge the overlapping bar and ellipses into one outline. The
    // pen then traces only the outer edge, not the seams between the pieces.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(c.x() - 50 * u, c.y() - 2 * u, 100 * u, 22 * u), 11 * u, 11 * u);
    path.addEllipse(QPointF(c.x() - 24 * u, c.y() + 2 * u), 20 * u, 18 * u);
    path.addEllipse(QPointF(c.x() + 4 * u, c.y() - 8 * u), 28 * u, 27 * u);
    path.addEllipse(QPointF(c.x() + 30 * u, c.y() + 4 * u), 18 * u, 16 * u);
    // The edge is the fill darkened. A fill lighter than 200 (kCloud) is darkened by 140, others
    // such as kGreyCloud by 125. The width never drops below one unit on small clouds.
    p.setPen(QPen(fill.darker(fill.lightness() > 200 ? 140 : 125), std::max(1.0, 2.2 * u)));
    p.setBrush(fill);
    p.drawPath(path.simplified());
}

// Each x starts a streak at `top` that leans left by 0.3 of its length. With length 16, the streak
// ends 4.8 units left of x and 16 units lower.
void drops(QPainter& p, const QList<double>& xs, double top, double length, const QColor& colour, double width = 4)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    for (const double x : xs) p.drawLine(QPointF(x, top), QPointF(x - length * 0.3, top + length));
}

void flakes(QPainter& p, const QList<QPointF>& at, double r)
{
    // Every flake gets its wide dark stroke in the first pass and its white stroke in the second.
    // Doing both per flake would let a later flake's dark stroke cover an earlier flake's white.
    for (int pass = 0; pass < 2; ++pass) {
        p.setPen(
            QPen(pass == 0 ? QColor(0x4A, 0x6A, 0x8C) : Qt::white, pass == 0 ? 4.2 : 2.2, Qt::SolidLine, Qt::RoundCap));
        for (const QPointF& c : at)
            for (int i = 0; i < 3; ++i) {
                const double a = i * std::numbers::pi / 3 + std::numbers::pi / 2;
                const QPointF d(std::cos(a) * r, std::sin(a) * r);
                p.drawLine(c - d, c + d);
            }
    }
}

void pellets(QPainter& p, const QList<QPointF>& at)
{
    p.setPen(QPen(QColor(0x4A, 0x6A, 0x8C), 1.6));
    p.setBrush(QColor(0xE8, 0xF6, 0xFF));
    // The radius is a fixed 3.6 units of the symbol square, unlike the flakes, which take r.
    for (const QPointF& c : at) p.drawEllipse(c, 3.6, 3.6);
}

void bolt(QPainter& p, QPointF top, double h)
{
    // u scales the seven-point zigzag so it hangs h tall from `top`. At h = 40 it is 21 units wide
    // (x from −10u to +11u). Miter joins keep its points sharp.
    const double u = h / 40;
    const QPolygonF shape({top, top + QPointF(-10 * u, 20 * u), top + QPointF(-2 * u, 20 * u),
                           top + QPointF(-7 * u, 40 * u), top + QPointF(11 * u, 14 * u), top + QPointF(3 * u, 14 * u),
                           top + QPointF(8 * u, 0)});
    p.setPen(QPen(kBoltEdge, 1.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(kBolt);
    p.drawPolygon(shape);
}

// Three wavy strokes, 9 units apart, start at `top`. The middle one starts at x 24 instead of 14.
// The end x goes 78, 80 and 62, because each line is shortened by 8 × i, so the lines look
// staggered.
void windLines(QPainter& p, double top)
{
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Without this, a brush left by an earlier shape would fill the area between each curve and
    // its chord.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const double y = top + i * 9;
        const double x0 = 14 + (i % 2) * 10;
        QPainterPath line(QPointF(x0, y));
        line.cubicTo(QPointF(x0 + 25, y - 5), QPointF(x0 + 45, y + 5), QPointF(x0 + 64 - i * 8, y - 2));
        p.drawPath(line);
    }
}

// `count` stripes 10 units apart are inset 10 and 18 units from each side in turn. The callers
// pass colours with alpha, so the sun or moon behind shows through.
void bands(QPainter& p, const QColor& colour, double top, int count)
{
    p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        const double inset = (i % 2) ? 18 : 10;
        p.drawLine(QPointF(inset, top + i * 10), QPointF(100 - inset, top + i * 10));
    }
}

// The white tube and bulb are outlined first. The colour then goes on as a bulb 3.5 units smaller,
// plus a column from y 36 down to 70 that overlaps the bulb (top at 63.5), so the two join without
// a gap.
void thermometer(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(QColor(0x44, 0x4C, 0x56), 2.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(43, 14, 14, 52), 7, 7);
    p.drawEllipse(QPointF(50, 72), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(50, 72), 8.5, 8.5);
    p.drawRect(QRectF(47, 36, 6, 34));
}

// One curved arm runs from the centre out to the upper right and back. A copy turned half round
// about (50, 50) is added to the same path, giving two arms. The eye is a ring of pen width 5 in
// `colour`, filled solid when `hurricane` is set and white otherwise.
void tropical(QPainter& p, const QColor& colour, bool hurricane)
{
    QPainterPath arms;
    arms.moveTo(50, 50);
    arms.cubicTo(QPointF(50, 30), QPointF(62, 18), QPointF(78, 16));
    arms.cubicTo(QPointF(62, 24), QPointF(62, 40), QPointF(62, 50));
    arms.closeSubpath();
    // The three steps together make a rotation about (50, 50), not about the origin.
    QTransform half;
    half.translate(50, 50);
    half.rotate(180);
    half.translate(-50, -50);
    arms.addPath(half.map(arms));
    p.setPen(QPen(colour.darker(140), 1.5));
    p.setBrush(colour);
    p.drawPath(arms);
    p.setPen(QPen(colour, 5));
    p.setBrush(hurricane ? QBrush(colour) : QBrush(Qt::white));
    p.drawEllipse(QPointF(50, 50), 13, 13);
}

// A storm cloud with a grey funnel under it. The tip reaches y 66 and is wider for a funnel cloud,
// and it reaches y 84 with a narrower tip for a tornado.
void funnel(QPainter& p, bool tornado)
{
    cloud(p, QPointF(50, 30), 80, kStormCloud);
    QPainterPath f;
    f.moveTo(32, 48);
    f.cubicTo(QPointF(42, 56), QPointF(46, 62), tornado ? QPointF(52, 84) : QPointF(50, 66));
    f.cubicTo(tornado ? QPointF(56, 70) : QPointF(53, 62), QPointF(62, 56), QPointF(70, 48));
    f.closeSubpath();
    p.setPen(QPen(QColor(0x4A, 0x52, 0x5C), 1.5));
    p.setBrush(QColor(0x8E, 0x97, 0xA3));
    p.drawPath(f);
}

// The picture of one weather on its 100-unit square.
void symbol(QPainter& p, const PeriodIconArt::Part& part)
{
    const bool n = part.night;
    // Drops stay visible on a night sky.
    const QColor rain = n ? kRainAtNight : kDayRain;
    // Where a case has a sun or moon, that comes first so the cloud drawn next covers part of it.
    // Drops, flakes and pellets come last, below the cloud.
    switch (part.sky) {
    case Sky::Clear:
        // Stars only on a clear night, drawn before the moon so the moon lies over any they touch.
        if (n) {
            p.setPen(Qt::NoPen);
            p.setBrush(kMoon);
            for (const QPointF s : {QPointF(24, 26), QPointF(76, 70), QPointF(70, 22)}) p.drawEllipse(s, 1.8, 1.8);
        }
        // A windy clear sky raises the sun or moon from y 50 to 40, making room for the wind lines
        // that start at y 70.
        sunOrMoon(p, n, QPointF(50, part.windy ? 40 : 50), 20);
        break;
    case Sky::Few:
        sunOrMoon(p, n, QPointF(42, 40), 19);
        cloud(p, QPointF(64, 64), 46, kCloud);
        break;
    case Sky::Scattered:
        sunOrMoon(p, n, QPointF(38, 36), 18);
        cloud(p, QPointF(58, 60), 64, kCloud);
        break;
    case Sky::Broken:
        sunOrMoon(p, n, QPointF(32, 30), 15);
        cloud(p, QPointF(54, 56), 80, kCloud);
        break;
    case Sky::Overcast:
        cloud(p, QPointF(40, 40), 64, kGreyCloud);
        cloud(p, QPointF(58, 58), 76, kCloud.darker(104));
        break;
    case Sky::Snow:
        cloud(p, QPointF(50, 34), 80, kCloud);
        flakes(p, {QPointF(30, 68), QPointF(52, 78), QPointF(72, 66), QPointF(40, 90), QPointF(64, 90)}, 6);
        break;
    case Sky::Blizzard:
        cloud(p, QPointF(50, 30), 80, kGreyCloud);
        flakes(p, {QPointF(28, 62), QPointF(50, 66), QPointF(72, 60)}, 5);
        windLines(p, 76);
        break;
    case Sky::RainSnow:
        cloud(p, QPointF(50, 34), 80, kGreyCloud);
        drops(p, {34, 62}, 64, 16, rain);
        flakes(p, {QPointF(48, 74), QPointF(74, 82)}, 6);
        break;
    case Sky::RainSleet:
        cloud(p, QPointF(50, 34), 80, kGreyCloud);
        drops(p, {34, 62}, 64, 16, rain);
        pellets(p, {QPointF(48, 74), QPointF(76, 80), QPointF(30, 88)});
        break;
    case Sky::FreezingRain:
        cloud(p, QPointF(50, 34), 80, kGreyCloud);
        drops(p, {32, 50, 68}, 62, 16, kIce);
        p.setPen(QPen(kIce.darker(130), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 88), QPointF(80, 88));
        break;
    case Sky::RainFreezingRain:
        cloud(p, QPointF(50, 34), 80, kGreyCloud);
        drops(p, {32, 64}, 62, 16, rain);
        drops(p, {48, 80}, 66, 16, kIce);
        p.setPen(QPen(kIce.darker(130), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 90), QPointF(80, 90));
        break;
    case Sky::FreezingRainSnow:
        cloud(p, QPointF(50, 34), 80, kGreyCloud);
        drops(p, {34, 62}, 62, 16, kIce);
        flakes(p, {QPointF(48, 76), QPointF(76, 84)}, 6);
        break;
    case Sky::Sleet:
        cloud(p, QPointF(50, 34), 80, kGreyCloud);
        pellets(p, {QPointF(30, 66), QPointF(52, 72), QPointF(72, 64), QPointF(40, 86), QPointF(64, 88)});
        break;
    case Sky::SnowSleet:
        cloud(p, QPointF(50, 34), 80, kGreyCloud);
        flakes(p, {QPointF(30, 68), QPointF(66, 80)}, 6);
        pellets(p, {QPointF(50, 70), QPointF(76, 64), QPointF(40, 88)});
        break;
    case Sky::LightRain:
        cloud(p, QPointF(50, 36), 80, kCloud);
        drops(p, {38, 58, 78}, 68, 10, rain, 3);
        break;
    case Sky::Rain:
        cloud(p, QPointF(50, 32), 84, kGreyCloud);
        drops(p, {26, 42, 58, 74}, 60, 18, rain);
        drops(p, {36, 52, 68}, 80, 12, rain);
        break;
    case Sky::Showers:
        sunOrMoon(p, n, QPointF(30, 26), 13);
        cloud(p, QPointF(54, 40), 74, kCloud);
        drops(p, {38, 56, 74}, 66, 18, rain);
        break;
    case Sky::IsolatedShowers:
        sunOrMoon(p, n, QPointF(38, 34), 17);
        cloud(p, QPointF(62, 54), 54, kCloud);
        drops(p, {56, 72}, 76, 14, rain);
        break;
    case Sky::Thunder:
        cloud(p, QPointF(50, 32), 84, kStormCloud);
        bolt(p, QPointF(52, 52), 40);
        drops(p, {28, 76}, 62, 16, rain);
        break;
    case Sky::ScatteredThunder:
        sunOrMoon(p, n, QPointF(30, 26), 13);
        cloud(p, QPointF(54, 40), 74, kStormCloud);
        bolt(p, QPointF(56, 58), 36);
        drops(p, {36, 78}, 66, 14, rain);
        break;
    case Sky::IsolatedThunder:
        sunOrMoon(p, n, QPointF(36, 32), 17);
        cloud(p, QPointF(62, 52), 56, kStormCloud);
        bolt(p, QPointF(64, 66), 28);
        break;
    case Sky::FunnelCloud:
        funnel(p, false);
        break;
    case Sky::Tornado:
        funnel(p, true);
        break;
    case Sky::HurricaneWarning:
        tropical(p, QColor(0xD3, 0x1F, 0x1F), true);
        break;
    case Sky::HurricaneWatch:
        tropical(p, QColor(0xF0, 0x7C, 0x00), true);
        break;
    case Sky::StormWarning:
        tropical(p, QColor(0xD3, 0x1F, 0x1F), false);
        break;
    case Sky::StormWatch:
        tropical(p, QColor(0xF0, 0x7C, 0x00), false);
        break;
    case Sky::TropicalStorm:
        tropical(p, QColor(0x5B, 0x6B, 0x80), false);
        break;
    case Sky::Hot:
        // Hot adds a sun only by day; at night the thermometer stands alone.
        if (!n) sun(p, QPointF(74, 24), 11);
        thermometer(p, QColor(0xE0, 0x2A, 0x1B));
        break;
    case Sky::Cold:
        thermometer(p, QColor(0x1E, 0x6F, 0xD9));
        flakes(p, {QPointF(78, 28)}, 8);
        break;
    case Sky::Fog:
        sunOrMoon(p, n, QPointF(50, 34), 16);
        bands(p, QColor(0xE4, 0xE8, 0xEC, 235), 46, 5);
        break;
    case Sky::Dust:
        sunOrMoon(p, n, QPointF(50, 34), 16);
        bands(p, QColor(0xC2, 0x9A, 0x5B, 225), 50, 4);
        break;
    case Sky::Smoke:
        sunOrMoon(p, n, QPointF(50, 34), 16);
        bands(p, QColor(0x77, 0x77, 0x77, 215), 50, 4);
        break;
    case Sky::Haze:
        sunOrMoon(p, n, QPointF(50, 38), 18);
        bands(p, QColor(0xF1, 0xE3, 0xB5, 200), 56, 3);
        break;
    }
    // Wind lines go last, over whatever the case drew. A windy Blizzard therefore gets this set at
    // 70 as well as its own at 76.
    if (part.windy) windLines(p, 70);
}

// The skies whose day background is grey instead of blue. Night skies never reach this check,
// since background tests night first.
bool stormy(Sky sky)
{
    switch (sky) {
    case Sky::Overcast:
    case Sky::Rain:
    case Sky::Thunder:
    case Sky::FunnelCloud:
    case Sky::Tornado:
    case Sky::HurricaneWarning:
    case Sky::StormWarning:
    case Sky::Blizzard:
        return true;
    default:
        return false;
    }
}

void background(QPainter& p, const PeriodIconArt::Part& part, const QRectF& area)
{
    // The gradient runs from the top to the bottom of the part's own strip, not of the whole
    // image.
    QLinearGradient g(area.topLeft(), area.bottomLeft());
    if (part.night) {
        g.setColorAt(0, QColor(0x10, 0x1C, 0x3A));
        g.setColorAt(1, QColor(0x2F, 0x44, 0x70));
    } else if (stormy(part.sky)) {
        g.setColorAt(0, QColor(0x8F, 0xA3, 0xB8));
        g.setColorAt(1, QColor(0xC6, 0xD2, 0xDD));
    } else {
        g.setColorAt(0, QColor(0x4F, 0x9B, 0xE0));
        g.setColorAt(1, QColor(0xB8, 0xDC, 0xF7));
    }
    p.fillRect(area, g);
}

// A negative chance draws nothing. Otherwise a translucent white band is drawn with the percentage
// in bold at 78% of the band height, never below 1. With the 20-unit band from drawPeriodIcon, the
// size is int(15.6) = 15 units.
void chanceLabel(QPainter& p, int chance, const QRectF& band)
{
    if (chance < 0) return;
    p.fillRect(band, QColor(255, 255, 255, 215));
    QFont font = p.font();
    font.setPixelSize(std::max(1, int(band.height() * 0.78)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x10, 0x2A, 0x4C));
    p.drawText(band, Qt::AlignCenter, QStringLiteral("%1%").arg(chance));
}

} // namespace

QImage drawPeriodIcon(const PeriodIconArt& icon, QSize size)
{
    // A missing side copies the other, so 0 × 48 becomes 48 × 48. If both sides are missing, the
    // square kNaturalSize is used. The next step caps each side at 1024.
    if (size.width() <= 0 && size.height() > 0) size.setWidth(size.height());
    if (size.height() <= 0 && size.width() > 0) size.setHeight(size.width());
    if (!size.isValid() || size.isEmpty()) size = QSize(PeriodIconArt::kNaturalSize, PeriodIconArt::kNaturalSize);
    size = size.boundedTo(QSize(1024, 1024));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // With no parts the result is a transparent image of that size, and no painter is made.
    if (icon.parts.isEmpty()) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on, every drawing is in 100 × 100 units whatever the pixel size. A size that is
    // not square stretches the picture.
    p.scale(size.width() / 100.0, size.height() / 100.0);

    const bool split = icon.parts.size() > 1;
    // Parts share the width equally: with two parts, each strip is 50 units wide.
    const double partWidth = 100.0 / double(icon.parts.size());
    for (qsizetype i = 0; i < icon.parts.size(); ++i) {
        const PeriodIconArt::Part& part = icon.parts.at(i);
        const QRectF area(i * partWidth, 0, partWidth, 100);
        // save/restore keeps one strip's clip, translation and scale from reaching the next strip
        // or its label.
        p.save();
        p.setClipRect(area);
        background(p, part, area);
        // The picture keeps its shape: a split icon shows each weather
        // smaller, whole, over its half.
        const bool labelled = part.chance >= 0;
        // A single part fills the square, or 80 units when its label takes the bottom 20. Split
        // parts use 98% of their strip width, so with two parts side = 49, centred at y 40 above a
        // label or at 50 without one.
        const double side = split ? partWidth * 0.98 : (labelled ? 80.0 : 100.0);
        const QPointF centre(area.center().x(), split ? (labelled ? 40.0 : 50.0) : side / 2);
        // Translating and then scaling maps symbol's own 0..100 coordinates onto the side × side
        // square at that centre.
        p.translate(centre.x() - side / 2, centre.y() - side / 2);
        p.scale(side / 100, side / 100);
        symbol(p, part);
        p.restore();
        // Drawn after restore, in whole-image units, so the band spans the strip's full width at y
        // 80 to 100.
        chanceLabel(p, part.chance, QRectF(area.left(), 80, area.width(), 20));
    }
    if (split) {
        p.setPen(QPen(Qt::white, 1.5));
        // The divider is fixed at x 50, the boundary when there are two strips.
        p.drawLine(QPointF(50, 0), QPointF(50, 100));
    }
    return image;
}

} // namespace tw
