// Draws every period icon this application draws itself onto one sheet, to
// look at them side by side: icon_sheet OUT.png [SIZE]
#include "forecast/PeriodIconArt.h"
#include "forecast/PeriodIconPainter.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

// Running headless needs a display, so when QT_QPA_PLATFORM is unset the offscreen platform is
// forced before the application starts, while a value the user set is kept.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: icon_sheet OUT.png [SIZE]\n");
        return 2;
    }
    // SIZE is clamped to 16..512 pixels, so "1000" gives 512 and text that is not a number (atoi
    // gives 0) gives 16; without SIZE each icon is 86 pixels.
    const int size = argc > 2 ? std::clamp(atoi(argv[2]), 16, 512) : 86;
    const char* codes[] = {
        "skc",       "nskc",     "few",       "nfew",      "sct",     "nsct",     "bkn",      "nbkn",     "ovc",
        "novc",      "wind_sct", "nwind_bkn", "sn",        "ra_sn",   "raip",     "fzra",     "ra_fzra",  "fzra_sn",
        "ip",        "snip",     "minus_ra",  "ra",        "nra",     "shra",     "nshra",    "hi_shwrs", "hi_nshwrs",
        "tsra",      "ntsra",    "scttsra",   "nscttsra",  "hi_tsra", "hi_ntsra", "fc",       "tor",      "hur_warn",
        "hur_watch", "ts_warn",  "ts_watch",  "ts_nowarn", "hot",     "cold",     "blizzard", "fg",       "nfg",
        "du",        "fu",       "hz",        "shra40",    "nshra30", "tsra100",  "sct20"};
    QStringList addresses;
    for (const char* c : codes)
        addresses << QStringLiteral("https://forecast.weather.gov/newimages/medium/%1.png").arg(QLatin1String(c));
    addresses << QStringLiteral("https://forecast.weather.gov/DualImage.php?i=shra&j=bkn&ip=20")
              << QStringLiteral("https://forecast.weather.gov/DualImage.php?i=ntsra&j=nsn&ip=60&jp=30");
    // Each cell is the icon plus a 4-pixel margin on each side, with a 14-pixel label strip under
    // it.
    const int columns = 8, label = 14, cell = size + 8;
    // The division rounds up, so the 54 addresses over 8 columns give 7 rows and the last row is
    // partly empty.
    const int rows = int((addresses.size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * (cell + label), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        // An address the art lookup does not know leaves its cell blank, but the cell still gets
        // its label.
        const auto art = tw::PeriodIconArt::of(addresses.at(i));
        const QPoint at(int(i % columns) * cell + 4, int(i / columns) * (cell + label) + 4);
        if (art) p.drawImage(at, tw::drawPeriodIcon(*art, QSize(size, size)));
        p.setPen(Qt::black);
        // The label is the last path segment up to its first dot: "shra40.png" gives "shra40", and
        // "DualImage.php?i=..." gives "DualImage", shortened to "dual", so both dual icons read
        // "dual".
        p.drawText(QRect(at.x() - 4, at.y() + size, cell, label), Qt::AlignCenter,
                   addresses.at(i).section(u'/', -1).section(u'.', 0, 0).replace(QLatin1String("DualImage"), "dual"));
    }
    p.end();
    // The exit status is 1 when the sheet cannot be written.
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
