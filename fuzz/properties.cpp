// The properties reader and writer: any text is read or refused with PropertiesException, and what was read is
// written to a text that reads back to the same keys, in the same order, with the same values.
#include "base/config/Properties.h"

#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

using base::config::Properties;

std::vector<std::pair<std::string, std::string>> entries(const Properties& properties) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& key : properties.keys()) out.emplace_back(key, properties.get(key).value());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = qev::fuzz::asText(data, size);
    Properties properties;
    try {
        properties = Properties::parse(text, "fuzz input");
    } catch (const base::config::PropertiesException&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const auto read = entries(properties);
        FUZZ_CHECK(read.size() == properties.size(), "keys() and size() disagree");
        const std::string written = properties.format();
        const auto again = entries(Properties::parse(written, "written text"));
        FUZZ_CHECK(again == read, "the written text reads back otherwise:\n" + written);
        // One key and one value written alone read back alone.
        for (const auto& [key, value] : read) {
            const auto line = Properties::escapeKey(key) + "=" + Properties::escapeValue(value);
            const auto single = entries(Properties::parse(line));
            FUZZ_CHECK(single.size() == 1 && single[0].first == key && single[0].second == value,
                       "the line reads back otherwise: " + line);
        }
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
