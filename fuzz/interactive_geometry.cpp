// Splitting of spatial-search geometries over GEOS: a geometry read from the input is either refused by the
// reader, judged unsplittable, or cut into pieces that lie inside its envelope; nothing else escapes.
#include <cmath>
#include <stdexcept>

#include "FuzzSupport.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/service/interactiveMap/InteractiveMapGeometryUtilities.h"

namespace {

using namespace ostrel::platform::data::client;
namespace G = service::interactiveMap::InteractiveMapGeometryUtilities;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = qev::fuzz::asText(data, size);
    std::optional<geojson::Geometry> geometry;
    try {
        geometry.emplace(DataClientJsonFormats::JsonFormats.read<geojson::Geometry>(text));
    } catch (const base::json::JsonRecordException&) {
        return 0;
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        if (!G::canSplitNonCompositeGeometry(*geometry)) return 0;
        const auto envelope = service::interactiveMap::GeometryConverter::convertToPlanar(*geometry).envelope();
        for (const auto& piece : G::splitGeometry(*geometry)) {
            const auto box = service::interactiveMap::GeometryConverter::convertToPlanar(piece).envelope();
            // Within the envelope, up to the rounding of the written coordinates.
            auto slack = [](double v) { return 1e-7 + 1e-12 * std::abs(v); };
            FUZZ_CHECK(box.westLongitude >= envelope.westLongitude - slack(envelope.westLongitude) &&
                           box.eastLongitude <= envelope.eastLongitude + slack(envelope.eastLongitude) &&
                           box.southLatitude >= envelope.southLatitude - slack(envelope.southLatitude) &&
                           box.northLatitude <= envelope.northLatitude + slack(envelope.northLatitude),
                       "piece outside the envelope: " + piece.toJson());
        }
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const base::json::JsonRecordException&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
