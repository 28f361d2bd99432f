// The readers of the catalog bindings and the runtime configuration values of a new pipeline version: any text gives
// binding items that join back to the text (less its trailing commas), and runtime configuration items that are never
// empty; a single value without "=" and only that names a file.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/text/Text.h"
#include "platform/cli/commands/flow/pipeline/version/Create.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ostrel::platform::cli::commands::flow::pipeline::version::Create;
    const std::string text(qev::fuzz::asText(data, size));
    try {
        const auto items = Create::bindingItems(text);
        const std::string joined = base::text::join(items, ",");
        FUZZ_CHECK(text.compare(0, joined.size(), joined) == 0, "the binding items do not join back to the text");
        FUZZ_CHECK(text.find_first_not_of(',', joined.size()) == std::string::npos,
                   "more than trailing commas dropped from the bindings");

        const auto values = base::text::split(text, '\n');
        for (const auto& item : Create::getRuntimeConfigList(values)) {
            FUZZ_CHECK(!item.empty(), "an empty runtime configuration item");
        }
        const bool file = values.size() == 1 && values.front().find('=') == std::string::npos;
        FUZZ_CHECK(Create::getRuntimeConfigFileName(values).has_value() == file, "the file rule does not hold");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
