#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tw {

// The period icons drawn here, from the weather code in the address the
// forecast gives ("…/newimages/medium/nshra30.png",
// "…/DualImage.php?i=shra&j=bkn&ip=20", "…/m_hi_shwrs.png"): a known code
// costs no request and stays sharp at any size (drawPeriodIcon).
struct PeriodIconArt {
    enum class Sky {
        Clear,
        Few,
        Scattered,
        Broken,
        Overcast,
        Snow,
        RainSnow,
        RainSleet,
        FreezingRain,
        RainFreezingRain,
        FreezingRainSnow,
        Sleet,
        SnowSleet,
        LightRain,
        Rain,
        Showers,
        IsolatedShowers,
        Thunder,
        ScatteredThunder,
        IsolatedThunder,
        FunnelCloud,
        Tornado,
        HurricaneWarning,
        HurricaneWatch,
        StormWarning,
        StormWatch,
        TropicalStorm,
        Hot,
        Cold,
        Blizzard,
        Fog,
        Dust,
        Smoke,
        Haze,
    };

    // One weather of the icon: a whole icon has one, a split icon two.
    struct Part {
        Sky sky = Sky::Clear;
        bool windy = false;
        bool night = false;
        int chance = -1; // percent; -1 when the address gives none
        friend bool operator==(const Part&, const Part&) = default;
    };

    QList<Part> parts;

    // The icon of an address, or none when its code is not one drawn here
    // (the service's own image is then fetched).
    [[nodiscard]] static std::optional<PeriodIconArt> of(const QString& address);
    static constexpr int kNaturalSize = 86;
};

} // namespace tw
