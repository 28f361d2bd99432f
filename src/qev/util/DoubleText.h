#pragma once

#include <string>

namespace ostrel::qev::util {

// The text form of a double as the platform writes it: the shortest digits that read back to the same value, in
// decimal notation with at least one fractional digit (13.0, 52.5) for magnitudes from 0.001 up to below 10^7, in
// exponent notation otherwise (1.0E-4, 1.25E7); "0.0", "-0.0", "NaN", "Infinity", "-Infinity".
std::string toDoubleText(double value);

}  // namespace ostrel::qev::util
