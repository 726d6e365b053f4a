// The period icons: those the forecast names by a known weather code are
// drawn here and cost no request; any other is the service's image, fetched
// once and kept for good, across a restart too.
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "forecast/ForecastPoint.h"
#include "forecast/PeriodIconArt.h"
#include "forecast/PeriodIconPainter.h"
#include "forecast/PeriodIconProvider.h"
#include "forecast/PeriodIcons.h"
#include "forecast/PeriodList.h"
#include "platform/HttpClient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

using Art = tw::PeriodIconArt;
using Sky = tw::PeriodIconArt::Sky;
// Lets std::optional<PeriodIconArt> serve as a QTest data column, as codesOfAddresses_data uses
// it.
Q_DECLARE_METATYPE(std::optional<tw::PeriodIconArt>)

namespace {

// An icon address whose code is not in the art table, so the provider must fetch it; the route
// below serves a real picture for it.
const QString kUnknown = QStringLiteral("http://forecast.weather.gov/newimages/medium/zz_new_weather.png");

// Routes the unknown address to an existing fixture picture, with the fixture server's validators
// option set to "both".
QJsonArray unknownIconRoute()
{
    return {QJsonObject{{"host", "forecast.weather.gov"},
                        {"path", "/newimages/medium/zz_new_weather.png"},
                        {"file", "forecast.weather.gov/images/wtf/medium/m_few.png"},
                        {"validators", "both"}}};
}

// Counts distinct pixel values on every second row and column of area, bottom and right edges
// included. For example, a 4x4 area samples 2x2 = 4 pixels, which is enough to compare how many
// shades two images use.
int distinctColours(const QImage& image, const QRect& area)
{
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// Takes night and chance before windy, while Part's fields run sky, windy, night, chance. A chance
// of -1 is how these rows write "no chance".
Art::Part part(Sky sky, bool night, int chance, bool windy = false)
{
    return Art::Part{sky, windy, night, chance};
}

} // namespace

class TestPeriodIcons : public QObject {
    Q_OBJECT
    FixtureServer m_server;

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    // Maps icon addresses to the art they parse to. Examples include an n prefix or an n inside
    // the code for night, a trailing chance from 0 to 100, a marine m_ prefix, and the two-part
    // DualImage form with i/j codes and ip/jp chances. Every other form gives none.
    void codesOfAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<Art>>("expected");
        const auto one = [](Art::Part p) { return std::optional<Art>(Art{{p}}); };
        const std::optional<Art> none;
        QTest::newRow("night showers, 30 %")
            << "http://forecast.weather.gov/newimages/medium/nshra30.png" << one(part(Sky::Showers, true, 30));
        QTest::newRow("few clouds, no chance")
            << "http://forecast.weather.gov/newimages/medium/few.png" << one(part(Sky::Few, false, -1));
        QTest::newRow("marine prefix") << "http://forecast.weather.gov/images/wtf/medium/m_hi_shwrs.png"
                                       << one(part(Sky::IsolatedShowers, false, -1));
        QTest::newRow("night inside the code") << "https://forecast.weather.gov/newimages/medium/hi_nshwrs40.png"
                                               << one(part(Sky::IsolatedShowers, true, 40));
        QTest::newRow("windy night") << "http://forecast.weather.gov/newimages/medium/nwind_sct.png"
                                     << one(part(Sky::Scattered, true, -1, true));
        QTest::newRow("a hundred per cent")
            << "http://forecast.weather.gov/newimages/medium/tsra100.png" << one(part(Sky::Thunder, false, 100));
        QTest::newRow("split") << "http://forecast.weather.gov/DualImage.php?i=shra&j=bkn&ip=20"
                               << std::optional<Art>(
                                      Art{{part(Sky::Showers, false, 20), part(Sky::Broken, false, -1)}});
        QTest::newRow("split, both chances")
            << "http://forecast.weather.gov/DualImage.php?i=nra&j=nsn&ip=60&jp=40"
            << std::optional<Art>(Art{{part(Sky::Rain, true, 60), part(Sky::Snow, true, 40)}});
        // Anything else is the service's own picture, fetched.
        QTest::newRow("unknown code") << kUnknown << none;
        // 101 is out of range and 0030 has too many digits, so both fall back to the fetched
        // picture instead of being clamped or trimmed.
        QTest::newRow("chance over 100") << "http://forecast.weather.gov/newimages/medium/shra101.png" << none;
        QTest::newRow("too many digits") << "http://forecast.weather.gov/newimages/medium/shra0030.png" << none;
        QTest::newRow("split, one half unknown") << "http://forecast.weather.gov/DualImage.php?i=shra&j=zz" << none;
        QTest::newRow("split, no second half") << "http://forecast.weather.gov/DualImage.php?i=shra" << none;
        QTest::newRow("split, chance not a number")
            << "http://forecast.weather.gov/DualImage.php?i=shra&j=bkn&ip=2x" << none;
        QTest::newRow("not an image") << "http://forecast.weather.gov/newimages/medium/shra.html" << none;
        QTest::newRow("a bare code") << "shra" << none;
        QTest::newRow("only digits") << "http://forecast.weather.gov/newimages/medium/30.png" << none;
        QTest::newRow("only an extension") << "http://forecast.weather.gov/newimages/medium/.png" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("ends at the path") << "http://forecast.weather.gov/" << none;
    }
    void codesOfAddresses()
    {
        QFETCH(QString, address);
        QFETCH(std::optional<Art>, expected);
        // Art is compared by its parts only, and only when both sides have a value.
        const auto art = Art::of(address);
        QCOMPARE(art.has_value(), expected.has_value());
        if (art) QVERIFY(art->parts == expected->parts);
    }

    void drawnAtTheSizeAsked()
    {
        const Art art{{part(Sky::Thunder, false, 60)}};
        // Size rule: an invalid or empty request becomes a square of its height if the height is
        // positive, and 86x86 otherwise; any other size is capped at 1024. So (0,112) gives
        // 112x112, QSize() gives 86x86, and 9000x9000 gives 1024x1024.
        for (const QSize& asked : {QSize(86, 86), QSize(344, 344), QSize(0, 112), QSize(), QSize(9000, 9000)}) {
            const QImage image = tw::drawPeriodIcon(art, asked);
            const QSize expected = !asked.isValid() || asked.isEmpty()
                                       ? (asked.height() > 0 ? QSize(asked.height(), asked.height()) : QSize(86, 86))
                                       : asked.boundedTo(QSize(1024, 1024));
            QCOMPARE(image.size(), expected);
        }
        // Drawn large, not enlarged: the big one has many more shades of
        // edges than the small one scaled up would have on the same area.
        const QImage small = tw::drawPeriodIcon(art, QSize(43, 43)).scaled(344, 344);
        const QImage large = tw::drawPeriodIcon(art, QSize(344, 344));
        QVERIFY(distinctColours(large, large.rect()) > distinctColours(small, small.rect()));
    }

    // Twelve weathers, each needing more than 8 sampled colours, and all pairwise different.
    void picturesTellWeathersApart()
    {
        // Every weather draws, and no two of the common ones look the same.
        QList<QImage> seen;
        for (Sky sky : {Sky::Clear, Sky::Few, Sky::Scattered, Sky::Broken, Sky::Overcast, Sky::Rain, Sky::Showers,
                        Sky::Thunder, Sky::Snow, Sky::Fog, Sky::HurricaneWarning, Sky::Blizzard}) {
            const QImage image = tw::drawPeriodIcon(Art{{part(sky, false, -1)}}, QSize(86, 86));
            QVERIFY2(distinctColours(image, image.rect()) > 8, "a picture, not a plain square");
            for (const QImage& other : std::as_const(seen)) QVERIFY(image != other);
            seen.append(image);
        }
        // Day and night differ; a chance shows as a label at the foot.
        const Art day{{part(Sky::Showers, false, -1)}};
        const Art night{{part(Sky::Showers, true, -1)}};
        // A default size gives 86x86 by the rule above, so the foot rectangle below is the bottom
        // 16 rows of the icon.
        QVERIFY(tw::drawPeriodIcon(day, {}) != tw::drawPeriodIcon(night, {}));
        const QImage plain = tw::drawPeriodIcon(Art{{part(Sky::Showers, false, -1)}}, {});
        const QImage chance = tw::drawPeriodIcon(Art{{part(Sky::Showers, false, 40)}}, {});
        const QImage chance70 = tw::drawPeriodIcon(Art{{part(Sky::Showers, false, 70)}}, {});
        const QRect foot(0, 70, 86, 16);
        QVERIFY(plain.copy(foot) != chance.copy(foot));
        QVERIFY(chance.copy(foot) != chance70.copy(foot));
        // A split icon shows each weather on its own half.
        const QImage split = tw::drawPeriodIcon(Art{{part(Sky::Thunder, false, -1), part(Sky::Clear, false, -1)}}, {});
        QVERIFY(split.copy(0, 0, 43, 86) != split.copy(43, 0, 43, 86));
    }

    void providerDrawsKnownAndDecodesFetched()
    {
        TestPlatform p;
        tw::PeriodIcons icons(*p);
        tw::PeriodIconProvider provider(icons);
        QSize size;
        const QString known = tw::PeriodIcons::imageSource("http://forecast.weather.gov/newimages/medium/nsct.png");
        const QImage image =
            provider.requestImage(known.mid(QStringLiteral("image://periodicons/").size()), &size, QSize(112, 112));
        QCOMPARE(size, QSize(112, 112));
        QCOMPARE(image.size(), QSize(112, 112));
        // Not fetched yet: nothing, rather than a wrong picture.
        const QImage missing = provider.requestImage(QUrl::toPercentEncoding(kUnknown), &size, QSize(56, 56));
        QVERIFY(missing.isNull());
    }

    // Three period rows covering a plain code with a chance, a marine code and a split code. Every
    // row's icon must be a drawn image source, and no request may go out.
    void knownCodesCostNoRequest()
    {
        TestPlatform p(m_server.prefix());
        p->http().clearLog();
        tw::PeriodIcons icons(*p);
        tw::ForecastPoint station(*p);
        station.weatherTimeArray = {"Today", "Tonight", "Sunday"};
        station.weatherText = {"Showers.", "Clear.", "Storms."};
        station.iconLinks = {"http://forecast.weather.gov/newimages/medium/shra40.png",
                             "http://forecast.weather.gov/images/wtf/medium/m_nskc.png",
                             "http://forecast.weather.gov/DualImage.php?i=tsra&j=bkn&ip=60"};
        tw::PeriodList list(*p, icons);
        list.setStation(&station);
        const QVariantList rows = list.rows();
        for (const QVariant& row : rows)
            QVERIFY(row.toMap().value("icon").toString().startsWith("image://periodicons/"));
        // Gives any queued request time to start before the log is read.
        QTest::qWait(50);
        QCOMPARE(p->http().log().size(), 0);
    }

    // icons lives in its own scope, so the first PeriodIcons is gone before the restart is
    // checked. After that, the server has seen exactly one request.
    void anUnknownCodeIsFetchedOnceForGood()
    {
        QVERIFY(m_server.setRoutes(unknownIconRoute()));
        m_server.clearLog();
        TestPlatform p(m_server.prefix());
        {
            tw::PeriodIcons icons(*p);
            icons.request(kUnknown);
            // Loading straight after the request; QTRY then waits until the fetch makes it Ready.
            QCOMPARE(icons.state(kUnknown), tw::PeriodIcons::State::Loading);
            QTRY_COMPARE(icons.state(kUnknown), tw::PeriodIcons::State::Ready);
            QVERIFY(!QImage::fromData(icons.bytes(kUnknown)).isNull());
        }
        QCOMPARE(m_server.log().size(), 1);
        // A restart on the same data: the kept picture, with no request at
        // all (not even a question whether it changed).
        tw::PlatformOptions options;
        // A new platform on the same data directory is what makes the kept picture visible after
        // the restart.
        options.dataDir = p.dir.path();
        options.servicePrefix = m_server.prefix();
        QString error;
        const auto restarted = tw::Platform::create(options, new tw::RecordingOpeners, &error);
        QVERIFY(restarted);
        tw::PeriodIcons icons(*restarted);
        icons.request(kUnknown);
        QTRY_COMPARE(icons.state(kUnknown), tw::PeriodIcons::State::Ready);
        QVERIFY(!QImage::fromData(icons.bytes(kUnknown)).isNull());
        // The server count stays at one, and the new platform's client records nothing, so not
        // even a conditional request was made.
        QCOMPARE(m_server.log().size(), 1);
        QVERIFY(restarted->http().log().isEmpty());
    }
};

QTEST_MAIN(TestPeriodIcons)
#include "tst_period_icons.moc"
