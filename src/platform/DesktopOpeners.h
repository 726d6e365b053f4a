#pragma once

#include "Openers.h"

namespace tw {

// The desktop's way of opening things: the system browser, a mailto: link
// for mail, the clipboard for sharing. No store review request here.
class DesktopOpeners final : public Openers {
    Q_OBJECT
public:
    using Openers::Openers;

    // When the desktop has a default handler of mailto: links.
    bool canSendMail() const override;
    void composeMail(const MailDraft& draft) override;
    bool requestReview() override { return false; }
    void share(const QString& text) override;

protected:
    bool launch(const QUrl& url) override;
    void copyToClipboard(const QString& text) override;
};

} // namespace tw
