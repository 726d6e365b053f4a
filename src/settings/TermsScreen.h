#pragma once

#include <QObject>

namespace tw {

class Platform;

class TermsScreenDelegate {
public:
    virtual ~TermsScreenDelegate() = default;
    virtual void termsScreenDidAgree() = 0;
};

// The terms of use: the text, an agree button, the privacy policy. What
// agreeing means is the presenter's (its delegate's) business.
class TermsScreen : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(bool showCancel READ showCancel NOTIFY changed)
public:
    explicit TermsScreen(Platform& platform, QObject* parent = nullptr);

    TermsScreenDelegate* delegate = nullptr; // not owned

    [[nodiscard]] QString text() const;
    [[nodiscard]] bool showCancel() const { return m_showCancel; }
    void setShowCancel(bool on);

    Q_INVOKABLE void agreeAction();
    // Opens the privacy policy of the deployment's settings.
    Q_INVOKABLE void openPrivacyPolicy();

signals:
    void changed();

private:
    Platform& m_platform;
    bool m_showCancel = false;
};

} // namespace tw
