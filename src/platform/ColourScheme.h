#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tw {

class UserDefaults;

// Day or night colours. The user's choice is kept in the user defaults:
// "day", "night" or "auto" (the desktop's dark preference decides; the
// default). Night is red on black: a helmsman's eyes keep their dark
// adaptation.
class ColourScheme : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString choice READ choice WRITE setChoice NOTIFY changed)
    Q_PROPERTY(bool night READ night NOTIFY changed)
    Q_PROPERTY(bool desktopDark READ desktopDark NOTIFY changed)
public:
    static constexpr char kDay[] = "day";
    static constexpr char kNight[] = "night";
    static constexpr char kAuto[] = "auto";

    explicit ColourScheme(UserDefaults& defaults, QObject* parent = nullptr);

    // The stored choice; "auto" when none is stored or it is not one of the three.
    [[nodiscard]] QString choice() const;
    // Stores a choice (and flushes); anything but the three is ignored.
    void setChoice(const QString& choice);
    // A choice for this run only, stored nowhere (`--night`); empty drops it.
    void setSessionChoice(const QString& choice);
    // Whether the desktop prefers dark colours (told by the front end).
    [[nodiscard]] bool desktopDark() const { return m_desktopDark; }
    void setDesktopDark(bool dark);
    [[nodiscard]] bool night() const;

    [[nodiscard]] static bool isChoice(const QString& text);

signals:
    void changed();

private:
    void update(const std::function<void()>& change);

    UserDefaults& m_defaults;
    QString m_session;
    bool m_desktopDark = false;
};

} // namespace tw
