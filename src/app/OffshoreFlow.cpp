/*
 * Wires the offshore favourites, catalogue and forecast into one flow: the favourites serve as the
 * catalogue's delegate and, on the "offshoreDetails" segue, as the forecast's delegate, which then
 * loads.
 */
#include "OffshoreFlow.h"

#include "offshore/OffshoreRowHeight.h"

#include <QFontMetricsF>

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

int OffshoreFlow::rowHeight(const QString& text, const QFont& font, double viewWidth) const
{
    const QFontMetricsF metrics(font);
    // The width is kept at least 1 so that a very narrow view still measures; 4000 only bounds the
    // height of the measuring box.
    const QRectF box(0, 0, std::max(1.0, viewWidth - kOffshoreLabelInset), 4000);
    return offshoreRowHeight(metrics.boundingRect(box, Qt::TextWordWrap, text).height());
}

} // namespace tw
