#pragma once

#include <QString>

// Every name the stores know: user-default keys, installation-record keys,
// and the backend's classes, fields and text types. The strings are the
// stored format, shared with earlier installations and the operator's
// backend: they never change, however odd; the code uses these names.
namespace tw::keys {

// ---- User defaults. Those marked "fallback" are read from the
// installation record under the same key when missing locally.

// Counted at every start (fallback).
inline const QString kLaunchCount = QStringLiteral("opensKZD");
// Counted at every start; times the rating prompt and the operator's
// promotions (fallback).
inline const QString kPromptLaunchCount = QStringLiteral("opensKZD1");
// The last point whose point forecast loaded (fallback).
inline const QString kSavedLatitude = QStringLiteral("KZDLatitude");
inline const QString kSavedLongitude = QStringLiteral("KZDLongitude");
// The marine zone of that point, or the zone the zone lookup found.
inline const QString kZone = QStringLiteral("zone");
// The user agreed to the terms (on the forecast screen or in the settings).
inline const QString kAgreedToTerms = QStringLiteral("aagreeKZD2");
// The notice that the zone forecast stands in for the point forecast is
// not to be shown again.
inline const QString kHideZoneInsteadNotice = QStringLiteral("dontshowpointzone");
// The offshore favourites: entries of (zone name, synopsis code, zone code).
inline const QString kOffshoreFavourites = QStringLiteral("offshoreFavs2");
// A station and its position that only ever arrive from the installation
// record (fallback).
inline const QString kAviationStation = QStringLiteral("aviationStation");
inline const QString kAviationLatitude = QStringLiteral("alatitude");
inline const QString kAviationLongitude = QStringLiteral("alongitude");
// Lines of latitude and longitude over the forecast map.
inline const QString kMapGraticule = QStringLiteral("mapGraticule");
// The units the screens show: wind ("kt", "m/s", "mph", "bft"), wave height
// ("ft", "m"), temperature ("F", "C"), pressure ("inHg", "hPa", "mb").
inline const QString kUnitsWind = QStringLiteral("unitsWind");
inline const QString kUnitsWaveHeight = QStringLiteral("unitsWaveHeight");
inline const QString kUnitsTemperature = QStringLiteral("unitsTemperature");
inline const QString kUnitsPressure = QStringLiteral("unitsPressure");
// The colours: "day", "night" or "auto" (the desktop's dark preference).
inline const QString kColourScheme = QStringLiteral("colourScheme");
// The watched waters the user chose: rows of [zone code, its name, "added"
// or "", "on" or "off"]. The last point's zone and the offshore favourites
// are watched without a row, unless one switches them off.
inline const QString kWatchedZones = QStringLiteral("watchedZones");

// ---- Installation record, written by the Great Lakes screen.

// The station picked last.
inline const QString kPickedStationName = QStringLiteral("glName");
inline const QString kPickedStationNumber = QStringLiteral("glNumber");
inline const QString kPickedStationDataType = QStringLiteral("glDataType");
inline const QString kPickedStationLatitude = QStringLiteral("latitudegl");
inline const QString kPickedStationLongitude = QStringLiteral("longitudegl");
// How many picks, and how many collections shown.
inline const QString kStationPicks = QStringLiteral("loadsGL");
inline const QString kStationLoads = QStringLiteral("loadsbc");
// The user agreed to the terms on the Great Lakes screen.
inline const QString kAgreedToTermsOnStations = QStringLiteral("agreeTCC");

// ---- Backend classes and their fields.

// A tide station, found by its position.
inline const QString kTideStationClass = QStringLiteral("TideStation");
inline const QString kTideStationNumber = QStringLiteral("stationNumber");
inline const QString kTideStationName = QStringLiteral("name");
inline const QString kTideStationState = QStringLiteral("state");
inline const QString kGeoPoint = QStringLiteral("geoPoint");
// The position of a tide station or a Great Lakes station, in degrees.
inline const QString kLatitude = QStringLiteral("latitude");
inline const QString kLongitude = QStringLiteral("longitude");

// A forecast office's area drawn on the forecast map.
inline const QString kForecastOfficeClass = QStringLiteral("ForecastOffice");
inline const QString kForecastOfficePolygon = QStringLiteral("polygonArray");

// A Great Lakes station.
inline const QString kStationClass = QStringLiteral("BritishBuoy");
inline const QString kStationGreatLakes = QStringLiteral("greatLakes");
inline const QString kStationName = QStringLiteral("name");
inline const QString kStationNumber = QStringLiteral("number");
inline const QString kStationDataType = QStringLiteral("dataType");
inline const QString kStationTideStation = QStringLiteral("tideStation");
// Its data types: a station that reports, and one that is offline.
inline const QString kDataTypeWeather = QStringLiteral("Weather");
inline const QString kDataTypeBuoy = QStringLiteral("Buoy");

// A text the operator keeps, found by its type.
inline const QString kTextClass = QStringLiteral("Text");
inline const QString kTextType = QStringLiteral("type");
inline const QString kTextTitle = QStringLiteral("title");
inline const QString kTextBody = QStringLiteral("text");
inline const QString kTextExtra = QStringLiteral("extra");
inline const QString kTextPromotion = QStringLiteral("promoArray");
// Its types: the service notice and promotion of the forecast map, the
// review link, and the contact mails of the forecast and Great Lakes screens.
inline const QString kServiceNoticeText = QStringLiteral("issueWithKZDX3");
inline const QString kReviewLinkText = QStringLiteral("appLinkKZD");
inline const QString kForecastContactText = QStringLiteral("contactUsKZD");
inline const QString kStationContactText = QStringLiteral("contactUsGL");

// The current user's name (staff see more of a station).
inline const QString kUserName = QStringLiteral("name");

} // namespace tw::keys
