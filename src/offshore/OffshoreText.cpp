/*
 * Loads and exposes one offshore zone's text forecast. viewDidLoad takes the zone code from the
 * delegate, builds the product URL from the configured host and fetches it, while a one-minute
 * timer re-emits changed so the age and offline texts stay current. The answer passes through
 * FeedState, which yields either a text product or a failure to report.
 */
#include "OffshoreText.h"

#include "ProductTime.h"
#include "platform/FeedState.h"
#include "platform/Scheduler.h"
#include "util/Age.h"
#include "util/Text.h"

#include <QTimer>

#include "platform/AnswerLimits.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"

namespace tw {

OffshoreText::OffshoreText(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform)
{
    auto* ticker = new QTimer(this);
    connect(ticker, &QTimer::timeout, this, [this] { emit changed(); });
    ticker->start(60 * 1000);
}

QString OffshoreText::directoryFor(const QString& code)
{
    static const std::pair<const char*, const char*> rules[] = {
        {"AMZ", "am"}, {"ANZ", "an"}, {"GMZ", "gm"}, {"PZZ", "pz"},
        {"HIZ", "hi"}, {"PHZ", "ph"}, {"PKZ", "pk"}, {"PMZ", "pm"},
    };
    for (const auto& [prefix, dir] : rules) {
        const QString upper = QString::fromLatin1(prefix);
        // Only all-capital or all-small prefixes match: "GMZ001" and "gmz001" give "gm", while
        // "Gmz001" gives an empty folder.
        if (code.contains(upper) || code.contains(upper.toLower())) return QString::fromLatin1(dir);
    }
    return {};
}

QUrl OffshoreText::textUrl(const QString& host, const QString& code)
{
    return serviceUrl(host, QStringLiteral("/data/forecasts/marine/offshore/%1/%2.txt")
                                .arg(directoryFor(code), pathSegment(code.toLower())));
}

QString OffshoreText::offline() const
{
    return offlineText(m_keptFrom, m_platform.clock().now());
}

QString OffshoreText::age() const
{
    const auto issued = productIssueTime(m_text);
    if (!issued) return {};
    return agoText(QStringLiteral("issued"), *issued, m_platform.clock().now());
}

void OffshoreText::viewDidLoad()
{
    // Without a delegate the code is empty and the title blank.
    const QString code = delegate ? delegate->synop() : QString();
    m_title = plainText(code.toUpper());
    m_loading = true;
    m_text.clear();
    m_failure.clear();
    const QUrl url = textUrl(m_platform.settings().textProductHost, code);
    // Emitted before the request so the view shows loading, with the old text and failure already
    // cleared.
    emit changed();
    HttpRequest request{url, {}, limits::kOffshoreText};
    request.keep = true;
    m_platform.http().get(request, replaceFetchContext(m_fetch, this), [this](const HttpResponse& answer) {
        m_loading = false;
        // Only a text product is shown or kept: an error page served as a
        // success must not stand in for the forecast later.
        FeedState read;
        const auto product = read.read(m_platform.http(), answer, readTextProduct);
        m_lastFailure = read.failure;
        m_keptFrom = read.keptFrom;
        if (product) m_text = *product;
        // No alert: an empty view with the reason in plain words.
        else
            m_failure = failureMessage(m_lastFailure, read.status);
        emit changed();
        // Success means no failure message was set, which holds whenever FeedState returned a
        // product.
        emit loaded(m_failure.isEmpty());
    });
}

} // namespace tw
