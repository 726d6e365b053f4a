/*
 * Maps a forecast icon address to drawable parts by reading the weather code out of its file name
 * or, for split icons, out of its query. The code is looked up in a table built once, and a
 * trailing or separate percentage is checked as 0 to 100. Any address whose code is unknown, whose
 * percentage is malformed, or that is not a png, jpg or gif image gives no result at all rather
 * than a partial one.
 */
#include "PeriodIconArt.h"

#include <QHash>
#include <QUrl>
#include <QUrlQuery>

namespace tw {

namespace {

using Sky = PeriodIconArt::Sky;

// A table entry: the sky picture, whether wind is drawn, and whether it is the night version. The
// chance is not part of the code and is added by `partOf`.
struct Code {
    Sky sky;
    bool windy = false;
    bool night = false;
};

// Every code the forecast names its icons by, day and night.
const QHash<QString, Code>& codes()
{
    // Built by the lambda on first use. A function-local static is initialised only once, even
    // across threads.
    static const QHash<QString, Code> table = [] {
        QHash<QString, Code> t;
        // Each weather gets a day code and a night code with the same sky and wind. Most night
        // codes prefix "n", but the "hi_" codes put it after the prefix, as in "hi_nshwrs".
        const auto pair = [&t](const QString& day, const QString& night, Sky sky, bool windy = false) {
            t.insert(day, {sky, windy, false});
            t.insert(night, {sky, windy, true});
        };
        pair("skc", "nskc", Sky::Clear);
        pair("few", "nfew", Sky::Few);
        pair("sct", "nsct", Sky::Scattered);
        pair("bkn", "nbkn", Sky::Broken);
        pair("ovc", "novc", Sky::Overcast);
        // The bare "wind" code draws the same clear windy sky as "wind_skc".
        pair("wind", "nwind", Sky::Clear, true);
        pair("wind_skc", "nwind_skc", Sky::Clear, true);
        pair("wind_few", "nwind_few", Sky::Few, true);
        pair("wind_sct", "nwind_sct", Sky::Scattered, true);
        pair("wind_bkn", "nwind_bkn", Sky::Broken, true);
        pair("wind_ovc", "nwind_ovc", Sky::Overcast, true);
        pair("sn", "nsn", Sky::Snow);
        // Three spellings, "ra_sn", "rasn" and "mix", all draw rain with snow.
        pair("ra_sn", "nra_sn", Sky::RainSnow);
        pair("rasn", "nrasn", Sky::RainSnow);
        pair("mix", "nmix", Sky::RainSnow);
        pair("raip", "nraip", Sky::RainSleet);
        pair("fzra", "nfzra", Sky::FreezingRain);
        pair("ra_fzra", "nra_fzra", Sky::RainFreezingRain);
        pair("fzra_sn", "nfzra_sn", Sky::FreezingRainSnow);
        pair("ip", "nip", Sky::Sleet);
        pair("snip", "nsnip", Sky::SnowSleet);
        pair("minus_ra", "nminus_ra", Sky::LightRain);
        pair("ra", "nra", Sky::Rain);
        pair("shra", "nshra", Sky::Showers);
        pair("hi_shwrs", "hi_nshwrs", Sky::IsolatedShowers);
        pair("tsra", "ntsra", Sky::Thunder);
        pair("scttsra", "nscttsra", Sky::ScatteredThunder);
        pair("hi_tsra", "hi_ntsra", Sky::IsolatedThunder);
        pair("fc", "nfc", Sky::FunnelCloud);
        pair("tor", "ntor", Sky::Tornado);
        pair("hur_warn", "nhur_warn", Sky::HurricaneWarning);
        pair("hur_watch", "nhur_watch", Sky::HurricaneWatch);
        pair("ts_warn", "nts_warn", Sky::StormWarning);
        pair("ts_watch", "nts_watch", Sky::StormWatch);
        pair("ts_nowarn", "nts_nowarn", Sky::TropicalStorm);
        pair("hot", "nhot", Sky::Hot);
        pair("cold", "ncold", Sky::Cold);
        pair("blizzard", "nblizzard", Sky::Blizzard);
        pair("fg", "nfg", Sky::Fog);
        pair("du", "ndu", Sky::Dust);
        pair("fu", "nfu", Sky::Smoke);
        pair("hz", "nhz", Sky::Haze);
        return t;
    }();
    return table;
}

// A chance of "0" to "100"; empty is none (-1); anything else is not ours.
std::optional<int> chanceOf(const QString& text)
{
    // An empty chance is valid and means none, which gives -1. Only up to three ASCII digits are
    // accepted, for example "30" gives 30 and "007" gives 7. "1000" is rejected by length.
    if (text.isEmpty()) return -1;
    if (text.size() > 3) return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    // Three digits can still exceed 100, as in "150", which is rejected.
    if (value > 100) return std::nullopt;
    return value;
}

std::optional<PeriodIconArt::Part> partOf(const QString& code, const QString& chance)
{
    const auto found = codes().constFind(code);
    const auto c = chanceOf(chance);
    // A part needs both a known code and a valid chance. If either fails, the whole icon fails.
    if (found == codes().constEnd() || !c) return std::nullopt;
    return PeriodIconArt::Part{found->sky, found->windy, found->night, *c};
}

} // namespace

std::optional<PeriodIconArt> PeriodIconArt::of(const QString& address)
{
    // Rejects an empty address and any address over 2048 characters before parsing. Strict mode
    // also rejects malformed URLs.
    if (address.isEmpty() || address.size() > 2048) return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    // Only the last path segment is read, so the host and the folders, such as "medium", have no
    // effect.
    const QString file = url.path().section(u'/', -1);
    if (file.compare(QLatin1String("DualImage.php"), Qt::CaseInsensitive) == 0) {
        const QUrlQuery query(url);
        // A missing query item reads as empty, which gives chance -1. For example
        // "?i=shra&j=bkn&ip=20" gives a left part of Showers at 20 and a right part of Broken with
        // no chance.
        const auto left = partOf(query.queryItemValue(QStringLiteral("i")), query.queryItemValue(QStringLiteral("ip")));
        const auto right =
            partOf(query.queryItemValue(QStringLiteral("j")), query.queryItemValue(QStringLiteral("jp")));
        if (!left || !right) return std::nullopt;
        return PeriodIconArt{{*left, *right}};
    }
    const qsizetype dot = file.lastIndexOf(u'.');
    // A file without an extension, or one whose name starts with the dot, has no code to read.
    if (dot <= 0) return std::nullopt;
    const QString extension = file.mid(dot + 1).toLower();
    if (extension != QLatin1String("png") && extension != QLatin1String("jpg") && extension != QLatin1String("gif"))
        return std::nullopt;
    QString name = file.left(dot);
    // Marine icons carry a prefix; the weather is the same.
    if (name.startsWith(QLatin1String("m_"))) name.remove(0, 2);
    // Splits off the trailing digits as the chance. "nshra30" gives code "nshra" and "30", which
    // is night Showers at 30. "hi_shwrs" has no digits, so its chance is -1.
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit()) --digits;
    const auto part = partOf(name.left(digits), name.mid(digits));
    if (!part) return std::nullopt;
    return PeriodIconArt{{*part}};
}

} // namespace tw
