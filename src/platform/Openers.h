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
    // A web link the system cannot open (no browser) goes to the clipboard
    // instead and couldNotOpen tells of it; that is false too.
    bool openInBrowser(const QUrl& url);
    // The store's page of a product; on a desktop, in the browser.
    bool openInStore(const QUrl& url) { return openInBrowser(url); }
    [[nodiscard]] virtual bool canSendMail() const = 0;
    virtual void composeMail(const MailDraft& draft) = 0;
    // False when the platform offers no built-in review request.
    virtual bool requestReview() = 0;
    virtual void share(const QString& text) = 0;

    [[nodiscard]] static bool isSafeLink(const QUrl& url);
    // The mailto: link of a draft: recipient, subject and body.
    [[nodiscard]] static QUrl mailtoUrl(const MailDraft& draft);

    // What the alert of a link that could not be opened says.
    static constexpr char kNoBrowserTitle[] = "No web browser found";
    [[nodiscard]] static QString noBrowserMessage(const QUrl& url);

signals:
    // `url` could not be opened and was copied to the clipboard.
    void couldNotOpen(const QUrl& url);

protected:
    // Hands a web link to the system; false when nothing could take it.
    virtual bool launch(const QUrl& url) = 0;
    virtual void copyToClipboard(const QString& text) = 0;
};

// Remembers what it was asked to open; used headless (tests, CLI).
class RecordingOpeners final : public Openers {
    Q_OBJECT
public:
    using Openers::Openers;

    bool canSendMail() const override { return m_canSendMail; }
    void composeMail(const MailDraft& draft) override { m_mails.append(draft); }
    bool requestReview() override { return false; }
    void share(const QString& text) override { m_shared.append(text); }

    void setCanSendMail(bool v) { m_canSendMail = v; }
    // As a desktop without a browser: links go to the clipboard.
    void setCanOpenLinks(bool v) { m_canOpenLinks = v; }
    [[nodiscard]] const QList<QUrl>& opened() const { return m_opened; }
    [[nodiscard]] const QList<MailDraft>& mails() const { return m_mails; }
    [[nodiscard]] const QStringList& shared() const { return m_shared; }
    [[nodiscard]] const QStringList& copied() const { return m_copied; }

signals:
    void didOpen(const QUrl& url);

protected:
    bool launch(const QUrl& url) override;
    void copyToClipboard(const QString& text) override { m_copied.append(text); }

private:
    bool m_canSendMail = true;
    bool m_canOpenLinks = true;
    QList<QUrl> m_opened;
    QList<MailDraft> m_mails;
    QStringList m_shared;
    QStringList m_copied;
};

} // namespace tw
