#pragma once

#include <QColor>
#include <QObject>

class QImage;

namespace tw {

class PaletteNotifier;

// The colours of what is painted in C++ (the map, the charts, the period
// icons). Each place keeps its day colour and says what the colour is for;
// at night the role gives red on black: no white, no blue, green and blue
// never above kNightGreenBlueLimit, red always the strongest channel.
struct Palette {
    enum class Role {
        Water,  // the sea: black
        Land,   // the land: dark red-brown
        Ground, // boxes behind text or marks: near black
        Ink,    // text and lines that must be read: red
        DimInk, // lines that only guide the eye (graticule, ticks): dim red
        Halo,   // outlines that set a mark off the ground: black
        Mark,   // pins, areas and chart data: red as bright as the day colour
    };
    static constexpr int kNightGreenBlueLimit = 0x20;

    bool night = false;

    // The day colour as it is by day, or the role's colour at night (with
    // the day colour's alpha).
    [[nodiscard]] QColor pick(const QColor& day, Role role) const;
    // Turns a picture red by its lightness, dimmed, keeping its alpha (night
    // only: by day the picture stays as it is).
    void tint(QImage& image) const;

    // The scheme the painted items follow; `notifier()` says when it changes.
    [[nodiscard]] static Palette current();
    static void setCurrent(bool night);
    static PaletteNotifier* notifier();
};

// Says when the current palette changed.
class PaletteNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void changed();
};

} // namespace tw
