/*
 * Backs the settings list. select maps a tapped section and row to an action, opens links through
 * the platform's openers, fetches the rate link and the contact mail from the backend, and emits
 * deselect once the tap is handled. The screen owns the terms screen it presents and is that
 * screen's delegate. On agreement it stores and flushes the flag, then asks the view to dismiss
 * the terms. Closing is passed on to its own delegate.
 */
#include "SettingsScreen.h"

#include "ContactMail.h"
#include "platform/AlertPresenter.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "platform/StoredKeys.h"
#include "platform/UnitChoices.h"
#include "platform/UserDefaults.h"

namespace tw {

SettingsScreen::SettingsScreen(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_terms(platform, this)
{
    // Without this, an agree tap on the owned terms screen would reach no one.
    m_terms.delegate = this;
    // Shown from the settings, the terms get a cancel button.
    m_terms.setShowCancel(true);
}

QVariantList SettingsScreen::otherProducts() const
{
    QVariantList rows;
    for (const OtherProduct& p : m_platform.settings().otherProducts)
        rows.append(QVariantMap{{QStringLiteral("name"), p.name}, {QStringLiteral("url"), p.url}});
    return rows;
}

UnitChoices* SettingsScreen::units() const
{
    return &m_platform.units();
}

ColourScheme* SettingsScreen::scheme() const
{
    return &m_platform.colourScheme();
}

void SettingsScreen::select(int section, int row)
{
    const Settings& s = m_platform.settings();
    bool animated = true;
    // The rate row clears its highlight at once, without animation, before the backend answers. It
    // returns early so the deselect at the end is not emitted a second time.
    if (section == 0 && row == 0) {
        animated = false;
        emit deselect(section, row, false);
        rateOnAppStore();
        return;
    }
    if (section == 0 && row == 1) {
        sendMessage();
    } else if (section == 1 && row >= 0 && row < s.otherProducts.size()) {
        m_platform.openers().openInBrowser(QUrl(s.otherProducts.at(row).url));
    } else if (section == 2 && row == 0) {
        showEmail();
    } else if (section == 3 && row == 0) {
        m_platform.openers().openInBrowser(QUrl(s.noaaHomeUrl));
    } else if (section == 4 && row == 0) {
        emit performSegue(QStringLiteral("showTCFromSettings"));
    } else if (section == 4 && row == 1) {
        m_platform.openers().openInBrowser(QUrl(s.privacyPolicyUrl));
    } else if (section == 5 && row >= 0 && row <= 2) {
        // Rows 0, 1 and 2 pick day, night and auto; for example, row 1 stores kNight.
        static const char* const choices[] = {ColourScheme::kDay, ColourScheme::kNight, ColourScheme::kAuto};
        m_platform.colourScheme().setChoice(QString::fromLatin1(choices[row]));
    } else {
        // Unknown taps return without a deselect.
        return; // other taps do nothing
    }
    emit deselect(section, row, animated);
}

void SettingsScreen::rateOnAppStore()
{
    operatortext::fetch(m_platform, keys::kReviewLinkText, this, [this](const QVariantMap& r) {
        // Only a web link opens; anything else from the backend is refused
        // as what it is. A web link the desktop cannot open says so itself.
        const QUrl link(r.value(keys::kTextBody).toString().trimmed());
        if (!Openers::isSafeLink(link)) {
            m_platform.alerts().show(
                Alert{QStringLiteral("Error"), QString::fromUtf8(kNotAWebLink), {QStringLiteral("OK")}, 0, {}});
            return;
        }
        m_platform.openers().openInBrowser(link);
    });
}

QString SettingsScreen::shareText() const
{
    // The design's sentence names a phone platform; this is not it.
    return QString::fromUtf8(kShareSentence) + QStringLiteral("\n\n") + m_platform.settings().storePageUrl;
}

void SettingsScreen::sendMessage()
{
    // The text is built once, so the share and the signal carry the same string.
    const QString text = shareText();
    m_platform.openers().share(text);
    emit shared(text);
}

void SettingsScreen::showEmail()
{
    operatortext::showEmail(m_platform, keys::kForecastContactText, QString::fromLatin1(operatortext::kStationTint),
                            this);
}

void SettingsScreen::closeAction()
{
    // Without a delegate, closing does nothing.
    if (delegate) delegate->settingsScreenDidClose();
}

void SettingsScreen::termsScreenDidAgree()
{
    // The agreement is written and flushed before the terms are dismissed; whether synchronize
    // succeeded is not checked.
    m_platform.defaults().setBool(keys::kAgreedToTerms, true);
    (void)m_platform.defaults().synchronize();
    emit dismissTerms();
}

} // namespace tw
