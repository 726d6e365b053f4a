#include "BuoyNew.h"

#include "platform/AlertPresenter.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "tides/TidePredictions.h"

#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>
#include <charconv>
#include <memory>

namespace tw {

BuoyNew::BuoyNew(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

namespace {

// The numeric prefix of a text, as a C-locale reader takes it: leading
// blanks, a sign, digits, a decimal point, an exponent. 0 when none.
double leadingNumber(const QString& text)
{
    const QByteArray s = text.toLatin1();
    qsizetype i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    const qsizetype start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const qsizetype digitsFrom = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    if (i == digitsFrom || (i == digitsFrom + 1 && s[digitsFrom] == '.')) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const qsizetype expDigits = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        if (j > expDigits) i = j;
    }
    QByteArray number = s.mid(start, i - start);
    if (number.startsWith('+')) number.remove(0, 1);
    double v = 0;
    std::from_chars(number.constData(), number.constData() + number.size(), v);
    return v;
}

// An integer the same way: blanks, a sign, digits; 0 when none.
qint64 leadingInteger(const QString& text)
{
    const double d = leadingNumber(text);
    if (!(d > -1e12 && d < 1e12)) return 0;
    return qint64(d);
}

} // namespace

QString BuoyNew::convertMetersToFeet(const QString& meters)
{
    const float m = float(leadingNumber(meters));
    const float feet = float(double(m) * 3.28);
    return QString::asprintf("%0.2f", double(feet));
}

QDateTime BuoyNew::makeUTCDate(const QString& day, const QString& hour, const QString& month, const QString& year,
                               const QString& minute)
{
    // Out-of-range parts roll over; values beyond any sane calendar are
    // clamped so that the arithmetic stays defined.
    auto clamp = [](qint64 v, qint64 lo, qint64 hi) { return std::min(std::max(v, lo), hi); };
    const int y = int(clamp(leadingInteger(year), -9999, 99999));
    const qint64 mo = clamp(leadingInteger(month), -1200000, 1200000);
    const qint64 d = clamp(leadingInteger(day), -36500000, 36500000);
    const qint64 h = clamp(leadingInteger(hour), -876000000, 876000000);
    const qint64 mi = clamp(leadingInteger(minute), -52560000000, 52560000000);
    const QDate date = QDate(y, 1, 1).addMonths(int(mo - 1)).addDays(d - 1);
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).addSecs(h * 3600 + mi * 60);
}

void BuoyNew::collectTideData(const QString& station, const QString& beginDate, const QString& endDate,
                              Completion done)
{
    delete m_tideFetch; // a newer fetch drops the older one's results
    m_tideRequests.clear();
    if (station.isEmpty()) {
        tideDictionary.reset();
        emit changed();
        QTimer::singleShot(0, this, [done] {
            if (done) done(true);
        });
        return;
    }

    const QList<QUrl> urls = tidePredictionUrls(m_platform.settings(), station, beginDate, endDate);
    m_tideRequests = urls;
    auto* fetch = new QObject(this);
    m_tideFetch = fetch;

    // Both requests run at once; the outcome is the same as one after the other.
    struct Pending {
        int left = 2;
        HttpResponse predictions;
        bool failed = false;
    };
    auto pending = std::make_shared<Pending>();
    auto finish = [this, pending, done, fetch] {
        if (--pending->left > 0) return;
        fetch->deleteLater();
        if (pending->failed) {
            m_platform.alerts().show(
                Alert{QString::fromLatin1(kTideErrorTitle), QString::fromLatin1(kTideErrorMessage), {"OK"}, 0, {}});
        } else {
            tideDictionary = decodeTidePredictions(pending->predictions.body);
            emit changed();
        }
        if (done) done(true);
    };
    auto noAnswer = [](const HttpResponse& r) { return !r.error.isEmpty() || r.body.isEmpty(); };
    m_platform.http().get(HttpRequest{urls.at(0), {}}, fetch, [pending, finish, noAnswer](const HttpResponse& r) {
        pending->predictions = r;
        pending->failed = pending->failed || noAnswer(r);
        finish();
    });
    m_platform.http().get(HttpRequest{urls.at(1), {}}, fetch, [pending, finish, noAnswer](const HttpResponse& r) {
        pending->failed = pending->failed || noAnswer(r);
        finish();
    });
}

} // namespace tw
