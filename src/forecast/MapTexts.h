/*
 * Holds the texts of the forecast map and the zone lookup as `inline constexpr` arrays. Two alerts
 * are split into a part before and a part after the point where the caller inserts something, so
 * each half must be joined in order with the middle between them. The last few texts are short
 * lines for the map or a one-line notice rather than full dialogs.
 */
#pragma once

// The texts the forecast map and the zone lookup show.
namespace tw::maptexts {

// The title itself spans several lines, with embedded newlines, unlike the other titles.
inline constexpr char kZoneInsteadTitle[] = "'Point' Forecast\nUnavailable\n\nDisplaying 'Zone' Forecast Instead";
inline constexpr char kZoneInsteadMessage[] =
    "\nIf you are viewing this message, it is likely because NOAA is having an issue distributing the 'Point' "
    "Forecasts.\n\nNOAA typically resolves these issues in less than 24 hours.\n\nIn the meantime, the app will "
    "display the 'Zone' Forecast until the 'Point' Forecast becomes available.\n\nIf you repeatedly receive this "
    "message, feel free to email me and I will submit a service ticket to NOAA to ensure they know about the problem. "
    "Note: please include your general location, as this helps NOAA replicate the issue quickly.\n\nThank you for your "
    "patience.\n\nThe app will continue working as expected as soon as NOAA fixes the issue.";
// The label of a choice that stops `kZoneInsteadMessage` from being shown again.
inline constexpr char kDontShowAgain[] = "Don't show this message again";

inline constexpr char kConnectionIssueTitle[] = "NOAA Server Connection Issue";
// The first half of the connection alert. It ends at "email me at ", and
// `kConnectionIssueAfterAddress` continues the same sentence.
inline constexpr char kConnectionIssueBeforeAddress[] =
    "\nThis message is displayed when the connection to the NOAA server was interupted OR when NOAA is experiencing "
    "server issues.\n\nFirst, try to refresh the page. If you are repeatedly experiencing issues, you can check the "
    "NOAA issue status page by clicking the link below.\n\nYou may get an error visiting the status page which implies "
    "that the issues are widespread across the NWS.\n\nPlease email me at ";
inline constexpr char kConnectionIssueAfterAddress[] =
    " and I will submit a service ticket to ensure NOAA is aware of the issue.\n\nThank you for your patience.\n\nThe "
    "app will continue working as expected when NOAA fixes the server issue.";
// The label of the alert's button that leads to the status page mentioned in the message.
inline constexpr char kCheckStatusPage[] = "Check NOAA Issue Status Page";

inline constexpr char kNoForecastTitle[] = "Error - No Forecast Found";
// The first half of the no-forecast alert. It lists the two likely causes, and
// `kNoForecastAfterAddress` completes the sentence.
inline constexpr char kNoForecastBeforeAddress[] =
    "\nThis message may appear for the following reasons:\n\n1) NOAA forecasts are only available in USA "
    "territory.\n\n2) NOAA may be experiencing server issues.\n\nIf you repeatedly receive this message, please email "
    "me at ";
inline constexpr char kNoForecastAfterAddress[] =
    " and I will submit a service ticket to ensure NOAA is aware of the issue.\n\nThank you for your patience.\n\nThe "
    "app will continue working as expected when NOAA fixes the server issue.";

// A desktop grants the position in its privacy settings, not a phone's
// per-application switch.
inline constexpr char kLocationDenied[] =
    "Failed to Get Your Location. Turn on Location Services in your desktop's privacy settings";
// The "10 miles" is only words in this text. Nothing here sets such a limit.
inline constexpr char kLocationUnknown[] = "Flying? Your gps failed to recognize your location within 10 miles...";
// Said on the map, without a dialog.
inline constexpr char kOnLand[] = "That point is on land — tap a point in the water";
// Shown as the map notice while the position is being found.
inline constexpr char kFindingPosition[] = "Finding your position…";
// The text for a heading failure of the location service.
inline constexpr char kHeadingFailure[] = "GPS is not working properly due to interferance";

} // namespace tw::maptexts
