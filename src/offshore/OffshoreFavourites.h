#pragma once

#include "OffshoreCatalogue.h"
#include "OffshoreText.h"

#include <QObject>
#include <QStringList>

namespace tw {

class Platform;

class OffshoreFavouritesDelegate {
public:
    virtual ~OffshoreFavouritesDelegate() = default;
    virtual void offshoreFavouritesDidClose() = 0;
};

// The user's favourite offshore zones: listed, opened, deleted, and added
// from the catalogue.
class OffshoreFavourites : public QObject, public OffshoreTextDelegate, public OffshoreCatalogueDelegate {
    Q_OBJECT
    Q_PROPERTY(QStringList cells READ cells NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
public:
    explicit OffshoreFavourites(Platform& platform, QObject* parent = nullptr);

    OffshoreFavouritesDelegate* delegate = nullptr; // not owned

    Q_INVOKABLE void viewDidLoad();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void selectRow(int row);
    Q_INVOKABLE void deleteRow(int row);
    Q_INVOKABLE void close();

    [[nodiscard]] const QList<QStringList>& favourites() const { return m_favourites; }
    [[nodiscard]] QStringList cells() const;
    [[nodiscard]] QString header() const;

    QString zone() const override { return m_zone; }
    void setZone(const QString& z) override { m_zone = z; }
    QString synop() const override { return m_synop; }
    void setSynop(const QString& s) override { m_synop = s; }

    // From the catalogue.
    void offshoreDidSelect() override;
    void offshoreDidClose() override;

signals:
    void changed();
    // The navigation the screen asks for: "offshoreDetails", "addOffshore",
    // or "back" (one level up, animated).
    void performSegue(const QString& identifier);

private:
    Platform& m_platform;
    QList<QStringList> m_favourites;
    QString m_zone;
    QString m_synop;
};

} // namespace tw
