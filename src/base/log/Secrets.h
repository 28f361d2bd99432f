#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base::log {

// The secrets of the run known by value: credentials the program sent or holds (bearer tokens, signatures,
// passwords, access key secrets). Text shown to people (log lines, console messages) goes through redactSecrets,
// so that a secret a peer echoes back, in whatever message, shows as SECRET_MASK. Thread-safe.
//
// Values shorter than MIN_SECRET_LENGTH are not kept: they would mask ordinary words. At most MAX_SECRETS are kept,
// the oldest leave first.
inline constexpr std::size_t MIN_SECRET_LENGTH = 6;
inline constexpr std::size_t MAX_SECRETS = 1024;

void addSecret(std::string_view value);
// The text with every kept secret replaced by SECRET_MASK (longer secrets first, so that one inside another goes
// whole).
std::string redactSecrets(std::string_view text);
// Forgets every kept secret (for tests).
void clearSecrets();

}  // namespace base::log
