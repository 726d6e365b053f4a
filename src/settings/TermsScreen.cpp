#include "TermsScreen.h"

#include "TermsText.h"
#include "platform/Openers.h"
#include "platform/Platform.h"

namespace tw {

TCVC::TCVC(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QString TCVC::text() const
{
    return QString::fromUtf8(kTermsText);
}

void TCVC::setShowCancel(bool on)
{
    if (on == m_showCancel) return;
    m_showCancel = on;
    emit changed();
}

void TCVC::agreeAction()
{
    if (delegate) delegate->tcvcDidAgree();
}

void TCVC::pp()
{
    m_platform.openers().openInBrowser(QUrl(m_platform.settings().privacyPolicyUrl));
}

} // namespace tw
