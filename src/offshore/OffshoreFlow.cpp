/*
 * Builds the three offshore screens and wires them together. The catalogue reports to the
 * favourites, the favourites report closing to the flow, and a details segue loads the forecast
 * with the favourites as its source.
 */
#include "OffshoreFlow.h"

#include "offshore/OffshoreRowHeight.h"

#include <algorithm>

namespace tw {

OffshoreFlow::OffshoreFlow(Platform& platform, QObject* parent)
    : QObject(parent), m_favourites(platform, this), m_catalogue(platform, this), m_forecast(platform, this)
{
    m_favourites.delegate = this;
    m_catalogue.delegate = &m_favourites;
    connect(&m_favourites, &OffshoreFavourites::performSegue, this, [this](const QString& id) {
        if (id != QLatin1String("offshoreDetails")) return;
        m_forecast.delegate = &m_favourites;
        m_forecast.viewDidLoad();
    });
}

int OffshoreFlow::rowHeight(double labelHeight) const
{
    // A label of 40 points gives 73; with the cap, the largest height is 4034.
    return offshoreRowHeight(std::min(labelHeight, 4000.0));
}

} // namespace tw
