/*
 * Finds an output format by its lower-case text, so "Json" gives JSON.
 */
#include "platform/cli/OutputFormat.h"

namespace ostrel::platform::cli {

std::optional<OutputFormat> outputFormatByValue(std::string_view text) {
    return base::text::findEnum<OutputFormat>(text, base::text::LetterCase::Ignore);
}

}  // namespace ostrel::platform::cli
