#include "OffshoreFlow.h"

#include "offshore/OffshoreRowHeight.h"

#include <algorithm>

namespace tw {

OffshoreFlow::OffshoreFlow(Platform& platform, QObject* parent)
    : QObject(parent), m_favs(platform, this), m_catalogue(platform, this), m_forecast(platform, this)
{
    m_favs.delegate = this;
    m_catalogue.delegate = &m_favs;
    connect(&m_favs, &OffshoreFavs::performSegue, this, [this](const QString& id) {
        if (id != QLatin1String("offshoreDetails")) return;
        m_forecast.delegate = &m_favs;
        m_forecast.viewDidLoad();
    });
}

int OffshoreFlow::rowHeight(double labelHeight) const
{
    return offshoreRowHeight(std::min(labelHeight, 4000.0));
}

} // namespace tw
