#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The value that a share `p` (0.95: 95 %) of the runs do not exceed, by
// nearest rank: with 20 runs or fewer the p95 is the maximum.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto rank = size_t(std::ceil(p * double(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

inline double worst(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// "median M, p95 P, max X" with `unit` after each and `digits` decimals.
inline QByteArray spread(const std::vector<double>& v, const char* unit, int digits = 0)
{
    auto n = [&](double x) { return QByteArray::number(x, 'f', digits) + unit; };
    return "median " + n(median(v)) + ", p95 " + n(percentile(v, 0.95)) + ", max " + n(worst(v));
}

// What the fixture server's log says it served.
struct Served {
    qint64 body = 0;
    qint64 headers = 0; // request line and headers, status line and headers
    int requests = 0;
};

inline Served served(const QJsonArray& log)
{
    Served s;
    for (const QJsonValue& e : log) {
        s.body += e[QLatin1String("bytesSent")].toInteger();
        s.headers += e[QLatin1String("headerBytes")].toInteger() + e[QLatin1String("requestBytes")].toInteger();
        s.requests += 1;
    }
    return s;
}

// Runs the event loop until `cond` holds or `maxMs` have passed.
inline bool waitFor(const std::function<bool()>& cond, int maxMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < maxMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return cond();
}

// The same routes, each answered `ms` later (a slow link's round trip).
inline QJsonArray withLatency(QJsonArray routes, int ms)
{
    for (qsizetype i = 0; i < routes.size(); ++i) {
        QJsonObject r = routes[i].toObject();
        r[QStringLiteral("latencyMs")] = ms;
        routes[i] = r;
    }
    return routes;
}

} // namespace bench
