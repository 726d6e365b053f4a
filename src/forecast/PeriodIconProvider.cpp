#include "PeriodIconProvider.h"

#include "PeriodIconPainter.h"
#include "PeriodIcons.h"
#include "platform/Palette.h"

namespace tw {

QImage PeriodIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // "ID/night": the same picture tinted red (an address never holds a
    // plain slash: it is percent-encoded).
    const bool night = id.endsWith(QLatin1String(kNightSuffix));
    const QString address = PeriodIcons::addressOfImageId(night ? id.chopped(qsizetype(sizeof kNightSuffix) - 1) : id);
    if (const auto art = PeriodIconArt::of(address)) {
        QImage drawn = drawPeriodIcon(*art, requestedSize);
        Palette{night}.tint(drawn);
        if (size) *size = drawn.size();
        return drawn;
    }
    QImage image;
    // Bytes from a service: an image that does not decode shows nothing.
    if (!image.loadFromData(m_icons.bytes(address))) image = QImage();
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Palette{night}.tint(image);
    if (size) *size = image.size();
    return image;
}

} // namespace tw
