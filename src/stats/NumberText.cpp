#include "stats/NumberText.hpp"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace rps {
namespace {

// Rounds `value` to `digits` significant digits and writes the result in plain decimal form.
// std::to_chars does the rounding (correctly, and independent of the locale); its scientific
// output is then re-laid without the exponent, since the screen never shows one.
template <typename T> std::string PlainText(T value, int digits) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Covers negative zero too, which the screen shows as plain 0.
    if (value == 0) {
        return "0";
    }

    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::scientific, digits - 1);
    // 64 characters hold any finite float or double at these precisions.
    assert(ec == std::errc{});
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));

    // text is "[-]d[.ddd]e(+|-)xx".
    const bool negative = text.front() == '-';
    const std::size_t ePos = text.find('e');
    std::string mantissa;
    for (const char c : text.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0))) {
        if (c != '.') {
            mantissa += c;
        }
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') {
        mantissa.pop_back();
    }
    int exponent = 0;
    const char* exponentDigits = text.data() + ePos + 2;
    std::from_chars(exponentDigits, text.data() + text.size(), exponent);
    if (text[ePos + 1] == '-') {
        exponent = -exponent;
    }
    const auto length = static_cast<int>(mantissa.size());

    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += mantissa;
    } else if (exponent >= length - 1) {
        out += mantissa;
        out.append(static_cast<std::size_t>(exponent - (length - 1)), '0');
    } else {
        const std::size_t point = static_cast<std::size_t>(exponent) + 1;
        out += mantissa.substr(0, point);
        out += '.';
        out += mantissa.substr(point);
    }
    return out;
}

} // namespace

std::string CounterText(float value) {
    return PlainText(value, 7);
}

std::string PercentText(double value) {
    return PlainText(value, 15);
}

} // namespace rps
