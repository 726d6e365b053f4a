#pragma once

#include <QQuickImageProvider>

namespace tw {

class PeriodIcons;

// Gives the views the period icons that PeriodIcons has fetched.
class PeriodIconProvider : public QQuickImageProvider {
public:
    explicit PeriodIconProvider(PeriodIcons& icons) : QQuickImageProvider(QQuickImageProvider::Image), m_icons(icons) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    PeriodIcons& m_icons;
};

} // namespace tw
