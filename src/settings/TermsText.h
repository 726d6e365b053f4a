#pragma once

namespace tw {

// The terms of use shown before the first forecast and from the settings.
inline constexpr char kTermsText[] =
    "Terms and Conditions of Use\n"
    "\n"
    "Tidewren is a free viewer of public marine weather information. Please read these terms before you use it.\n"
    "\n"
    "1. Where the information comes from\n"
    "Every forecast, warning, observation and tide prediction shown in Tidewren comes from public services of the "
    "United States and Canadian governments: the National Weather Service (NWS) and the National Data Buoy Center "
    "(NDBC) of NOAA, NOAA's Center for Operational Oceanographic Products and Services (CO-OPS), the National "
    "Centers for Environmental Prediction (NCEP), and Environment and Climate Change Canada. Tidewren does not make "
    "forecasts of its own. It shows what these services publish, as they publish it.\n"
    "\n"
    "2. Not for navigation\n"
    "Tidewren is not a navigation aid and must not be used in place of official charts, official forecasts and "
    "warnings broadcast on NOAA Weather Radio and VHF, or your own judgement. Forecasts can be wrong, late or "
    "missing; a service can be down; your connection can fail; data shown can be older than it looks. Always check "
    "the official sources, watch the weather around you, and decide for yourself whether it is safe to go out.\n"
    "\n"
    "3. No warranty\n"
    "Tidewren is provided as it is, without any warranty of any kind, express or implied, including fitness for a "
    "particular purpose, accuracy, completeness or availability. To the extent the law allows, its makers are not "
    "liable for any loss, damage or injury arising from its use or from information shown in it.\n"
    "\n"
    "4. Your data\n"
    "Tidewren keeps your settings, your favourite zones and the last point you looked at on your device. It asks the "
    "public services for the places you look at; those services see your device's network address like any web "
    "site does. See the privacy policy for details.\n"
    "\n"
    "5. Changes\n"
    "These terms may change with a new version of the application; the version in the application applies.\n"
    "\n"
    "By tapping Agree you accept these terms.";

} // namespace tw
