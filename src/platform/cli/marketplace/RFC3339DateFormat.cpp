/*
 * Turns a time point into the service's date text by delegating to the shared UTC formatter.
 */
#include "platform/cli/marketplace/RFC3339DateFormat.h"

#include "base/text/Text.h"

namespace ostrel::platform::cli::marketplace {

std::string RFC3339DateFormat::format(std::chrono::system_clock::time_point instant) {
    return base::text::utcMillisText(instant);
}

}  // namespace ostrel::platform::cli::marketplace
