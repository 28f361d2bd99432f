#pragma once

#include <string>

namespace ostrel::platform::data::client {

namespace ShortUUID {
// Six characters drawn uniformly from A-Z, a-z and 0-9 with the calling thread's generator.
std::string next();
}  // namespace ShortUUID

// A random (version 4) UUID in its 36-character lower-case form.
std::string randomUuid();

}  // namespace ostrel::platform::data::client
