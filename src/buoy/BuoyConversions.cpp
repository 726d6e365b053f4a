// The conversions of the observation record, apart from the record so that
// the parsers use them with Qt Core alone.
#include "BuoyConversions.h"

#include "util/Text.h"
#include "util/Time.h"

#include <algorithm>

namespace tw::buoyconv {

QString metersToFeet(const QString& meters)
{
    const float m = float(leadingNumber(meters));
    const float feet = float(double(m) * 3.28);
    return QString::asprintf("%0.2f", double(feet));
}

double waveHeightShown(double meters)
{
    return meters * 3.28084;
}

QDateTime utcDate(const QString& day, const QString& hour, const QString& month, const QString& year,
                  const QString& minute)
{
    return utcInstant(int(std::clamp<qint64>(leadingInteger(year), -9999, 99999)), leadingInteger(month),
                      leadingInteger(day), leadingInteger(hour), leadingInteger(minute));
}

} // namespace tw::buoyconv
