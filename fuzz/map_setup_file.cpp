// Map project setup files: a text either reads into a setup body or fails with the one message of the setup file,
// and the JSON that a read body writes passes the same checks and reads back to the same body.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/commands/map/project/ProjectSetupFile.h"

namespace SetupFile = ostrel::platform::cli::commands::map::project::ProjectSetupFile;
namespace model = ostrel::platform::cli::mapmaking::model;

namespace {

const std::string MESSAGE = "Can not parse the provided configuration file";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    model::ProjectSetupRequestBody body;
    try {
        body = SetupFile::parse(text);
    } catch (const std::runtime_error& failure) {
        FUZZ_CHECK(failure.what() == MESSAGE, std::string("another failure: ") + failure.what());
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const std::string written = base::json::writeRecord(body, false);
        const model::ProjectSetupRequestBody again = SetupFile::parse(written);
        FUZZ_CHECK(base::json::writeRecord(again, false) == written, "a written body reads back otherwise: " + written);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
