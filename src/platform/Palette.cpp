/*
 * Keeps the night flag for the whole process in an atomic, and maps day colours and pictures to
 * the red night scheme. setCurrent() emits the shared notifier's changed signal only when the flag
 * really flips, and current() takes a snapshot of the flag.
 */
#include "Palette.h"

#include <QImage>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace tw {

namespace {

std::atomic<bool> g_night{false};

double lightness(const QColor& c)
{
    // The weights add up to 1, so black gives 0 and white gives 1.
    return (0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF());
}

} // namespace

QColor Palette::pick(const QColor& day, Role role) const
{
    if (!night) return day;
    QColor c;
    switch (role) {
    case Role::Water:
        c = QColor(0x00, 0x00, 0x00);
        break;
    case Role::Land:
        c = QColor(0x34, 0x08, 0x00);
        break;
    case Role::Ground:
        c = QColor(0x14, 0x00, 0x00);
        break;
    case Role::Ink:
        c = QColor(0xE0, 0x1A, 0x10);
        break;
    case Role::DimInk:
        c = QColor(0x78, 0x08, 0x04);
        break;
    case Role::Halo:
        c = QColor(0x00, 0x00, 0x00);
        break;
    case Role::Mark: {
        // Bright day colours stay bright: yellow pins stand out from red ones.
        const double v = lightness(day);
        // Red runs from 0x60 to 0xFF and green from 0 to 0x20 as lightness rises; a mid grey of
        // 0.5 gives red 176 and green 16.
        c = QColor(int(std::lround(0x60 + v * 0x9F)), int(std::lround(v * 0x20)), 0);
        break;
    }
    }
    c.setAlpha(day.alpha());
    return c;
}

void Palette::tint(QImage& image) const
{
    if (!night || image.isNull()) return;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const double v = (0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p)) / 255.0;
            // Red spans only 0x20 to 0xB0 here, so even white becomes a dim red.
            line[x] = qRgba(int(std::lround(0x20 + v * 0x90)), 0, 0, qAlpha(p));
        }
    }
}

Palette Palette::current()
{
    return Palette{g_night.load()};
}

void Palette::setCurrent(bool night)
{
    if (g_night.exchange(night) != night) emit notifier()->changed();
}

PaletteNotifier* Palette::notifier()
{
    // Made on the first call and never deleted, so every caller connects to the same object.
    static auto* n = new PaletteNotifier;
    return n;
}

} // namespace tw
