#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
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

} // namespace bench
