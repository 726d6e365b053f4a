#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace tw {

// One place the marine-zone lookup can ask: a feature service and the
// numbers of its layers.
struct ZoneLookupService {
    QString url; // the MapServer, without a trailing slash
    int coastalLayer = 5;
    int offshoreLayer = 6;           // the coastal layer's number when one layer holds both
    QList<int> forecastLayers{8, 5}; // asked in turn for a zone with a zone forecast
    bool operator==(const ZoneLookupService&) const = default;
};

// A product of the maker, as the settings screen lists it.
struct OtherProduct {
    QString name;
    QString url; // an http or https address
    bool operator==(const OtherProduct&) const = default;
};

// Settings of one deployment: where the public services live, the backend
// identifiers, the links the screens open. Built-in defaults point at the
// real public services; a JSON file overrides any subset of keys.
struct Settings {
    // Public services (host names; requests are https://HOST/PATH?QUERY).
    QString pointForecastHost = QStringLiteral("forecast.weather.gov");
    QString forecastWebHost = QStringLiteral("forecast.weather.gov");
    // The marine-zone lookup, in the order tried: the first that answers is
    // asked first for the rest of the session.
    QList<ZoneLookupService> zoneLookupServices = {
        {QStringLiteral("https://mapservices.weather.noaa.gov/static/rest/services/nws_reference_maps/"
                        "nws_reference_map/MapServer"),
         5,
         5,
         {5}},
        {QStringLiteral("https://gis.weather.gov/arcgis/rest/services/NWS/nws_reference_map/MapServer"), 5, 6, {8, 5}},
    };
    // Of older settings files: when a file names it (and not the list
    // above), the lookup asks only this host, the old way.
    QString featureServiceHost = QStringLiteral("gis.weather.gov");
    // The Weather Service's data API: text products and alerts by zone.
    QString nwsApiHost = QStringLiteral("api.weather.gov");
    QString textProductHost = QStringLiteral("tgftp.nws.noaa.gov");
    QString ndbcHost = QStringLiteral("www.ndbc.noaa.gov");
    // Wave-model bulletins: URL templates with {station}, {date} (yyyyMMdd)
    // and {cycle} (two digits). The first source is the newest model cycle
    // that should be published by now, the second the cycle before it.
    QString waveModelFirstUrl = QStringLiteral(
        "https://nomads.ncep.noaa.gov/pub/data/nccf/com/gfs/prod/gfs.{date}/{cycle}/wave/station/bulls.t{cycle}z/"
        "gfswave.{station}.bull");
    QString waveModelSecondUrl = waveModelFirstUrl;
    // The tide service, in the order tried (requests are BASE + "datagetter?...").
    QStringList tidesBases = {QStringLiteral("https://api.tidesandcurrents.noaa.gov/api/prod/"),
                              QStringLiteral("https://tidesandcurrents.noaa.gov/api/")};
    // Of older settings files: as featureServiceHost, for the tide service.
    QString tidesHost = QStringLiteral("tidesandcurrents.noaa.gov");
    QString lightstationHost = QStringLiteral("weather.gc.ca");

    // Where tide predictions come from: "auto" (the tide service, then the
    // kept answer, then the device), "service" (never the device) or
    // "device" (always computed here, from the harmonics file).
    QString tideSource = QStringLiteral("auto");
    QString harmonicsFile = QStringLiteral("/usr/share/xtide/harmonics-dwf-20191229-free.tcd");

    // An optional raster tile layer over the base map: a URL template with
    // {z}, {x} and {y}; empty turns it off.
    QString mapTileUrl;

    // Rewrites https://HOST/PATH?QUERY to PREFIX/HOST/PATH?QUERY when set.
    QString servicePrefix;
    int httpTimeoutSeconds = 30;
    // Past a small burst, requests to one service host are spaced to this
    // many a second; 0 spaces nothing (an operator's own mirror).
    int requestsPerHostPerSecond = 1;

    // Backend.
    QString backend = QStringLiteral("embedded");
    QString backendApplicationId;
    QString backendClientKey;
    QString backendServerUrl;

    // Links and addresses.
    QString storePageUrl = QStringLiteral("https://tidewren.app/");
    QString reviewUrl = QStringLiteral("https://tidewren.app/review");
    QString privacyPolicyUrl = QStringLiteral("https://tidewren.app/privacy");
    QString noaaHomeUrl = QStringLiteral("https://www.noaa.gov/");
    QString supportAddress = QStringLiteral("support@tidewren.app");
    // The maker's other products of the settings screen; none by default,
    // and then the screen has no such section.
    QList<OtherProduct> otherProducts;
    // The eleven bare store links of earlier settings files: still accepted so
    // those files load, but not shown (a link without a name says nothing).
    QStringList storeLinks;
    QStringList staffUsers = {QStringLiteral("tidewren-staff-1"), QStringLiteral("tidewren-staff-2"),
                              QStringLiteral("tidewren-staff-3")};

    // The file that was loaded, empty for the built-in defaults.
    QString sourceFile;

    // Reads FILE over the defaults. On failure returns the message to show
    // ("FILE: key 'K': problem") and leaves *out untouched.
    [[nodiscard]] static std::optional<QString> loadFile(const QString& file, Settings* out);
    // The same for the file's bytes; `file` names it in the message.
    [[nodiscard]] static std::optional<QString> loadText(const QByteArray& text, const QString& file, Settings* out);

    // Why a service prefix cannot be used; nothing for an empty one or an
    // http(s) URL with a host.
    [[nodiscard]] static std::optional<QString> servicePrefixProblem(const QString& prefix);

    // Environment overrides (TIDEWREN_SERVICE_PREFIX) applied after the file.
    void applyEnvironment();

    // Maps a public service URL to the one actually requested.
    [[nodiscard]] QUrl rewrite(const QUrl& serviceUrl) const;

    // Every key with its current value, in file order (for docs and `--print-settings`).
    [[nodiscard]] QByteArray toJson() const;
};

} // namespace tw
