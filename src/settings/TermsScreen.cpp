/*
 * Serves the terms text and a showCancel flag that emits changed only when its value actually
 * changes. The agree tap goes to the delegate, and nothing happens without one.
 */
#include "TermsScreen.h"

#include "TermsText.h"
#include "platform/Openers.h"
#include "platform/Platform.h"

namespace tw {

TermsScreen::TermsScreen(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QString TermsScreen::text() const
{
    return QString::fromUtf8(kTermsText);
}

void TermsScreen::setShowCancel(bool on)
{
    if (on == m_showCancel) return;
    m_showCancel = on;
    emit changed();
}

void TermsScreen::agreeAction()
{
    if (delegate) delegate->termsScreenDidAgree();
}

void TermsScreen::openPrivacyPolicy()
{
    m_platform.openers().openInBrowser(QUrl(m_platform.settings().privacyPolicyUrl));
}

} // namespace tw
