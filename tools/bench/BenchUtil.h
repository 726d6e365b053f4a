#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
