// Query parameters of the local metadata API: `additionalFields`, `numRequestedParts` and a part identifier sent
// back in `part`. The readers refuse with the API's input failures only (MalformedNumberException for a count,
// NoSuchElementException for a part); an accepted part identifier is written back as the same text.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/server/PartQueryUtils.h"
#include "platform/data/local/dataservice/server/metadata/MetadataApiServlet.h"

namespace {

namespace server = ostrel::platform::data::local::dataservice::server;
using ostrel::platform::data::local::common::NoSuchElementException;
using ostrel::platform::data::local::common::server::MalformedNumberException;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::string fields(input.until('\n'));
    const std::string count(input.until('\n'));
    const std::string part(input.rest());
    try {
        const auto names = server::metadata::MetadataApiServlet::additionalFields(fields);
        for (const auto& name : names) FUZZ_CHECK(name.find(',') == std::string::npos, "a name holds a comma");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const auto parts = server::metadata::MetadataApiServlet::numRequestedParts(count);
        FUZZ_CHECK(count.find_first_not_of("+-0123456789") == std::string::npos && std::stoll(count) == parts,
                   "a count read from a text that is not its decimal form");
    } catch (const MalformedNumberException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    for (const char* listing : {server::PartQueryUtils::metadataPartitions, server::PartQueryUtils::metadataChanges}) {
        try {
            const auto read = server::PartQueryUtils::getPart(listing, "mcat", "layer", part);
            FUZZ_CHECK(server::PartQueryUtils::getPartId(listing, "mcat", "layer", read) == part,
                       "an accepted part identifier is not written back as sent");
        } catch (const NoSuchElementException&) {
        } catch (...) {
            FUZZ_UNEXPECTED();
        }
    }
    return 0;
}
