#pragma once

#include <string>

namespace rps {

// A counter as the statistics screen shows it: at most 7 significant digits, plain decimal form
// ("0", "3", "-1", "10000000"), "NaN", "Infinity" or "-Infinity".
std::string CounterText(float value);

// A percentage as the statistics screen shows it: at most 15 significant digits, plain decimal
// form without trailing zeros ("33.3", "100", "0" for either zero), "NaN", "Infinity" or
// "-Infinity".
std::string PercentText(double value);

} // namespace rps
