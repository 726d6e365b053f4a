#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace tw {

class Platform;

// Texts and a mail the operator keeps in the backend ("Text" records), for
// the settings and the rate panels: a wait notice while the backend is
// asked, then the answer or an alert that says why not.
namespace operatortext {

// The first "Text" record of `type`: its field `field` goes to `use`. A
// backend error shows "Error" with the client's description; no record of
// that type shows "Error" with kNotAvailable.
void fetch(Platform& platform, const QString& type, QObject* context,
           std::function<void(const QVariantMap& record)> use);

// Contact by mail with the record of `type` ("contactUsKZD", "contactUsGL"):
// the composer with its title, text and extra, in `barTint` ("" is the
// system's standard colour). Without a way to send mail, the alert that
// names the support address instead.
void showEmail(Platform& platform, const QString& type, const QString& barTint, QObject* context);

inline constexpr char kWaitTitle[] = "Please Wait...";
inline constexpr char kNotAvailable[] = "This information is not available right now. Please try again later.";
// Said of this desktop: the design's texts name a phone's mail app.
inline constexpr char kNoMailTitle[] = "No mail program found";
inline constexpr char kNoMailMessage[] = "\nSorry, but we did not find a mail program on this computer.\n\n"
                                         "Feel free to email me at %1.\n\nThank you.";
inline constexpr char kStationTint[] = "#31a7b1"; // red 49, green 167, blue 177

} // namespace operatortext

} // namespace tw
