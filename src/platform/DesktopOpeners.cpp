#include "DesktopOpeners.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace tw {

bool DesktopOpeners::launch(const QUrl& url)
{
    // False when the desktop has no program for web links.
    return QDesktopServices::openUrl(url);
}

void DesktopOpeners::copyToClipboard(const QString& text)
{
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

bool DesktopOpeners::canSendMail() const
{
    // The desktop can send mail when it has a default mailto: handler.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) return false;
    QProcess query;
    query.start(xdgMime,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(2000)) {
        query.kill();
        query.waitForFinished(500);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

void DesktopOpeners::composeMail(const MailDraft& draft)
{
    QDesktopServices::openUrl(mailtoUrl(draft));
}

void DesktopOpeners::share(const QString& text)
{
    copyToClipboard(text);
}

} // namespace tw
