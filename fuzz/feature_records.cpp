// JSON as the feature commands read and write it: the feature collection and feature modification records refuse
// what they cannot bind with JsonRecordException only, and every feature and tree written in the pretty or the
// compact layout reads back as the same tree.
#include <boost/json.hpp>
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/commands/catalog/layer/feature/CustomFeatureCollection.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUtil.h"
#include "platform/data/client/json/geojson/Feature.h"

using ostrel::platform::cli::commands::catalog::layer::feature::CustomFeatureCollection;
using ostrel::platform::cli::commands::catalog::layer::feature::CustomFeatureModification;
using ostrel::platform::cli::commands::catalog::layer::feature::FeatureUtil;
using ostrel::platform::data::client::geojson::Feature;

namespace {

// Whether `number`, written as a double, reads back as the same value.
template <typename Mapper>
bool readsBack(double number, const Mapper& mapper) {
    if (!std::isfinite(number)) return false;
    boost::system::error_code ec;
    const boost::json::value back = boost::json::parse(mapper.writeValueAsString(boost::json::value(number)), ec);
    if (ec) return false;
    if (back.is_double()) return back.get_double() == number;
    if (back.is_int64()) return static_cast<double>(back.get_int64()) == number;
    if (back.is_uint64()) return static_cast<double>(back.get_uint64()) == number;
    return false;
}

// Whether every number of the tree is finite (a number too large for a double reads as infinity; JSON has no text
// for it, so the writers print null) and reads back from its written text as the same value (the JSON parser reads
// some texts, such as "1.0E-43", one unit in the last place off, so such a number need not come back unchanged).
// Integers count as the doubles that a record's number fields make of them.
template <typename Mapper>
bool allFinite(const boost::json::value& value, const Mapper& mapper) {
    if (value.is_double()) return readsBack(value.get_double(), mapper);
    if (value.is_int64()) return readsBack(static_cast<double>(value.get_int64()), mapper);
    if (value.is_uint64()) return readsBack(static_cast<double>(value.get_uint64()), mapper);
    if (const auto* array = value.if_array()) {
        for (const auto& element : *array)
            if (!allFinite(element, mapper)) return false;
    }
    if (const auto* object = value.if_object()) {
        for (const auto& member : *object)
            if (!allFinite(member.value(), mapper)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    boost::json::parse_options options;
    options.max_depth = 64;
    boost::system::error_code ec;
    const boost::json::value tree = boost::json::parse(text, ec, {}, options);
    if (ec) return 0;
    const auto& mapper = FeatureUtil::getObjectMapper();
    try {
        (void)CustomFeatureCollection::fromJson(tree).convertToFeatureCollection();
    } catch (const base::json::JsonRecordException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        (void)CustomFeatureModification::fromJson(tree).convertToFeatureModification();
    } catch (const base::json::JsonRecordException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    // Finite numbers only: the writers print the others as null.
    const std::string compact = mapper.writeValueAsString(tree);
    boost::system::error_code again;
    const boost::json::value back = boost::json::parse(compact, again, {}, options);
    FUZZ_CHECK(!again, "the compact text does not parse: " + compact);
    const boost::json::value pretty = boost::json::parse(mapper.writePretty(tree), again, {}, options);
    FUZZ_CHECK(!again && pretty == back, "the pretty text differs from the compact one");
    if (!allFinite(tree, mapper)) return 0;
    try {
        const Feature feature = Feature::fromJson(tree);
        const std::string written = mapper.writeValueAsString(feature);
        FUZZ_CHECK(Feature::fromJson(boost::json::parse(written)) == feature, "a feature does not read back");
    } catch (const base::json::JsonRecordException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
