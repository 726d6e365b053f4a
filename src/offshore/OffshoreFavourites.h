#pragma once

#include "OffshoreCatalogue.h"
#include "OffshoreText.h"

#include <QObject>
#include <QStringList>

namespace tw {

class Platform;

class OffshoreFavsDelegate {
public:
    virtual ~OffshoreFavsDelegate() = default;
    virtual void offshoreFavsDidClose() = 0;
};

// The user's favourite offshore zones: listed, opened, deleted, and added
// from the catalogue.
class OffshoreFavs : public QObject, public OffshoreVCDelegate, public OffshoreTVCDelegate {
    Q_OBJECT
    Q_PROPERTY(QStringList cells READ cells NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
public:
    explicit OffshoreFavs(Platform& platform, QObject* parent = nullptr);

    OffshoreFavsDelegate* delegate = nullptr; // not owned

    Q_INVOKABLE void viewDidLoad();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void selectRow(int row);
    Q_INVOKABLE void deleteRow(int row);
    Q_INVOKABLE void closebro();

    [[nodiscard]] const QList<QStringList>& favs() const { return m_favs; }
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
    QList<QStringList> m_favs;
    QString m_zone;
    QString m_synop;
};

} // namespace tw
