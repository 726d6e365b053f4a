/*
 * Loads deployment settings from a JSON file by checking each key against a table of named fields,
 * each with a type tag, a getter and a setter. Rules that span several keys are applied
 * afterwards, and only then is the result committed. loadText works on a copy of the caller's
 * Settings, so a file that fails anywhere leaves it untouched, while keys missing from the file
 * keep their earlier values. toJson walks the same table to write every field out. rewrite sends
 * service URLs through an optional prefix host, which the environment may also set.
 */
#include "Settings.h"

#include "util/Numbers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <algorithm>
#include <functional>
#include <map>

namespace tw {

namespace {

// One row of the settings table: the JSON type tag that checkType tests, plus accessors that read
// the field out of a Settings or write an already checked value into it.
struct Field {
    const char* type; // "string", "integer", "rate" (0–100), "stringList", "urlList", "productList", "zoneServiceList"
    std::function<QJsonValue(const Settings&)> get;
    std::function<void(Settings&, const QJsonValue&)> set;
};

// Expands to a table row keyed by the member's own name, read and written as a JSON string.
#define TW_STRING(name)                                                                                                \
    {                                                                                                                  \
#name, Field                                                                                                   \
        {                                                                                                              \
            "string", [](const Settings& s) { return QJsonValue(s.name); },                                            \
                [](Settings& s, const QJsonValue& v) { s.name = v.toString(); }                                        \
        }                                                                                                              \
    }

// A function-local static built once on first use and shared by loading and writing, so a field
// added here is both accepted in files and written by toJson.
const std::vector<std::pair<QString, Field>>& fields()
{
    static const std::vector<std::pair<QString, Field>> all = {
        TW_STRING(pointForecastHost),
        TW_STRING(forecastWebHost),
        {"zoneLookupServices", Field{"zoneServiceList",
                                     [](const Settings& s) {
                                         // Each service is written as an object with the same four
                                         // keys that the setter and checkZoneServices read.
                                         QJsonArray all;
                                         for (const ZoneLookupService& z : s.zoneLookupServices) {
                                             QJsonArray forecast;
                                             for (int l : z.forecastLayers) forecast.append(l);
                                             all.append(QJsonObject{{"url", z.url},
                                                                    {"coastalLayer", z.coastalLayer},
                                                                    {"offshoreLayer", z.offshoreLayer},
                                                                    {"forecastLayers", forecast}});
                                         }
                                         return QJsonValue(all);
                                     },
                                     [](Settings& s, const QJsonValue& v) {
                                         s.zoneLookupServices.clear();
                                         for (const QJsonValue& e : v.toArray()) {
                                             ZoneLookupService z;
                                             z.url = e[QLatin1String("url")].toString();
                                             while (z.url.endsWith(QLatin1Char('/'))) z.url.chop(1);
                                             z.coastalLayer = e[QLatin1String("coastalLayer")].toInt();
                                             z.offshoreLayer = e[QLatin1String("offshoreLayer")].toInt();
                                             z.forecastLayers.clear();
                                             for (const QJsonValue& l : e[QLatin1String("forecastLayers")].toArray())
                                                 z.forecastLayers.append(l.toInt());
                                             s.zoneLookupServices.append(z);
                                         }
                                     }}},
        TW_STRING(featureServiceHost),
        TW_STRING(nwsApiHost),
        TW_STRING(textProductHost),
        TW_STRING(ndbcHost),
        TW_STRING(waveModelFirstUrl),
        TW_STRING(waveModelSecondUrl),
        {"tidesBases",
         Field{"urlList", [](const Settings& s) { return QJsonValue(QJsonArray::fromStringList(s.tidesBases)); },
               [](Settings& s, const QJsonValue& v) { s.tidesBases = v.toVariant().toStringList(); }}},
        TW_STRING(tidesHost),
        TW_STRING(lightstationHost),
        TW_STRING(tideSource),
        TW_STRING(harmonicsFile),
        TW_STRING(mapTileUrl),
        TW_STRING(servicePrefix),
        {"httpTimeoutSeconds", Field{"integer", [](const Settings& s) { return QJsonValue(s.httpTimeoutSeconds); },
                                     [](Settings& s, const QJsonValue& v) { s.httpTimeoutSeconds = v.toInt(); }}},
        {"requestsPerHostPerSecond",
         Field{"rate", [](const Settings& s) { return QJsonValue(s.requestsPerHostPerSecond); },
               [](Settings& s, const QJsonValue& v) { s.requestsPerHostPerSecond = v.toInt(); }}},
        TW_STRING(backend),
        TW_STRING(backendApplicationId),
        TW_STRING(backendClientKey),
        TW_STRING(backendServerUrl),
        TW_STRING(storePageUrl),
        TW_STRING(reviewUrl),
        TW_STRING(privacyPolicyUrl),
        TW_STRING(noaaHomeUrl),
        TW_STRING(supportAddress),
        {"otherProducts",
         Field{
             "productList",
             [](const Settings& s) {
                 QJsonArray all;
                 for (const OtherProduct& p : s.otherProducts)
                     all.append(QJsonObject{{"name", p.name}, {"url", p.url}});
                 return QJsonValue(all);
             },
             [](Settings& s, const QJsonValue& v) {
                 // Replaces the list; an empty array, which checkProducts accepts, clears it.
                 s.otherProducts.clear();
                 for (const QJsonValue& e : v.toArray())
                     s.otherProducts.append({e[QLatin1String("name")].toString(), e[QLatin1String("url")].toString()});
             }}},
        {"storeLinks",
         Field{"stringList", [](const Settings& s) { return QJsonValue(QJsonArray::fromStringList(s.storeLinks)); },
               [](Settings& s, const QJsonValue& v) { s.storeLinks = v.toVariant().toStringList(); }}},
        {"staffUsers",
         Field{"stringList", [](const Settings& s) { return QJsonValue(QJsonArray::fromStringList(s.staffUsers)); },
               [](Settings& s, const QJsonValue& v) { s.staffUsers = v.toVariant().toStringList(); }}},
    };
    return all;
}
#undef TW_STRING

bool isHttpUrl(const QString& s)
{
    const QUrl u(s, QUrl::StrictMode);
    return u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https")) &&
           !u.host().isEmpty();
}

// A layer number of a feature service.
bool isLayer(const QJsonValue& v)
{
    // Only JSON numbers are considered, so a string such as "5" fails before any range check, and
    // values above 999 fail.
    const auto n = v.isDouble() ? exactInteger(v.toDouble()) : std::nullopt;
    return n && *n >= 0 && *n <= 999;
}

// A list of {"url", "coastalLayer", "offshoreLayer", "forecastLayers"} objects.
std::optional<QString> checkZoneServices(const QJsonValue& v)
{
    const QString shape =
        QStringLiteral("must be a list of {\"url\", \"coastalLayer\", \"offshoreLayer\", \"forecastLayers\"} objects");
    // An empty list is refused, not only a value that is not an array.
    if (!v.isArray() || v.toArray().isEmpty()) return shape;
    const QJsonArray all = v.toArray();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Entries are counted from 1 in messages, so a problem in the first entry reads 'entry 1:
        // ...'.
        const QString at = QStringLiteral("entry %1: ").arg(i + 1);
        if (!all[i].isObject()) return at + shape;
        const QJsonObject o = all[i].toObject();
        // Any key outside the four named ones fails the entry, so a misspelt key is reported
        // rather than ignored.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!QStringList{"url", "coastalLayer", "offshoreLayer", "forecastLayers"}.contains(it.key()))
                return at + QStringLiteral("unknown field '%1'").arg(it.key());
        // A missing url reads as an empty string and fails here.
        if (!isHttpUrl(o.value(QLatin1String("url")).toString()))
            return at + QStringLiteral("\"url\" must be an http or https URL");
        if (!isLayer(o.value(QLatin1String("coastalLayer"))) || !isLayer(o.value(QLatin1String("offshoreLayer"))))
            return at + QStringLiteral("\"coastalLayer\" and \"offshoreLayer\" must be layer numbers");
        const QJsonArray forecast = o.value(QLatin1String("forecastLayers")).toArray();
        // A missing forecastLayers reads as an empty array and fails the same way an empty list
        // does.
        if (forecast.isEmpty() || !std::all_of(forecast.begin(), forecast.end(), isLayer))
            return at + QStringLiteral("\"forecastLayers\" must be a list of layer numbers");
    }
    return std::nullopt;
}

// A list of {"name", "url"} objects: a name to show and a web address.
std::optional<QString> checkProducts(const QJsonValue& v)
{
    // Unlike the zone services, an empty product list passes.
    if (!v.isArray()) return QStringLiteral("must be a list of {\"name\", \"url\"} objects");
    const QJsonArray all = v.toArray();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString at = QStringLiteral("entry %1: ").arg(i + 1);
        if (!all[i].isObject()) return at + QStringLiteral("must be an object with \"name\" and \"url\"");
        const QJsonObject o = all[i].toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != QLatin1String("name") && it.key() != QLatin1String("url"))
                return at + QStringLiteral("unknown field '%1'").arg(it.key());
        const QString name = o.value(QLatin1String("name")).toString();
        // Control and format characters, such as a newline or a zero-width joiner, make the name
        // fail even when the rest of it is text.
        const bool plain = std::none_of(name.begin(), name.end(), [](QChar c) {
            return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        });
        // A name of only spaces fails, as does any value that is not a string.
        if (!o.value(QLatin1String("name")).isString() || name.trimmed().isEmpty() || !plain)
            return at + QStringLiteral("\"name\" must be one line of plain text, not empty");
        if (!o.value(QLatin1String("url")).isString() || !isHttpUrl(o.value(QLatin1String("url")).toString()))
            return at + QStringLiteral("\"url\" must be an http or https URL");
    }
    return std::nullopt;
}

std::optional<QString> checkType(const char* type, const QJsonValue& v)
{
    // The tag is compared as text; a tag not listed here lets any value through.
    const QString t = QString::fromLatin1(type);
    if (t == QLatin1String("string")) {
        // Only JSON strings pass, so a number or null given for a string key fails.
        if (!v.isString()) return QStringLiteral("must be a string");
    } else if (t == QLatin1String("integer")) {
        const auto n = v.isDouble() ? exactInteger(v.toDouble()) : std::nullopt;
        if (!n) return QStringLiteral("must be a whole number");
        // Only httpTimeoutSeconds uses this tag, so timeouts run from 1 second to an hour.
        if (*n < 1 || *n > 3600) return QStringLiteral("must be between 1 and 3600");
    } else if (t == QLatin1String("rate")) {
        const auto n = v.isDouble() ? exactInteger(v.toDouble()) : std::nullopt;
        if (!n) return QStringLiteral("must be a whole number");
        // Zero is allowed; only requestsPerHostPerSecond uses this tag.
        if (*n < 0 || *n > 100) return QStringLiteral("must be between 0 and 100");
    } else if (t == QLatin1String("stringList")) {
        if (!v.isArray()) return QStringLiteral("must be a list of strings");
        for (const QJsonValue& e : v.toArray())
            if (!e.isString()) return QStringLiteral("must be a list of strings");
    } else if (t == QLatin1String("urlList")) {
        // toArray on a non-array gives an empty array, so the isArray test carries the type check.
        const QJsonArray all = v.toArray();
        if (!v.isArray() || all.isEmpty() ||
            !std::all_of(all.begin(), all.end(), [](const QJsonValue& e) { return isHttpUrl(e.toString()); }))
            return QStringLiteral("must be a list of http or https URLs, not empty");
    } else if (t == QLatin1String("productList")) {
        return checkProducts(v);
    } else if (t == QLatin1String("zoneServiceList")) {
        return checkZoneServices(v);
    }
    return std::nullopt;
}

} // namespace

// A file that cannot be opened is reported with its name and the device's error text, and out is
// left as it was.
std::optional<QString> Settings::loadFile(const QString& file, Settings* out)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("%1: cannot be read: %2").arg(file, f.errorString());
    return loadText(f.readAll(), file, out);
}

std::optional<QString> Settings::loadText(const QByteArray& text, const QString& file, Settings* out)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    // The offset is the position in the raw text that QJsonParseError reports.
    if (err.error != QJsonParseError::NoError)
        return QStringLiteral("%1: not valid JSON at offset %2: %3").arg(file).arg(err.offset).arg(err.errorString());
    // A top-level array or scalar is refused.
    if (!doc.isObject()) return QStringLiteral("%1: the top level must be a JSON object").arg(file);

    // Starts from the caller's values so keys the file omits keep them; out is written only at the
    // end, once every check has passed.
    Settings s = *out;
    const QJsonObject obj = doc.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const auto& all = fields();
        // Keys are matched by exact name, and the first unknown or mistyped key stops the load
        // before any later key is looked at.
        auto field = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.first == it.key(); });
        if (field == all.end()) return QStringLiteral("%1: key '%2': unknown setting").arg(file, it.key());
        if (auto problem = checkType(field->second.type, it.value()))
            return QStringLiteral("%1: key '%2': %3").arg(file, it.key(), *problem);
        field->second.set(s, it.value());
    }
    // An older file's single host: asked the old way, and only there.
    if (obj.contains(QLatin1String("tidesHost")) && !obj.contains(QLatin1String("tidesBases")))
        s.tidesBases = {QStringLiteral("https://%1/api/").arg(s.tidesHost)};
    // A file that names featureServiceHost but no zoneLookupServices gets a single zone service on
    // that host, built from fixed layer numbers.
    if (obj.contains(QLatin1String("featureServiceHost")) && !obj.contains(QLatin1String("zoneLookupServices")))
        s.zoneLookupServices = {{QStringLiteral("https://%1/arcgis/rest/services/NWS/nws_reference_map/MapServer")
                                     .arg(s.featureServiceHost),
                                 5,
                                 6,
                                 {8, 5}}};
    for (QString& base : s.tidesBases)
        if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    // The prefix is checked on the merged result: it may be empty, which turns rewriting off, or a
    // full http or https URL.
    if (auto problem = servicePrefixProblem(s.servicePrefix))
        return QStringLiteral("%1: key 'servicePrefix': %2").arg(file, *problem);
    for (const auto& [key, value] :
         {std::pair{"waveModelFirstUrl", s.waveModelFirstUrl}, std::pair{"waveModelSecondUrl", s.waveModelSecondUrl},
          std::pair{"mapTileUrl", s.mapTileUrl}}) {
        // An empty mapTileUrl is allowed, but empty wave-model URLs go on to fail the check below.
        if (value.isEmpty() && QLatin1String(key) == QLatin1String("mapTileUrl")) continue;
        QString sample = value;
        sample.replace(QLatin1String("{station}"), QLatin1String("45007"))
            .replace(QLatin1String("{date}"), QLatin1String("20240517"))
            .replace(QLatin1String("{cycle}"), QLatin1String("06"))
            .replace(QLatin1String("{z}"), QLatin1String("1"))
            .replace(QLatin1String("{x}"), QLatin1String("1"))
            .replace(QLatin1String("{y}"), QLatin1String("1"));
        if (!isHttpUrl(sample))
            return QStringLiteral("%1: key '%2': must be an http or https URL template").arg(file, QLatin1String(key));
    }
    // Checked on the merged result, so a value the file leaves out still has to be one of the
    // three.
    if (s.tideSource != QLatin1String("auto") && s.tideSource != QLatin1String("service") &&
        s.tideSource != QLatin1String("device"))
        return QStringLiteral("%1: key 'tideSource': \"auto\", \"service\" or \"device\"").arg(file);
    // Only the parse backend needs a server URL and both keys; embedded needs none, and any other
    // name fails.
    if (s.backend == QLatin1String("parse")) {
        if (!isHttpUrl(s.backendServerUrl))
            return QStringLiteral("%1: key 'backendServerUrl': must be an http or https URL").arg(file);
        if (s.backendApplicationId.isEmpty() || s.backendClientKey.isEmpty())
            return QStringLiteral("%1: keys 'backendApplicationId' and 'backendClientKey' are needed").arg(file);
    } else if (s.backend != QLatin1String("embedded")) {
        return QStringLiteral("%1: key 'backend': \"embedded\" or \"parse\"").arg(file);
    }
    // sourceFile is recorded only when the whole file was accepted.
    s.sourceFile = file;
    *out = s;
    return std::nullopt;
}

std::optional<QString> Settings::servicePrefixProblem(const QString& prefix)
{
    // An empty prefix means no rewriting, so it passes.
    if (prefix.isEmpty() || isHttpUrl(prefix)) return std::nullopt;
    return QStringLiteral("must be an http or https URL");
}

void Settings::applyEnvironment()
{
    const auto env = QProcessEnvironment::systemEnvironment();
    // The variable overrides any value from a file; when it is set but empty, rewriting is turned
    // off.
    if (env.contains(QStringLiteral("TIDEWREN_SERVICE_PREFIX")))
        servicePrefix = env.value(QStringLiteral("TIDEWREN_SERVICE_PREFIX"));
}

QUrl Settings::rewrite(const QUrl& serviceUrl) const
{
    if (servicePrefix.isEmpty()) return serviceUrl;
    QString prefix = servicePrefix;
    while (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
    // Keep the path and query exactly as encoded: only the scheme and host move.
    const QByteArray encoded = serviceUrl.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QByteArray host = serviceUrl.host(QUrl::FullyEncoded).toUtf8();
    if (serviceUrl.port() != -1) host += ':' + QByteArray::number(serviceUrl.port());
    return QUrl::fromEncoded(prefix.toUtf8() + '/' + host + encoded, QUrl::StrictMode);
}

QByteArray Settings::toJson() const
{
    QJsonObject obj;
    // Every field in the table is written, whatever its value.
    for (const auto& [key, field] : fields()) obj.insert(key, field.get(*this));
    return QJsonDocument(obj).toJson(QJsonDocument::Indented);
}

} // namespace tw
