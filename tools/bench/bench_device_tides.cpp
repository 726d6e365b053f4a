// Tides computed here, with no network at all: eight days of hourly
// predictions from a station's harmonic constants, for a reference station
// and a subordinate one, 200 runs each: reading the station's constants,
// computing the 192 values, and both as the tide feed does them (median,
// p95 and max in ms); and what the first use costs once (opening the
// harmonics file and indexing its stations). Nothing is compared: the
// figures are absolute. Exits 1 when the feed's way takes 10 ms or more at
// the median.
#include "BenchUtil.h"
#include "platform/Settings.h"
#include "tides/DeviceTides.h"
#include "tides/HarmonicTides.h"
#include "tides/HarmonicsFile.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using bench::spread;

int main()
{
    const tw::Settings settings;
    tw::HarmonicsFile& file = tw::HarmonicsFile::at(settings.harmonicsFile);
    QElapsedTimer clock;
    clock.start();
    if (!file.available()) {
        std::fprintf(stderr, "no harmonics file at %s\n", qPrintable(settings.harmonicsFile));
        return 1;
    }
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("harmonics file opened and indexed (%lld NOAA tide stations): %.1f ms\n",
                static_cast<long long>(file.stationIds().size()), openMs);

    bool within = true;
    // A reference station, and the first subordinate one whose highs and
    // lows move differently.
    QList<QString> ids = file.stationIds();
    std::sort(ids.begin(), ids.end());
    QString subordinate;
    for (const QString& id : ids) {
        const auto s = file.station(id, 2026, 2026);
        if (s && s->subordinate && !s->simpleOffsets()) {
            subordinate = id;
            break;
        }
    }
    for (const QString& id : {QStringLiteral("9447130"), subordinate}) {
        std::vector<double> load, compute, whole;
        for (int i = 0; i < 200; ++i) {
            clock.restart();
            const auto s = file.station(id, 2025, 2027);
            load.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (!s) return 1;
            clock.restart();
            const auto doc = tw::harmonicPredictions(*s, QStringLiteral("20260101"), QStringLiteral("20260108"));
            compute.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (!doc) return 1;
            clock.restart();
            (void)tw::deviceTidePredictions(settings, id, QStringLiteral("20260101"), QStringLiteral("20260108"));
            whole.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        const auto s = file.station(id, 2025, 2027);
        std::printf("%s (%s, %lld constituents%s), 200 runs\n", qPrintable(id), qPrintable(s->name),
                    static_cast<long long>(s->constituents.size()),
                    s->subordinate ? (s->simpleOffsets() ? ", subordinate" : ", subordinate with high/low offsets")
                                   : "");
        std::printf("  read constants:         %s\n", spread(load, " ms", 3).constData());
        std::printf("  192 hourly values:      %s\n", spread(compute, " ms", 3).constData());
        std::printf("  both as the feed does:  %s\n", spread(whole, " ms", 3).constData());
        within = within && bench::median(whole) < 10.0;
    }
    return within ? 0 : 1;
}
