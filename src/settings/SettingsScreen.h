#pragma once

#include "TermsScreen.h"
#include "platform/ColourScheme.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace tw {

class Platform;
class UnitChoices;

class SettingsScreenDelegate {
public:
    virtual ~SettingsScreenDelegate() = default;
    // The close button.
    virtual void settingsScreenDidClose() = 0;
};

// The settings: the units, rate, share, the maker's other products, contact
// by mail, the NOAA home page, the terms and the privacy policy. The rate link and
// the contact mail come from the backend, so the operator can change them.
class SettingsScreen : public QObject, public TermsScreenDelegate {
    Q_OBJECT
    Q_PROPERTY(tw::TermsScreen* terms READ terms CONSTANT)
    // The rows of section 1: the maker's other products the operator names
    // ({"name", "url"} each); none, and the section is not shown.
    Q_PROPERTY(QVariantList otherProducts READ otherProducts CONSTANT)
    // The units section: wind, wave height, temperature, pressure.
    Q_PROPERTY(tw::UnitChoices* units READ units CONSTANT)
    // The colours (section 5: day, night, follow the desktop).
    Q_PROPERTY(tw::ColourScheme* scheme READ scheme CONSTANT)
public:
    explicit SettingsScreen(Platform& platform, QObject* parent = nullptr);

    SettingsScreenDelegate* delegate = nullptr; // not owned

    // Row `row` of section `section` was tapped.
    Q_INVOKABLE void select(int section, int row);
    Q_INVOKABLE void closeAction();

    void rateOnAppStore();
    void sendMessage();
    void showEmail();

    [[nodiscard]] TermsScreen* terms() { return &m_terms; }
    [[nodiscard]] QVariantList otherProducts() const;
    [[nodiscard]] UnitChoices* units() const;
    [[nodiscard]] ColourScheme* scheme() const;
    // "The best ... app" and the store page, as shared.
    [[nodiscard]] QString shareText() const;
    static constexpr char kShareSentence[] = "The best Tidewren app.";
    // The review link the backend holds is not an http(s) address.
    static constexpr char kNotAWebLink[] = "The review link is not a web address, so it cannot be opened.";

    void termsScreenDidAgree() override;

signals:
    // "showTCFromSettings": the terms, with their own agree button.
    void performSegue(const QString& identifier);
    // The presented terms screen is to close.
    void dismissTerms();
    // A row's tap is over (the view clears its highlight).
    void deselect(int section, int row, bool animated);
    // The text was handed to the share sheet (on the desktop: the clipboard).
    void shared(const QString& text);

private:
    Platform& m_platform;
    TermsScreen m_terms;
};

} // namespace tw
