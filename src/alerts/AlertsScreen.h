#pragma once

#include "AlertWatch.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>

namespace tw {

class Platform;

// The alerts screen: the alerts in force for the watched waters, strongest
// first, each opening to its description and instruction; the watched
// waters with a switch each. The bell on both screens' bars opens it and
// shows the count.
class AlertsScreen : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
    // Each {"id", "event", "severity", "level", "zones", "times", "headline",
    // "description", "instruction"}; "level" is "warning", "watch",
    // "advisory" or "statement" (the colour), "severity" the service's word.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The alert opened (-1: the list).
    Q_PROPERTY(int opened READ opened NOTIFY openedChanged)
    // Where the alerts come from and how old they are; "" when fresh.
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    // The alerts are a kept answer, not this poll's.
    Q_PROPERTY(bool offline READ offline NOTIFY changed)
    // What the list says when it has no row.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // "Checked 10:42 AM".
    Q_PROPERTY(QString checkedText READ checkedText NOTIFY changed)
    // Each {"code", "name", "origin", "on", "added", "keepable", "known"}:
    // "added" the user added it (it can be removed), "keepable" the last
    // point's zone, which can be kept watched when the next tap moves on,
    // "known" false for an added zone the application does not know, which
    // is listed but not watched.
    Q_PROPERTY(QVariantList zones READ zones NOTIFY zonesChanged)
public:
    explicit AlertsScreen(Platform& platform, QObject* parent = nullptr);

    [[nodiscard]] AlertWatch& watch() { return m_watch; }

    // Polls at once and on, raising notifications (the window).
    void start();

    [[nodiscard]] int count() const { return int(m_active.size()); }
    [[nodiscard]] bool showing() const { return m_showing; }
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] int opened() const { return m_opened; }
    [[nodiscard]] QString stateText() const;
    [[nodiscard]] bool offline() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] QString checkedText() const;
    [[nodiscard]] QVariantList zones() const;

    Q_INVOKABLE void open();
    Q_INVOKABLE void close();
    Q_INVOKABLE void openAlert(int index);
    // Opens the screen on the alert of that identifier ("urn:oid:…"), or on
    // the one that updated it; on the list while it is not (yet) among the
    // alerts in force.
    void openAlertById(const QString& id);
    Q_INVOKABLE void back();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setZoneOn(const QString& code, bool on);
    // Adds a zone typed by the user; returns what is wrong with it ("" when
    // it was added).
    Q_INVOKABLE QString addZone(const QString& code);
    Q_INVOKABLE void removeZone(const QString& code);
    // The watched waters may have changed elsewhere (a new point, a
    // favourite): ask again soon if so, once for a burst of changes.
    void watchedMayHaveChanged();
    static constexpr int kSettleMs = 5 * 1000;

    // The texts of the screen.
    static constexpr char kNoneInForce[] = "No alerts in force for your watched waters.";
    static constexpr char kNothingWatched[] =
        "No waters are watched. Tap a point on the map, add an offshore favourite, or add a zone below.";
    static constexpr char kNotReached[] = "The weather service could not be reached, and no alerts are kept.";
    static constexpr char kNotAZone[] = "A zone code is two letters, Z and three digits, like ANZ650.";
    // An added zone the application does not know, in place of its origin.
    static constexpr char kUnknownZone[] = "Not a known marine zone: not watched";
    // What adding a well-formed code that is no known zone's says.
    [[nodiscard]] static QString notAMarineZone(const QString& code);

signals:
    void changed();
    void showingChanged();
    void openedChanged();
    void zonesChanged();

private:
    void update();
    // The name an alert in force gives the zone; empty without one.
    [[nodiscard]] QString zoneName(const QString& code) const;

    Platform& m_platform;
    AlertWatch m_watch;
    QList<CapAlert> m_active;
    bool m_showing = false;
    int m_opened = -1;
    // An alert asked for by its identifier, opened once it is in force.
    QString m_wanted;
    void openWanted();
    // Alerts end by the clock too, between polls.
    QTimer m_tick;
    QTimer m_settle;
};

} // namespace tw
