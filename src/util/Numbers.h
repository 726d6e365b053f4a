#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>

namespace tw {

// Conversions that never leave the target's range: a double outside it has
// no value, instead of the undefined result of a plain cast.

[[nodiscard]] inline std::optional<long long> exactInteger(double d)
{
    // 2^63 is exactly representable; every double below it in magnitude
    // converts safely.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
    const long long n = static_cast<long long>(d);
    if (static_cast<double>(n) != d) return std::nullopt;
    return n;
}

[[nodiscard]] inline std::optional<int> intFrom(double d)
{
    if (!std::isfinite(d) || d <= double(INT_MIN) - 1.0 || d >= double(INT_MAX) + 1.0) return std::nullopt;
    return static_cast<int>(d); // truncates toward zero
}

[[nodiscard]] inline std::optional<float> floatFrom(double d)
{
    if (std::isnan(d)) return std::nullopt;
    if (std::isinf(d)) return std::nullopt;
    if (std::fabs(d) > double(FLT_MAX)) return std::nullopt;
    return static_cast<float>(d);
}

// a + 1 that stops at INT_MAX.
[[nodiscard]] inline int saturatingIncrement(int a)
{
    return a == INT_MAX ? a : a + 1;
}

} // namespace tw
