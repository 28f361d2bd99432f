/*
 * Builds the time-out text: 5 seconds and "read" give "Future timed out after 5 seconds!, read".
 */
#include "platform/data/client/utils/FutureUtils.h"

namespace ostrel::platform::data::client {

std::string FutureUtils::timeoutMessage(const FiniteDuration& timeout, const std::string& description) {
    return "Future timed out after " + timeout.toString() + "!, " + description;
}

}  // namespace ostrel::platform::data::client
