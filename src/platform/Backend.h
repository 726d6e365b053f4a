#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace tw {

// One record of the backend: field name to value. A geo point is a map
// {"__type": "GeoPoint", "latitude": N, "longitude": N}.
using Record = QVariantMap;

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;

    [[nodiscard]] QVariantMap toVariant() const;
    [[nodiscard]] static std::optional<GeoPoint> fromVariant(const QVariant& v);
    // Great-circle distance in statute miles.
    [[nodiscard]] static double milesBetween(const GeoPoint& a, const GeoPoint& b);
};

// The record classes the operator keeps in the store, in the order they are
// seeded: the only classes the application asks for.
[[nodiscard]] const QStringList& operatorClasses();

struct BackendQuery {
    QString className;
    QList<QPair<QString, QVariant>> equalTo; // all must hold
    struct Near {
        QString field;
        GeoPoint point;
        double withinMiles = 0;
    };
    std::optional<Near> near; // results nearest first
    int limit = defaultLimit;

    static constexpr int defaultLimit = 100;
    static constexpr int maximumLimit = 1000;
};

// The object-store backend: operator data, the device's installation record
// and the current (anonymous) user. Results arrive later on the main thread,
// never inside the call.
class Backend : public QObject {
    Q_OBJECT
public:
    using QueryCallback = std::function<void(const QList<Record>& records, const QString& error)>;
    using SaveCallback = std::function<void(bool ok, const QString& error)>;

    using QObject::QObject;

    [[nodiscard]] virtual QVariant installationValue(const QString& key) const = 0;
    virtual void setInstallationValue(const QString& key, const QVariant& value) = 0;
    virtual void saveInstallationInBackground(SaveCallback done = {}) = 0;
    // Queued and retried until it is stored; never lost.
    virtual void saveInstallationEventually() = 0;

    [[nodiscard]] virtual Record currentUser() const = 0;

    // `context` guards the callback: when it is gone, the result is dropped.
    virtual void query(const BackendQuery& q, QObject* context, QueryCallback done) = 0;
};

} // namespace tw
