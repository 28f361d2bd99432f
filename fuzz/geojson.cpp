// GeoJSON reading: a feature or a geometry is read or refused with JsonRecordException (or a format's
// std::invalid_argument), and what is read writes a text that reads back to the same value.
#include <stdexcept>

#include "FuzzSupport.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/json/geojson/FeatureCollection.h"

namespace {

using namespace ostrel::platform::data::client;

template <class T>
void roundTrip(std::string_view text) {
    const auto& formats = DataClientJsonFormats::JsonFormats;
    std::optional<T> value;
    try {
        value.emplace(formats.read<T>(text));
    } catch (const base::json::JsonRecordException&) {
        return;
    } catch (const std::invalid_argument&) {
        return;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const std::string written = formats.write(*value);
        FUZZ_CHECK(formats.read<T>(written) == *value, "written text reads back differently: " + written);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::uint8_t choice = input.byte();
    const auto text = input.rest();
    switch (choice % 3) {
        case 0:
            roundTrip<geojson::Feature>(text);
            break;
        case 1:
            roundTrip<geojson::Geometry>(text);
            break;
        default:
            roundTrip<geojson::FeatureCollection>(text);
            break;
    }
    return 0;
}
