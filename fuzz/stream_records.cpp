// Request bodies of the local stream API: a subscription, an offset commit or a seek. Reading either refuses the
// body with std::invalid_argument or gives a record that writes (consumer properties under their Kafka keys) and
// reads back to an equal record.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/local/dataservice/server/stream/StreamRecords.h"

namespace {

namespace stream = ostrel::platform::data::local::dataservice::server::stream;

template <class T>
void roundTrip(std::string_view text, T (*read)(std::string_view)) {
    T record;
    try {
        record = read(text);
    } catch (const std::invalid_argument&) {
        return;
    }
    const auto written = stream::writeStreamBody(record);
    try {
        FUZZ_CHECK(read(written) == record, "the record does not read back from " + written);
    } catch (const std::invalid_argument& failure) {
        FUZZ_CHECK(false, std::string("the written record is refused: ") + failure.what() + " in " + written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = qev::fuzz::asText(data, size);
    try {
        roundTrip(text, &stream::readSubscriptionProperties);
        roundTrip(text, &stream::readCommitOffsetsRequest);
        roundTrip(text, &stream::readSeekOffsetsRequest);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
