#pragma once

#include <string>

namespace ostrel::platform::data::client {

namespace ShortUUID {
// Six characters drawn uniformly from A-Z, a-z and 0-9 by the secure random source.
std::string next();
}  // namespace ShortUUID

}  // namespace ostrel::platform::data::client
