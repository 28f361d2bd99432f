// schema.yml files as schema generate rewrites them: a file is refused with a runtime failure, or its five keys
// are written back as a mapping that reads back to the same text.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/cli/util/mvnw/SchemaDoc.h"

using ostrel::platform::cli::mvnw::SchemaDoc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    SchemaDoc doc;
    try {
        doc = SchemaDoc::parse(text);
    } catch (const std::runtime_error&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    const std::string written = doc.toYaml();
    try {
        FUZZ_CHECK(SchemaDoc::parse(written).toYaml() == written, "not stable when read back: " + written);
    } catch (const std::runtime_error& e) {
        qev::fuzz::fail(__FILE__, __LINE__, std::string("the written form is refused: ") + e.what());
    }
    return 0;
}
