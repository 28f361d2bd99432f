// Request bodies of the local publish and ingest APIs: a publication opening or a partition upload. Reading refuses
// the body with std::invalid_argument, or gives a record that writes and reads back equal; every entry then maps
// into the stored records or is refused with the API's input failures (std::invalid_argument,
// NoSuchElementException).
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/server/publish/PublishMappers.h"
#include "platform/data/local/dataservice/server/publish/PublishRecords.h"

namespace {

namespace publish = ostrel::platform::data::local::dataservice::server::publish;
using ostrel::platform::data::local::common::NoSuchElementException;

// Runs one mapping call and drops its result, so only the way it ends counts. The two input
// failures are swallowed here, and anything else thrown falls to the last handler and is reported.
template <class Map>
void mapOrRefuse(Map map) {
    try {
        map();
    } catch (const std::invalid_argument&) {
    } catch (const NoSuchElementException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

// An empty result means the text was refused, which lets the caller try the same bytes as another
// record type. Unlike in mapOrRefuse, a NoSuchElementException counts as unexpected here.
template <class T>
std::optional<T> readOrRefuse(std::string_view text) {
    try {
        return publish::readBody<T>(text);
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = qev::fuzz::asText(data, size);
    if (const auto publication = readOrRefuse<publish::Publication>(text)) {
        const auto again = readOrRefuse<publish::Publication>(publish::writeBody(*publication));
        // Both sides are optionals: if the written text is refused on the second read, again is
        // empty and differs from the filled publication, so that fails the check too.
        FUZZ_CHECK(again == publication, "publication changed in a round trip");
        if (publication->versionDependencies) {
            const auto mapper = publish::PublishMappers::dependencyMapper(1);
            for (const auto& dependency : *publication->versionDependencies) {
                mapOrRefuse([&] { (void)mapper(dependency); });
            }
        }
    }
    // Not an else branch: the same text is tried as both record types, whatever the first reading
    // gave.
    if (const auto partitions = readOrRefuse<publish::Partitions>(text)) {
        const auto again = readOrRefuse<publish::Partitions>(publish::writeBody(*partitions));
        FUZZ_CHECK(again == partitions, "partitions changed in a round trip");
        // A fixed instant instead of the current time keeps a run repeatable for the same input.
        const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
        const auto versioned = publish::PublishMappers::partitionMapper(3, "ver");
        const auto volatileOnes = publish::PublishMappers::volatilePartitionMapper(at, "vol");
        const auto stream = publish::PublishMappers::streamPartitionMapper("str", [at] { return at; });
        for (const auto& entry : partitions->partitions) {
            // Each mapper gets its own mapOrRefuse, so an entry refused by one still reaches the
            // other two.
            mapOrRefuse([&] { (void)versioned(entry); });
            mapOrRefuse([&] { (void)volatileOnes(entry); });
            mapOrRefuse([&] { (void)stream(entry); });
        }
    }
    return 0;
}
