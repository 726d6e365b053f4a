/*
 * Holds the forecast screen's alert titles and messages as `inline constexpr` character arrays, so
 * every translation unit that includes this header shares one definition. Most titles pair with a
 * message, and several messages start with a newline that separates them from the title. Messages
 * containing `%1` or `%2` are templates whose slots the caller fills. The wording, including
 * capitals, is kept as shown.
 */
#pragma once

// The texts of the forecast screen's alerts, exactly as the user reads them.
namespace tw::forecasttexts {

inline constexpr char kWelcomeTitle[] = "Welcome!";
// Shown on the first visit, before any point is chosen. It tells the user to tap in the water
// inside the green areas.
inline constexpr char kWelcomeMessage[] =
    "\nTo get started, tap anywhere on the map to view the NOAA 5-day marine weather forecast.\n\nFeel free to zoom "
    "in to a specific near-shore location.\n\nBe sure to select a point within the green highlighted areas, as NOAA "
    "only provides point forecast data for these zones.\n\nBe sure to tap a point IN THE WATER to view wave "
    "forecasts.";
inline constexpr char kTideErrorTitle[] = "Tide Error";
// The message carries a code the user is asked to quote. It names no cause, so it reads the same
// for any tide failure.
inline constexpr char kTideErrorMessage[] =
    "To troubleshoot this error, please email us with CODE #3 in the subject line.";
inline constexpr char kNoZoneTitle[] = "No Zone Forecast Found";
inline constexpr char kNoZoneMessage[] = "We're sorry we could not find a Zone Forecast here. Offshore Zone Forecasts "
                                         "will be added in a future update.";
inline constexpr char kOffshoreTitle[] = "Offshore Zone Forecast";
// The message ends at "email me at ", so whatever is shown after it must be appended to this text.
inline constexpr char kOffshoreMessage[] =
    "\nYou have selected an Offshore Marine Zone Forecast.\n\nThis zone has been automatically added to your "
    "Offshore Zone Favorites, listed on this page.\n\nTo navigate here in the future, tap the 'Offshore Forecasts' "
    "button at the top of the previous screen.\n\nHave questions? Feel free to email me at ";
inline constexpr char kRedirectTitle[] = "PLEASE READ";
// In the text, `%1` stands for the zone the user selected and `%2` for the offshore zone NOAA
// redirects to. Like the offshore message, it ends at "email me at ".
inline constexpr char kRedirectMessage[] =
    "\nThe Zone you have selected (%1) does not have a Marine Zone/Point Forecast.\n\nHowever, NOAA currently "
    "redirects traffic to Offshore Zone %2.\n\nThis re-directed zone has been automatically added to your Offshore "
    "Zone Favorites, listed on this page.\n\nTo navigate here in the future, tap the 'Offshore Forecasts' button at "
    "the top of the previous screen.\n\nHave questions? Feel free to email me at ";
inline constexpr char kTextForecastTitle[] = "Text Forecast";
// The longer help for the point forecast. It explains the 2.5 by 2.5 kilometre grid rectangle and
// points to the Zone button for the surrounding area.
inline constexpr char kTextForecastMessage[] =
    "\nTo get started, tap anywhere on the map to view the 5-day marine weather forecast.\n\nIn actuality, the "
    "'point' is a single small rectangle which represents the resolution of the computer forecast models which is "
    "typically 2.5 by 2.5 kilometers.\n\nBeing a forecast for a single point, the point forecast is very specific "
    "and mariners should also be aware of weather conditions in the surrounding area. Forecast information for the "
    "surrounding area can be found within the Zone Forecast (top left button).\n\nBe aware, the forecast conditions "
    "at a particular point may not exceed the criteria of a Small Craft Advisory, Gale, Storm etc. These "
    "watches/warnings/advisories are issued for the entire zone in which the point resides and mariners should act "
    "accordingly.\n\nPinch the map to zoom in to a specific location.\n\nBe sure to tap a point IN THE WATER within "
    "the USA, as NOAA only provides forecast data for USA territory.";
inline constexpr char kNwsAlertTitle[] = "NWS ALERT";
// `%1` receives the text of the hazards. This singular form is for one alert, and
// `kNwsAlertsMessage` is for several.
inline constexpr char kNwsAlertMessage[] = "\nThe National Weather Service has issued an alert for this area:\n\n%1";
inline constexpr char kNwsAlertsMessage[] =
    "\nThe National Weather Service has issued many alerts for this area:\n\n%1";
// Over a forecast kept from an earlier fetch: what was in force then, not
// what was issued now (%1 the fetch's time, %2 the hazards).
inline constexpr char kNwsAlertKeptMessage[] =
    "\nWhen this forecast was fetched (%1), the National Weather Service had an alert in force for this area:\n\n%2";
// The plural form of the kept-forecast message, with the same two slots in the same order: the
// fetch's time, then the hazards.
inline constexpr char kNwsAlertsKeptMessage[] =
    "\nWhen this forecast was fetched (%1), the National Weather Service had many alerts in force for this "
    "area:\n\n%2";
inline constexpr char kTermsTitle[] = "Terms & Conditions";
// Tells the user that agreeing to the terms is required before the app can be used further.
inline constexpr char kTermsMessage[] = "\nTo continue using the app, you must agree to the Terms & Conditions.";
inline constexpr char kRateTitle[] = "Liking the app?!";
// The text of the rating prompt.
inline constexpr char kRateMessage[] =
    "\nI hope you are enjoying the app!\n\nPlease help others find our app by rating it on the App Store";

} // namespace tw::forecasttexts
