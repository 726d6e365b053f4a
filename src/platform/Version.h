/*
 * Holds the application's version string as one constant for the program.
 */
#pragma once

inline constexpr char kTidewrenVersion[] = "0.1.0";
