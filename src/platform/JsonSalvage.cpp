#include "JsonSalvage.h"

#include <QJsonDocument>

namespace tw {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Index just past the string that starts at `i` (a '"'), or -1.
qsizetype endOfString(const QByteArray& t, qsizetype i)
{
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\') {
            ++i;
            continue;
        }
        if (t[i] == '"') return i + 1;
    }
    return -1;
}

// Index just past the value that starts at `i`, or -1 when it does not end.
qsizetype endOfValue(const QByteArray& t, qsizetype i)
{
    if (i >= t.size()) return -1;
    if (t[i] == '"') return endOfString(t, i);
    if (t[i] == '{' || t[i] == '[') {
        int depth = 0;
        for (; i < t.size(); ++i) {
            const char c = t[i];
            if (c == '"') {
                const qsizetype e = endOfString(t, i);
                if (e < 0) return -1;
                i = e - 1;
            } else if (c == '{' || c == '[') {
                if (++depth > 512) return -1; // deeper than any real file
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return i + 1;
            }
        }
        return -1;
    }
    // A number, true, false or null: up to the next delimiter.
    qsizetype j = i;
    while (j < t.size() && t[j] != ',' && t[j] != '}' && t[j] != ']' && !isSpace(t[j])) ++j;
    return j < t.size() ? j : -1;
}

} // namespace

QJsonObject salvageJsonObjectMembers(const QByteArray& text)
{
    QJsonObject out;
    qsizetype i = text.indexOf('{');
    if (i < 0) return out;
    ++i;
    while (true) {
        while (i < text.size() && (isSpace(text[i]) || text[i] == ',')) ++i;
        if (i >= text.size() || text[i] != '"') break;
        const qsizetype keyStart = i;
        const qsizetype keyEnd = endOfString(text, i);
        if (keyEnd < 0) break;
        i = keyEnd;
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size() || text[i] != ':') break;
        ++i;
        while (i < text.size() && isSpace(text[i])) ++i;
        const qsizetype valueEnd = endOfValue(text, i);
        if (valueEnd < 0) break;
        // One member at a time through the real parser.
        const QJsonDocument member = QJsonDocument::fromJson('{' + text.mid(keyStart, valueEnd - keyStart) + '}');
        if (!member.isObject()) break;
        const QJsonObject o = member.object();
        for (auto it = o.begin(); it != o.end(); ++it) out.insert(it.key(), it.value());
        i = valueEnd;
    }
    return out;
}

} // namespace tw
