/*
 * Prints the settings of a copy run as styled console lines, skipping the selections that are not
 * set. Each line is handed to the console as a callback that captures locals by reference, so a
 * callback is valid only while the block that made it is still running.
 */
#include "platform/data/local/dataservice/tools/copy/LogConfiguration.h"

#include <string>

#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/utils/AnsiColorString.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

namespace {

std::string joined(const LayerTexts& texts) {
    std::string result;
    for (const auto& text : texts) {
        if (!result.empty()) result += ", ";
        result += text;
    }
    return result;
}

}  // namespace

void LogConfiguration::execute() {
    using utils::AnsiColorString;
    auto& console = context_.console();
    const auto zri = context_.zri();
    console.info([&zri] { return AnsiColorString("Source catalog: " + zri.toString()).bold().toString(); });
    // An absent include list prints no line, while a present but empty one still prints the label
    // with nothing after it.
    if (const auto included = context_.includedLayers()) {
        console.info([&included] { return AnsiColorString("Included layers: " + joined(*included)).bold().toString(); });
    }
    if (const auto excluded = context_.excludedLayers(); !excluded.empty()) {
        console.info(
            [&excluded] { return AnsiColorString("Excluded layers: " + joined(excluded)).yellow().bold().toString(); });
    }
    for (const auto& entry : context_.filters()) {
        console.info([&entry] {
            const auto& [key, filter] = entry;
            // A null filter still gets its line, with nothing after the arrow.
            return AnsiColorString("Using filter: " + key + " => " + (filter ? filter->toString() : std::string()))
                .bold()
                .toString();
        });
    }
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
