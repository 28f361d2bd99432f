// The copy state record as a local catalog file from outside may hold it: any JSON text. Reading either refuses
// it with the record reader's failures (JsonRecordException, std::invalid_argument, NoSuchElementException of an
// unknown enum text) or gives a record that writes back and reads again unchanged.
#include <boost/json.hpp>

#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"

namespace {
namespace copyimpl = ostrel::platform::data::local::dataservice::tools::copy::impl;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    boost::system::error_code error;
    const auto json = boost::json::parse(qev::fuzz::asText(data, size), error);
    if (error) return 0;
    try {
        const auto record = copyimpl::copyStateConfigFromJson(json);
        const auto again = copyimpl::copyStateConfigFromJson(copyimpl::toJson(record));
        FUZZ_CHECK(again.zri == record.zri, "resource name changed on the round trip");
        FUZZ_CHECK(again.filters == record.filters, "filters changed on the round trip");
        FUZZ_CHECK(again.includedLayers == record.includedLayers, "included layers changed on the round trip");
        FUZZ_CHECK(again.excludedLayers == record.excludedLayers, "excluded layers changed on the round trip");
    } catch (const base::json::JsonRecordException&) {
    } catch (const std::invalid_argument&) {
    } catch (const ostrel::platform::data::client::model::NoSuchElementException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
