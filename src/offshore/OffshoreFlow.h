#pragma once

#include "offshore/OffshoreCatalogue.h"
#include "offshore/OffshoreFavourites.h"
#include "offshore/OffshoreText.h"

#include <QObject>

namespace tw {

class Platform;

// The offshore screens of the application: the favourites, the catalogue
// and the forecast view, wired to each other as their delegates.
class OffshoreFlow : public QObject, public OffshoreFavouritesDelegate {
    Q_OBJECT
    Q_PROPERTY(tw::OffshoreFavourites* favourites READ favourites CONSTANT)
    Q_PROPERTY(tw::OffshoreCatalogue* catalogue READ catalogue CONSTANT)
    Q_PROPERTY(tw::OffshoreText* forecast READ forecast CONSTANT)
public:
    explicit OffshoreFlow(Platform& platform, QObject* parent = nullptr);

    [[nodiscard]] OffshoreFavourites* favourites() { return &m_favourites; }
    [[nodiscard]] OffshoreCatalogue* catalogue() { return &m_catalogue; }
    [[nodiscard]] OffshoreText* forecast() { return &m_forecast; }

    // The height of a list row whose label, laid out for the view's width
    // less 24 points, is `labelHeight` points high.
    Q_INVOKABLE int rowHeight(double labelHeight) const;

    void offshoreFavouritesDidClose() override { emit closeRequested(); }

signals:
    void closeRequested();

private:
    OffshoreFavourites m_favourites;
    OffshoreCatalogue m_catalogue;
    OffshoreText m_forecast;
};

} // namespace tw
