#pragma once

#include <QObject>
#include <QSizeF>

namespace tw {

// What the screens need to know about the device: the size of the view in
// points, and whether the tablet rules apply (wider than 700 points).
class Device : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY changed)
    Q_PROPERTY(bool tablet READ isTablet NOTIFY changed)
public:
    static constexpr double kTabletMinimumWidth = 700;

    using QObject::QObject;
    [[nodiscard]] QSizeF viewSize() const { return m_size; }
    void setViewSize(const QSizeF& size)
    {
        if (size == m_size) return;
        m_size = size;
        emit changed();
    }
    [[nodiscard]] bool isTablet() const { return m_size.width() > kTabletMinimumWidth; }

signals:
    void changed();

private:
    QSizeF m_size{390, 844};
};

} // namespace tw
