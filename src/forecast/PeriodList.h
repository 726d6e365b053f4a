#pragma once

#include "ForecastPeriods.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace tw {

class ForecastPoint;
class Platform;
class PeriodIcons;

// The forecast periods of a station record, one row each: for a point
// forecast "period name - text", for a zone forecast the entry alone, with
// the period's icon when the record has one for the row.
class PeriodList : public QObject {
    Q_OBJECT
    // One map per row: "text", "icon" (an image source, empty until it has
    // arrived) and "iconAddress" (the service's address, empty when none).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    PeriodList(Platform& platform, PeriodIcons& icons, QObject* parent = nullptr);

    void setStation(ForecastPoint* station);
    [[nodiscard]] ForecastPoint* station() const;

    [[nodiscard]] int numberOfRows() const;
    [[nodiscard]] QString rowText(int row) const;
    [[nodiscard]] QVariantList rows() const;
    // The record has periods, and all of them have passed (a kept forecast
    // days old).
    [[nodiscard]] bool allPassed() const;

    // The height of a row whose text, laid out for the view's width less 84
    // points, is `labelHeight` high: (ceil(h / s) + 1) x s with the step s
    // 32 points on a tablet and 17 on a phone.
    [[nodiscard]] Q_INVOKABLE int rowHeight(double labelHeight) const;
    [[nodiscard]] static int rowHeightFor(double labelHeight, bool tablet);
    static constexpr double kLabelInset = 84;

signals:
    void changed();

private:
    // The record's periods as shown now (see shownPeriods); a zone
    // forecast's entries all, as they are.
    [[nodiscard]] QList<ShownPeriod> shown() const;
    [[nodiscard]] QString textOf(const ShownPeriod& period) const;

    Platform& m_platform;
    PeriodIcons& m_icons;
    QPointer<ForecastPoint> m_station;
};

} // namespace tw
