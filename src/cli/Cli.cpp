#include "Cli.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tw {

QByteArray CliContext::toJsonText(const QJsonValue& v)
{
    // Wrapped in an array so that scalars and null serialise too.
    QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

void CliContext::finish(const QJsonValue& out, int status)
{
    if (m_finished) return;
    m_finished = true;
    m_status = status;
    const QByteArray text = toJsonText(out) + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    QCoreApplication::exit(status);
}

void CliContext::usage(const QString& message)
{
    if (m_finished) return;
    m_finished = true;
    m_status = 2;
    std::fprintf(stderr, "tidewren-cli: %s\n", qPrintable(message));
    QCoreApplication::exit(2);
}

void CliContext::fail(const QString& message)
{
    if (m_finished) return;
    m_finished = true;
    m_status = 1;
    std::fprintf(stderr, "tidewren-cli: %s\n", qPrintable(message));
    QCoreApplication::exit(1);
}

QVariant parseJsonArgument(const QString& text, bool* ok)
{
    *ok = true;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        // Not JSON: a plain word is taken as a string.
        if (text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char('{'))) *ok = false;
        return text;
    }
    const QJsonValue v = doc.array().at(0);
    if (v.isDouble()) {
        const QString t = text.trimmed();
        const bool floating = t.contains(QLatin1Char('.')) || t.contains(QLatin1Char('e')) ||
                              t.contains(QLatin1Char('E'));
        const double d = v.toDouble();
        if (!floating && d >= INT_MIN && d <= INT_MAX && d == double(int(d))) return int(d);
        return d;
    }
    return v.toVariant();
}

} // namespace tw

namespace tw {

QJsonValue floatJson(float v)
{
    if (!std::isfinite(v)) return QJsonValue(QJsonValue::Null);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(res.ptr - buf)).toDouble();
}

} // namespace tw
