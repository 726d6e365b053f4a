/*
 * Feeds arbitrary bytes to the alerts answer parser and, when it yields an answer, passes each
 * alert still active at a fixed instant to the times, zones, event-key and level helpers; the same
 * bytes also go to the VTEC parser as UTF-8 text.
 */
#include "alerts/ActiveAlerts.h"
#include "alerts/AlertsAnswer.h"

#include <QTimeZone>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto answer = tw::parseAlertsAnswer(bytes);
    // A fixed instant makes each input give the same run.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1762614000, Qt::UTC);
    // The answer's alerts through everything the screens and notifications say of them.
    if (answer) {
        const QList<tw::CapAlert> active = tw::activeAlerts(answer->alerts, {}, now);
        for (const tw::CapAlert& a : active) {
            (void)tw::alertTimesText(a, now, QTimeZone::utc());
            (void)tw::alertZonesText(a, {QStringLiteral("ANZ650")});
            (void)tw::alertEventKey(a);
            (void)tw::alertLevel(a);
        }
    }
    (void)tw::parseVtec(QString::fromUtf8(bytes));
    return 0;
}
