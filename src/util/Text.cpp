#include "Text.h"

#include <charconv>

namespace tw {

bool isSevenBitAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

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

qint64 leadingInteger(const QString& text)
{
    const double d = leadingNumber(text);
    if (!(d > -1e12 && d < 1e12)) return 0;
    return qint64(d);
}

} // namespace tw
