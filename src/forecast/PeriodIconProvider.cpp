#include "PeriodIconProvider.h"

#include "PeriodIconPainter.h"
#include "PeriodIcons.h"

namespace tw {

QImage PeriodIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString address = PeriodIcons::addressOfImageId(id);
    if (const auto art = PeriodIconArt::of(address)) {
        const QImage drawn = drawPeriodIcon(*art, requestedSize);
        if (size) *size = drawn.size();
        return drawn;
    }
    QImage image;
    // Bytes from a service: an image that does not decode shows nothing.
    if (!image.loadFromData(m_icons.bytes(address))) image = QImage();
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size) *size = image.size();
    return image;
}

} // namespace tw
