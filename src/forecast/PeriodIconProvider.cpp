#include "PeriodIconProvider.h"

#include "PeriodIcons.h"

namespace tw {

QImage PeriodIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image;
    // Bytes from a service: an image that does not decode shows nothing.
    if (!image.loadFromData(m_icons.bytes(PeriodIcons::addressOfImageId(id)))) image = QImage();
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size) *size = image.size();
    return image;
}

} // namespace tw
