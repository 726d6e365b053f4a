#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace tw {

struct MailDraft {
    QString subject;
    QString body; // plain text
    QString recipient;
    QString barTint; // "#rrggbb", or empty for the system's standard colour
};

// Opening things outside the application: a link in the browser or the
// store, a mail composer, the store review request, a share sheet.
class Openers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Only http and https links open; anything else is refused (false).
    virtual bool openInBrowser(const QUrl& url) = 0;
    virtual bool openInStore(const QUrl& url) = 0;
    [[nodiscard]] virtual bool canSendMail() const = 0;
    virtual void composeMail(const MailDraft& draft) = 0;
    // False when the platform offers no built-in review request.
    virtual bool requestReview() = 0;
    virtual void share(const QString& text) = 0;

    [[nodiscard]] static bool isSafeLink(const QUrl& url);
    // The mailto: link of a draft: recipient, subject and body.
    [[nodiscard]] static QUrl mailtoUrl(const MailDraft& draft);
};

// Remembers what it was asked to open; used headless (tests, CLI).
class RecordingOpeners final : public Openers {
    Q_OBJECT
public:
    using Openers::Openers;

    bool openInBrowser(const QUrl& url) override;
    bool openInStore(const QUrl& url) override;
    bool canSendMail() const override { return m_canSendMail; }
    void composeMail(const MailDraft& draft) override { m_mails.append(draft); }
    bool requestReview() override { return false; }
    void share(const QString& text) override { m_shared.append(text); }

    void setCanSendMail(bool v) { m_canSendMail = v; }
    [[nodiscard]] const QList<QUrl>& opened() const { return m_opened; }
    [[nodiscard]] const QList<MailDraft>& mails() const { return m_mails; }
    [[nodiscard]] const QStringList& shared() const { return m_shared; }

signals:
    void didOpen(const QUrl& url);

private:
    bool m_canSendMail = true;
    QList<QUrl> m_opened;
    QList<MailDraft> m_mails;
    QStringList m_shared;
};

} // namespace tw
