// Project files (pom.xml) as schema put reads them: a file is refused with a runtime failure or a missing-element
// failure, or gives the root's own groupId, artifactId and version, none empty; entities are never expanded.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/cli/commands/schema/Put.h"

using ostrel::platform::cli::commands::schema::Put;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    try {
        const auto project = Put::parsePom(text);
        FUZZ_CHECK(!project.groupId.empty() && !project.artifactId.empty() && !project.version.empty(),
                   "an empty coordinate");
        const std::string zri = Put::schemaZriOf("zri:ostrel:artifact:::" + project.groupId, project.version);
        FUZZ_CHECK(zri.ends_with(":" + project.version), "the version is not last: " + zri);
    } catch (const std::invalid_argument&) {
    } catch (const std::runtime_error&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
