#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace tw {

// The predictions document as received: its entries when the body is a JSON
// object, an empty dictionary otherwise (not JSON, or JSON of another kind).
[[nodiscard]] QJsonObject decodeTidePredictions(const QByteArray& body);

struct TidePrediction {
    QString t;    // station-local "yyyy-MM-dd HH:mm", as received
    QString v;    // feet above MLLW, as received
    QString type; // "H" or "L" in a high/low answer, as received; empty in an hourly one
};
// The "predictions" list of a document; empty for an error document.
[[nodiscard]] QList<TidePrediction> predictionsOf(const QJsonObject& document);

// The window every caller asks for: today to now plus seven days (604800 s),
// both "yyyyMMdd" in a fixed offset of `offsetSeconds` east of UTC.
struct TideDateWindow {
    QString begin;
    QString end;
};
[[nodiscard]] TideDateWindow tideDateWindow(const QDateTime& now, int offsetSeconds);

} // namespace tw
