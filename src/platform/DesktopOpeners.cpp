#include "DesktopOpeners.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrlQuery>

namespace tw {

bool DesktopOpeners::openInBrowser(const QUrl& url)
{
    if (!isSafeLink(url)) return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopOpeners::openInStore(const QUrl& url)
{
    return openInBrowser(url);
}

void DesktopOpeners::composeMail(const MailDraft& draft)
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(draft.recipient);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("subject"), QString::fromUtf8(QUrl::toPercentEncoding(draft.subject)));
    q.addQueryItem(QStringLiteral("body"), QString::fromUtf8(QUrl::toPercentEncoding(draft.body)));
    mail.setQuery(q);
    QDesktopServices::openUrl(mail);
}

void DesktopOpeners::share(const QString& text)
{
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

} // namespace tw
