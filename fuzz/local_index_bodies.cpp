// Request bodies of the local index API: the rows of an insert and an update. Reading refuses the body with
// std::invalid_argument, or gives rows whose field values are exactly the JSON's texts, booleans and signed 64-bit
// integers; written back, the rows read again as the same rows. Turning the rows into store rows for a layer of every
// index type either refuses them with the API's input failures or gives rows whose row maps hold the same values.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/model/Index.h"
#include "platform/data/local/dataservice/server/index/IndexMappers.h"
#include "platform/data/local/dataservice/server/index/IndexRecords.h"

namespace {

namespace index = ostrel::platform::data::local::dataservice::server::index;
using ostrel::platform::data::local::common::NoSuchElementException;
using StoreIndex = ostrel::platform::data::local::dataservice::db::model::Index;

const index::IndexMappers::Definitions& definitions() {
    static const index::IndexMappers::Definitions all = {{"f", StoreIndex::IndexType::Bool()},
                                                         {"n", StoreIndex::IndexType::Int()},
                                                         {"s", StoreIndex::IndexType::String()},
                                                         {"t", StoreIndex::IndexType::OstrelTile(4)},
                                                         {"w", StoreIndex::IndexType::TimeWindow(600000)}};
    return all;
}

void checkRows(const std::vector<index::Index>& rows) {
    const auto again = index::readRows(index::writeBody(rows));
    FUZZ_CHECK(again == rows, "the rows do not read back as written");
    const auto mapper = index::IndexMappers::indexToPartitionMapper(definitions(), StoreIndex::Instant{});
    for (const auto& row : rows) {
        try {
            const auto stored = mapper(row);
            const auto map = index::IndexMappers::partitionToMapMapper(stored);
            FUZZ_CHECK(map.at("id").as_string() == *row.id, "the row map lost the id");
            for (const auto& [name, value] : row.fields) {
                if (name == "w") continue;  // a time window keeps the start of its window
                FUZZ_CHECK(map.at(name) == index::ValueFormat().write(value), "the row map changed " + name);
            }
        } catch (const std::invalid_argument&) {
        } catch (const NoSuchElementException&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = qev::fuzz::asText(data, size);
    try {
        checkRows(index::readRows(text));
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const auto update = index::readUpdate(text);
        FUZZ_CHECK(index::readUpdate(index::writeBody(update)) == update, "the update does not read back as written");
        if (update.additions) checkRows(*update.additions);
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
