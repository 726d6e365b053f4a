#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tw {

class UserDefaults;

// A marine zone whose alerts come to the user.
struct WatchedZone {
    enum class Origin { LastPoint, Favourite, Added };
    QString code; // "ANZ650"
    QString name; // empty when not known
    Origin origin = Origin::Added;
    bool on = true;
    // The user added it: it stays watched when the last point moves on.
    bool added = false;
    // A marine zone the application knows. An added zone it does not know
    // (stored before zones were checked, or by hand) stays listed but is
    // not watched.
    bool known = true;
};

// The watched waters: the zone of the last point, every offshore favourite,
// and the zones the user added, each unless switched off. The user's
// choices are kept in the user defaults (keys::kWatchedZones) as rows of
// [code, name, "added" or "", "on" or "off"].
class WatchedZones {
public:
    explicit WatchedZones(UserDefaults& defaults) : m_defaults(defaults) {}

    // Every zone, on or off: the last point's, the favourites', the added.
    [[nodiscard]] QList<WatchedZone> all() const;
    // The codes of the known zones switched on, in order, each once.
    [[nodiscard]] QStringList codes() const;

    // Switches a zone on or off; false for a code not in all().
    bool setOn(const QString& code, bool on);
    // Adds a zone by its code ("anz650" reads as "ANZ650"); false for a code
    // that is not the code of a marine zone the application knows (the last
    // point's zone, which the service gave, can always be kept).
    bool add(const QString& code, const QString& name = {});
    // Forgets an added zone (the others are switched off instead).
    bool remove(const QString& code);

    // "ANZ650", "PKZ411", "LEZ146": two letters, Z, three digits.
    [[nodiscard]] static bool isZoneCode(const QString& code);
    // The zone code `text` gives, in capitals (" anz650" gives "ANZ650");
    // empty when it gives none.
    [[nodiscard]] static QString zoneCode(const QString& text);

private:
    struct Choice {
        QString code;
        QString name;
        bool added = false;
        bool on = true;
    };
    [[nodiscard]] QList<Choice> choices() const;
    void store(const QList<Choice>& choices);

    UserDefaults& m_defaults;
};

} // namespace tw
