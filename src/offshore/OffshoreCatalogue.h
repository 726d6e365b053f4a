#pragma once

#include "OffshoreText.h"
#include "OffshoreZoneList.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace tw {

class Platform;

class OffshoreCatalogueDelegate {
public:
    virtual ~OffshoreCatalogueDelegate() = default;
    virtual void offshoreDidSelect() = 0;
    virtual void offshoreDidClose() = 0;
};

// The catalogue of offshore zones, from which the user adds favourites.
class OffshoreCatalogue : public QObject, public OffshoreTextDelegate {
    Q_OBJECT
    Q_PROPERTY(QStringList sections READ sections CONSTANT)
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
public:
    explicit OffshoreCatalogue(Platform& platform, QObject* parent = nullptr);

    OffshoreCatalogueDelegate* delegate = nullptr; // not owned

    [[nodiscard]] QStringList sections() const;
    // One map per zone: section, row, text ("CODE - name").
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] static QString cellText(const CatalogueZone& z);

    Q_INVOKABLE void selectRow(int section, int row);
    Q_INVOKABLE void close();

    QString zone() const override { return m_zone; }
    void setZone(const QString& z) override { m_zone = z; }
    QString synop() const override { return m_synop; }
    void setSynop(const QString& s) override { m_synop = s; }

private:
    Platform& m_platform;
    QString m_zone;  // synopsis code of the last zone tapped
    QString m_synop; // its zone code
};

} // namespace tw
