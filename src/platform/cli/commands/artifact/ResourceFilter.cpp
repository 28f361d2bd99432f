#include "platform/cli/commands/artifact/ResourceFilter.h"

#include <re2/re2.h>

#include "base/LineSeparator.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"

namespace ostrel::platform::cli::commands::artifact {

ResourceFilter::ResourceFilter(std::string filter, std::string_view service) : filter_(std::move(filter)) {
    if (isFullName(filter_, service)) fullName_ = zri::ZRI::fromString(filter_);
}

bool ResourceFilter::isFullName(std::string_view text, std::string_view service) {
    const RE2 pattern("^zri:(.+):" + RE2::QuoteMeta(service) + "::(.*):(.+):(.+):(.+)$");
    return RE2::FullMatch(text, pattern);
}

bool ResourceFilter::keeps(const std::optional<std::string>& zri,
                           const std::vector<const std::optional<std::string>*>& texts) const {
    if (filter_.empty()) return true;
    if (fullName_ && zri) {
        const auto& wanted = *fullName_;
        const auto given = zri::ZRI::fromString(*zri);
        if (wanted.partition() == given.partition() && wanted.service() == given.service() &&
            wanted.region() == given.region() && wanted.resource() == given.resource()) {
            return true;
        }
    }
    if (zri && zri->find(filter_) != std::string::npos) return true;
    for (const auto* text : texts) {
        if (*text && (*text)->find(filter_) != std::string::npos) return true;
    }
    return false;
}

std::string ResourceFilter::listingHelp(std::string_view things, std::string_view fields, std::string_view example) {
    return "Lists available " + std::string(things) + " " + base::LINE_SEPARATOR +
           "[filter] is an optional case-sensitive argument that allows to display only " + std::string(things) +
           " with a matching " + std::string(fields) + " field " + base::LINE_SEPARATOR + "Example: " +
           std::string(example) + base::LINE_SEPARATOR +
           ConsoleFormatHelper(true).formatNoteMessage(
               "If the [filter] contains an ZRI without a realm, CLI will add it automatically");
}

void ResourceFilter::declareOptions(CommandOptions& options, std::string& filter, std::optional<std::int32_t>& limit,
                                    std::string_view things) {
    const std::string named(things);
    declareOptionalParameter(options, filter, "filter");
    options.option("--limit", limit)
        .description("Specifies the maximum number of " + named + " returned. If not provided, all available " + named +
                     " are returned")
        .validateWith<NonNegativeNumberValidator>();
}

}  // namespace ostrel::platform::cli::commands::artifact
