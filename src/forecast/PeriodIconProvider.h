#pragma once

#include <QQuickImageProvider>

namespace tw {

class PeriodIcons;

// Gives the views the period icons that PeriodIcons has fetched.
class PeriodIconProvider : public QQuickImageProvider {
public:
    // Appended to an image id by a view at night.
    static constexpr char kNightSuffix[] = "/night";
    explicit PeriodIconProvider(PeriodIcons& icons) : QQuickImageProvider(QQuickImageProvider::Image), m_icons(icons) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    PeriodIcons& m_icons;
};

} // namespace tw
