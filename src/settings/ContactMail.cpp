/*
 * Asks the backend for the operator's "Text" record of a given type while a wait alert is up, then
 * passes the first record to a callback or to the mail composer. showWait returns the id of the
 * alert, and query dismisses that alert when the answer comes, so every path that shows it also
 * dismisses it. showEmail checks for a mail program before asking the backend; when there is none,
 * it names the support address instead.
 */
#include "ContactMail.h"

#include "platform/AlertPresenter.h"
#include "platform/Backend.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "platform/StoredKeys.h"

namespace tw::operatortext {

namespace {
int showWait(Platform& platform)
{
    // The alert has a title only and no buttons; the returned id is what dismiss takes later.
    return platform.alerts().show(Alert{QString::fromUtf8(kWaitTitle), {}, {}, -1, {}});
}

void showError(Platform& platform, const QString& message)
{
    platform.alerts().show(Alert{QStringLiteral("Error"), message, {QStringLiteral("OK")}, 0, {}});
}

void query(Platform& platform, const QString& type, QObject* context, int wait,
           std::function<void(const QVariantMap&)> use)
{
    BackendQuery q;
    q.className = keys::kTextClass;
    q.equalTo = {{keys::kTextType, type}};
    // The platform is captured by reference, so it must outlive the backend's answer.
    platform.backend().query(q, context, [&platform, wait, use](const QList<Record>& records, const QString& error) {
        // The wait alert closes first on every answer, before an error or the record is shown.
        platform.alerts().dismiss(wait);
        if (!error.isEmpty()) return showError(platform, error);
        // Only the first record is used; others of the same type are ignored.
        if (records.isEmpty()) return showError(platform, QString::fromUtf8(kNotAvailable));
        use(records.first());
    });
}
} // namespace

void fetch(Platform& platform, const QString& type, QObject* context, std::function<void(const QVariantMap&)> use)
{
    query(platform, type, context, showWait(platform), std::move(use));
}

void showEmail(Platform& platform, const QString& type, const QString& barTint, QObject* context)
{
    const int wait = showWait(platform);
    if (!platform.openers().canSendMail()) {
        // The backend is never asked on this path, so the wait alert is closed here.
        platform.alerts().dismiss(wait);
        const QString message = QString::fromUtf8(kNoMailMessage).arg(platform.settings().supportAddress);
        platform.alerts().show(Alert{QString::fromUtf8(kNoMailTitle), message, {QStringLiteral("OK")}, 0, {}});
        return;
    }
    query(platform, type, context, wait, [&platform, barTint](const QVariantMap& r) {
        platform.openers().composeMail(MailDraft{r.value(keys::kTextTitle).toString(),
                                                 r.value(keys::kTextBody).toString(),
                                                 r.value(keys::kTextExtra).toString(), barTint});
    });
}

} // namespace tw::operatortext
