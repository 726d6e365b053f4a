/*
 * Checks and builds the links that Openers hands to the system. Only http and https links with a
 * host reach launch(). When launch() fails, the link goes to the clipboard and the couldNotOpen
 * signal is emitted. The recording variant puts a switch and a list in place of the system.
 */
#include "Openers.h"

namespace tw {

bool Openers::isSafeLink(const QUrl& url)
{
    // A relative link, or one like "http:path", has no host and is refused.
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QUrl Openers::mailtoUrl(const MailDraft& draft)
{
    // Every character that is not plainly safe is percent-encoded, so a
    // subject or body from the backend cannot add header fields.
    const QByteArray to = QUrl::toPercentEncoding(draft.recipient, "@");
    const QByteArray subject = QUrl::toPercentEncoding(draft.subject);
    // Line breaks become CR LF before encoding, so "a\nb" is sent as a%0D%0Ab.
    const QByteArray body =
        QUrl::toPercentEncoding(QString(draft.body).replace(QLatin1String("\n"), QLatin1String("\r\n")));
    return QUrl::fromEncoded("mailto:" + to + "?subject=" + subject + "&body=" + body, QUrl::StrictMode);
}

bool Openers::openInBrowser(const QUrl& url)
{
    if (!isSafeLink(url)) return false;
    if (launch(url)) return true;
    copyToClipboard(QString::fromUtf8(url.toEncoded()));
    emit couldNotOpen(url);
    return false;
}

QString Openers::noBrowserMessage(const QUrl& url)
{
    return QStringLiteral(
               "\nThis computer has no web browser to open the link, so it was copied to the clipboard:\n\n") +
           QString::fromUtf8(url.toEncoded());
}

bool RecordingOpeners::launch(const QUrl& url)
{
    if (!m_canOpenLinks) return false;
    m_opened.append(url);
    emit didOpen(url);
    return true;
}

} // namespace tw
