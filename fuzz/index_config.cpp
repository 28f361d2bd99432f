// The index configuration file reader: each input is read or refused with ParameterException, and every read
// definition is complete, its texts trimmed and free of "=".
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "platform/cli/config/IndexConfigParser.h"
#include "platform/cli/exception/ParameterException.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::config;

// The process id in the name keeps fuzzing processes that run side by side from overwriting each
// other's input. The path is built once, on the first call, so each later input of the same
// process reuses the file.
const std::filesystem::path& inputFile() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qev-fuzz-index-" + std::to_string(::getpid()) + ".properties");
    return path;
}

// The emptiness test has to come first, since front() and back() are undefined on an empty string.
// The casts matter where char is signed: byte 0xC3 would compare as -61 and count as blank, but as
// 195 it passes.
bool trimmedText(const std::string& text) {
    return !text.empty() && static_cast<unsigned char>(text.front()) > ' ' &&
           static_cast<unsigned char>(text.back()) > ' ' && text.find('=') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        // The inner block closes the stream, and so flushes it, before the parser opens the file.
        // Truncating drops the tail of a longer earlier input.
        std::ofstream out(inputFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        for (const auto& definition : IndexConfigParser::loadIndexConfig(inputFile())) {
            FUZZ_CHECK(definition.complete(), "incomplete definition");
            FUZZ_CHECK(trimmedText(definition.fileMask) && trimmedText(definition.indexType) &&
                           trimmedText(definition.indexKey) && trimmedText(definition.indexValue),
                       "untrimmed text");
        }
    } catch (const ParameterException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
