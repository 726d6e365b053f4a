#pragma once

#include "offshore/OffshoreCatalogue.h"
#include "offshore/OffshoreFavourites.h"
#include "offshore/OffshoreText.h"

#include <QObject>

namespace tw {

class Platform;

// The offshore screens of the application: the favourites, the catalogue
// and the forecast view, wired to each other as their delegates.
class OffshoreFlow : public QObject, public OffshoreFavsDelegate {
    Q_OBJECT
    Q_PROPERTY(tw::OffshoreFavs* favs READ favs CONSTANT)
    Q_PROPERTY(tw::OffshoreTVC* catalogue READ catalogue CONSTANT)
    Q_PROPERTY(tw::OffshoreVC* forecast READ forecast CONSTANT)
public:
    explicit OffshoreFlow(Platform& platform, QObject* parent = nullptr);

    [[nodiscard]] OffshoreFavs* favs() { return &m_favs; }
    [[nodiscard]] OffshoreTVC* catalogue() { return &m_catalogue; }
    [[nodiscard]] OffshoreVC* forecast() { return &m_forecast; }

    // The height of a list row whose label, laid out for the view's width
    // less 24 points, is `labelHeight` points high.
    Q_INVOKABLE int rowHeight(double labelHeight) const;

    void offshoreFavsDidClose() override { emit closeRequested(); }

signals:
    void closeRequested();

private:
    OffshoreFavs m_favs;
    OffshoreTVC m_catalogue;
    OffshoreVC m_forecast;
};

} // namespace tw
