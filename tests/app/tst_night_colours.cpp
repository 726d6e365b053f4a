// Night colours: the stored choice and the desktop's preference decide the
// scheme, and at night everything painted in C++ (the map, the charts, the
// period icons) is red on black: no channel but red above a low level.
#include "TestPlatform.h"
#include "charts/Chart.h"
#include "charts/ChartPainter.h"
#include "forecast/PeriodIconArt.h"
#include "forecast/PeriodIconPainter.h"
#include "forecast/PeriodIconProvider.h"
#include "forecast/PeriodIcons.h"
#include "map/MapItem.h"
#include "map/PinViewProvider.h"
#include "platform/ColourScheme.h"
#include "platform/Palette.h"
#include "platform/Platform.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace tw;

namespace {

constexpr int kLimit = Palette::kNightGreenBlueLimit;

// Red on black: green and blue low, red the strongest (black passes).
bool nightColour(QColor c)
{
    return c.green() <= kLimit && c.blue() <= kLimit && c.red() >= c.green() && c.red() >= c.blue();
}

// The first pixel of an image that is not a night colour, as text; empty when none.
QString firstDayPixel(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            if (c.alpha() > 0 && !nightColour(c))
                return QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(c.name(QColor::HexArgb));
        }
    return {};
}

// Every pin image of the map, each with a callout and its arrow.
class AllPins : public QObject, public PinViewProvider {
public:
    CustomAnnotationView viewForAnnotation(const CustomAnnotation& a) override
    {
        return CustomAnnotationView{a.type, true, QStringLiteral("rightArrow"), true, 1.0, 0};
    }
};

Chart sampleChart()
{
    Chart c;
    c.x = {0, 23};
    c.y = {0, 6};
    for (int i = 0; i < 24; ++i) c.points.append(QPointF(i, 1 + 3.0 * i / 23));
    c.areaFill = {50, 255, 200, 0.5};
    c.symbol = {6, {135, 206, 255, 1}, ChartColor{0, 0, 255, 1}, ChartColor{255, 255, 255, 1}};
    c.marker = {10, {255, 255, 0, 1}, std::nullopt, std::nullopt};
    c.markerRecords = {5};
    c.xAxis.title = QStringLiteral("Hour");
    c.yAxis.title = QStringLiteral("Feet");
    c.xAxis.majorTicks = {0, 6, 12, 18};
    c.xAxis.labels = {{0, QStringLiteral("12 AM")}, {12, QStringLiteral("12 PM")}};
    c.yAxis.majorTicks = {0, 2, 4, 6};
    c.title = QStringLiteral("3 PM 4.2 ft");
    return c;
}

} // namespace

class TestNightColours : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Palette::setCurrent(false); }

    // The stored choice, the session's choice and the desktop decide.
    void theChoiceDecidesTheScheme_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("desktopDark");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("night");
        QTest::newRow("nothing stored, light desktop") << QVariant() << QString() << false << "auto" << false;
        QTest::newRow("nothing stored, dark desktop") << QVariant() << QString() << true << "auto" << true;
        QTest::newRow("day on a dark desktop") << QVariant("day") << QString() << true << "day" << false;
        QTest::newRow("night on a light desktop") << QVariant("night") << QString() << false << "night" << true;
        QTest::newRow("auto stored") << QVariant("auto") << QString() << true << "auto" << true;
        QTest::newRow("an unknown word") << QVariant("dusk") << QString() << true << "auto" << true;
        QTest::newRow("not a text") << QVariant(3) << QString() << false << "auto" << false;
        QTest::newRow("--night over day") << QVariant("day") << "night" << false << "night" << true;
    }
    void theChoiceDecidesTheScheme()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, session);
        QFETCH(bool, desktopDark);
        QFETCH(QString, choice);
        QFETCH(bool, night);
        TestPlatform p;
        if (stored.isValid()) p->defaults().setVariant(keys::kColourScheme, stored);
        ColourScheme scheme(p->defaults());
        scheme.setDesktopDark(desktopDark);
        scheme.setSessionChoice(session);
        QCOMPARE(scheme.choice(), choice);
        QCOMPARE(scheme.night(), night);
    }

    // A choice is stored (and says so); a session's choice and a bad word are not.
    void choosingStoresAndTells()
    {
        TestPlatform p;
        ColourScheme& scheme = p->colourScheme();
        QSignalSpy changed(&scheme, &ColourScheme::changed);
        QVERIFY(!scheme.night());
        scheme.setChoice(QStringLiteral("night"));
        QVERIFY(scheme.night());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(p->defaults().stringValue(keys::kColourScheme), QStringLiteral("night"));
        scheme.setChoice(QStringLiteral("night"));
        QCOMPARE(changed.count(), 1); // no change, no signal
        scheme.setChoice(QStringLiteral("bright"));
        QCOMPARE(p->defaults().stringValue(keys::kColourScheme), QStringLiteral("night"));
        scheme.setSessionChoice(QStringLiteral("day"));
        QVERIFY(!scheme.night());
        QCOMPARE(p->defaults().stringValue(keys::kColourScheme), QStringLiteral("night"));
        scheme.setChoice(QStringLiteral("auto"));
        QCOMPARE(scheme.choice(), QStringLiteral("auto")); // a stored choice ends the session's
        QVERIFY(!scheme.night());
        scheme.setDesktopDark(true);
        QVERIFY(scheme.night());
        QCOMPARE(changed.count(), 4);
        // Read again from the stored file.
        ColourScheme again(p->defaults());
        QCOMPARE(again.choice(), QStringLiteral("auto"));
    }

    // Every role at night, over day colours of every kind, is red on black;
    // by day every colour is the day's own.
    void everyRoleIsRedAtNight()
    {
        using R = Palette::Role;
        const QList<QColor> days = {Qt::white,
                                    Qt::black,
                                    QColor(0, 122, 255),
                                    QColor(250, 204, 21),
                                    QColor(22, 163, 74),
                                    QColor(170, 211, 223),
                                    QColor(255, 255, 255, 90),
                                    QColor(50, 255, 200, 128),
                                    QColor(0, 0, 255)};
        for (R role : {R::Water, R::Land, R::Ground, R::Ink, R::DimInk, R::Halo, R::Mark})
            for (const QColor& day : days) {
                const QColor n = Palette{true}.pick(day, role);
                QVERIFY2(nightColour(n), qPrintable(day.name() + QStringLiteral(" -> ") + n.name()));
                QCOMPARE(n.alpha(), day.alpha());
                QCOMPARE(Palette{false}.pick(day, role), day);
            }
        // The pins keep apart by brightness: a yellow pin is brighter than a red one.
        QVERIFY(Palette{true}.pick(QColor(250, 204, 21), R::Mark).red() >
                Palette{true}.pick(QColor(220, 38, 38), R::Mark).red() + 40);
        // Text reaches 4.5:1 on black.
        QVERIFY(Palette{true}.pick(Qt::black, R::Ink).red() >= 0xE0);
    }

    // The whole map at night: water, land, an overlay, pins of every kind
    // with a callout, the user's position, the scale bar, the graticule and
    // the zoom limit's notice.
    void theMapIsRedOnBlackAtNight()
    {
        Palette::setCurrent(true);
        MapModel model;
        MapItem item;
        AllPins pins;
        item.setSize(QSizeF(390, 600));
        item.setModelObject(&model);
        item.setPinViews(&pins);
        item.setGraticule(true);
        // Narragansett Bay at the closest zoom: land, water and the notice.
        model.setRegion({GeoPoint{41.5, -71.35}, 10000, 10000}, false);
        MapPolygon area;
        area.points = {{41.45, -71.4}, {41.55, -71.4}, {41.55, -71.3}, {41.45, -71.3}};
        area.style = PolygonStyle{0x8032ffc8u, 0xff0000ffu, 2};
        model.addOverlay(area);
        const QStringList kinds = {QStringLiteral("yellowButton"), QStringLiteral("redButton"),
                                   QStringLiteral("blueButton"), QStringLiteral("greenButton"), QString()};
        for (int i = 0; i < kinds.size(); ++i)
            model.addAnnotation(CustomAnnotation{GeoPoint{41.46 + 0.02 * i, -71.36}, kinds[i], QStringLiteral("pin"),
                                                 QStringLiteral("Station %1").arg(i)});
        model.setUserLocation(GeoPoint{41.52, -71.32});
        QImage image(390, 600, QImage::Format_ARGB32_Premultiplied);
        const auto draw = [&] {
            QPainter painter(&image);
            item.paint(&painter);
        };
        draw();
        item.handleTap(model.pointForCoordinate(GeoPoint{41.46, -71.36}));
        QVERIFY(item.selectedAnnotation() >= 0); // the callout shows
        for (int i = 0; i < 200 && (i == 0 || item.baseBusy()); ++i) {
            draw();
            QTest::qWait(20);
        }
        draw();
        QCOMPARE(firstDayPixel(image), QString());
        // Land and water stay apart.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
        QVERIFY(colours.contains(qRgb(0, 0, 0)));
        QVERIFY(colours.contains(Palette{true}.pick(QColor(242, 239, 233), Palette::Role::Land).rgb()));

        // By day the same map has its day colours again.
        Palette::setCurrent(false);
        draw();
        for (int i = 0; i < 200 && item.baseBusy(); ++i) {
            QTest::qWait(20);
            draw();
        }
        QVERIFY(!firstDayPixel(image).isEmpty());
    }

    void theChartsAreRedOnBlackAtNight()
    {
        QImage image(360, 240, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        paintChart(p, sampleChart(), image.size(), Palette{true});
        p.end();
        QCOMPARE(firstDayPixel(image), QString());
        // Something was drawn: the axis, the labels and the data are there.
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) lit += qRed(image.pixel(x, y)) > 0x60;
        QVERIFY2(lit > 500, qPrintable(QString::number(lit)));
        // And by day the chart has its day colours.
        QImage day(360, 240, QImage::Format_ARGB32);
        day.fill(Qt::black);
        QPainter d(&day);
        paintChart(d, sampleChart(), day.size());
        d.end();
        QVERIFY(!firstDayPixel(day).isEmpty());
    }

    // The weather pictures are tinted red at night, by their image id.
    void thePeriodIconsAreTintedAtNight_data()
    {
        QTest::addColumn<QString>("address");
        for (const char* a : {"https://forecast.weather.gov/newimages/medium/nshra30.png",
                              "https://forecast.weather.gov/newimages/medium/skc.png",
                              "https://forecast.weather.gov/DualImage.php?i=shra&j=bkn&ip=20",
                              "https://forecast.weather.gov/newimages/medium/tsra.png"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }
    void thePeriodIconsAreTintedAtNight()
    {
        QFETCH(QString, address);
        TestPlatform p;
        PeriodIcons icons(*p);
        PeriodIconProvider provider(icons);
        const QString id = PeriodIcons::imageSource(address).mid(QStringLiteral("image://periodicons/").size());
        QSize size;
        const QImage day = provider.requestImage(id, &size, QSize(56, 56));
        QVERIFY(!day.isNull());
        QVERIFY(!firstDayPixel(day).isEmpty());
        const QImage night =
            provider.requestImage(id + QLatin1String(PeriodIconProvider::kNightSuffix), &size, QSize(56, 56));
        QCOMPARE(night.size(), day.size());
        QCOMPARE(firstDayPixel(night), QString());
    }

    // The views take every colour from the theme: no colour literal in a
    // view (a comparison with a view model's word, e.g. === "red", is not one).
    void theViewsHoldNoColours()
    {
        const QRegularExpression hex(QStringLiteral("\"#[0-9A-Fa-f]{3,8}\""));
        const QRegularExpression function(QStringLiteral("Qt\\.(rgba|hsla|hsva|rgb|hsl|hsv|tint)\\s*\\("));
        const QRegularExpression literal(QStringLiteral("(===|!==|==|!=)?\\s*\"([A-Za-z]+)\""));
        QStringList found;
        int files = 0;
        QDirIterator it(QStringLiteral(TIDEWREN_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("/Theme.qml"))) continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString line = lines[i].section(QStringLiteral("//"), 0, 0);
                bool colour = line.contains(hex) || line.contains(function);
                for (auto m = literal.globalMatch(line); m.hasNext();) {
                    const auto hit = m.next();
                    const QString word = hit.captured(2);
                    if (hit.captured(1).isEmpty() && word != QLatin1String("transparent") &&
                        QColor::isValidColorName(word))
                        colour = true;
                }
                if (colour) found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(lines[i].trimmed());
            }
        }
        QVERIFY(files > 20);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestNightColours)
#include "tst_night_colours.moc"
