// Partition filters from outside input: the text form of the copy command's --filter values (first byte even) or
// the JSON form of a stored filter (first byte odd). Either gives filters or a refusal of a promised kind; every
// filter read back from its own JSON form equals it, prints a display text and tests ids without failing.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/local/dataservice/tools/copy/FilterParser.h"

namespace {

namespace copy = ostrel::platform::data::local::dataservice::tools::copy;

void check(const copy::FilterPtr& filter) {
    FUZZ_CHECK(filter, "a filter is present");
    FUZZ_CHECK(!filter->toString().empty(), "a display text");
    const auto back =
        copy::Filter::fromJson(base::json::parseJson(base::json::writeCompactInOrder(copy::Filter::toJson(*filter))));
    FUZZ_CHECK(back == filter, "the JSON form reads back equal");
    FUZZ_CHECK(back->hash() == filter->hash(), "equal filters hash alike");
    if (const auto* partitionFilter = filter.as<copy::PartitionFilter>()) {
        for (const std::string id : {"", "1", "5", "23618", "-1", "a/b", ".x", "20147700"}) {
            (void)partitionFilter->includes(id);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const copy::FilterParser parser;
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const bool json = (input.byte() & 1) != 0;
    try {
        if (json) {
            check(copy::Filter::fromJson(base::json::parseJson(input.rest())));
        } else {
            std::vector<std::string> values;
            while (!input.empty()) {
                values.emplace_back(input.until('\n'));
            }
            for (const auto& [layerText, filter] : parser.parseFilters(values)) {
                FUZZ_CHECK(!layerText.empty(), "a layer text");
                check(filter);
            }
        }
    } catch (const base::json::JsonRecordException&) {
    } catch (const ostrel::platform::data::client::model::NoSuchElementException&) {
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
