/*
 * Keeps the platform by reference; cancel() deletes the tide, observation and lightstation fetch
 * objects.
 */
#include "BuoyNew.h"

#include "platform/Platform.h"

namespace tw {

BuoyNew::BuoyNew(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

void BuoyNew::cancel()
{
    delete m_tideFetch;
    delete m_observationFetch;
    delete m_lightstationFetch;
}

} // namespace tw
