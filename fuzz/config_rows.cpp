// Configuration rows as a catalog file from outside may hold them: every column of CONFIG_INFO and CONFIG_LAYERS
// any text (or NULL where the column allows it). Reading the configuration either refuses the row with the local
// store's failures (std::invalid_argument, NoSuchElementException) or gives records that write back and read
// again unchanged.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"

namespace {

namespace db = ostrel::platform::data::local::common::db;
namespace ds = ostrel::platform::data::local::dataservice::db;

// Created on the first call and shared by all later runs in the process, so rows outlive a run and
// the target must clear both tables before it inserts.
ds::CatalogDatabase& database() {
    static const auto instance = ds::CatalogDatabase::apply(db::engine::ProfileConfig::apply(
        db::engine::Engine::SQLite, db::engine::MemoryEngineConfig{"fuzz-config-rows", true}));
    return *instance;
}

// Columns of CONFIG_LAYERS that may be NULL, by position.
constexpr bool nullable[16] = {false, false, false, false, true, true, false, true,
                               true,  true,  false, true,  true, true, true,  true};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    // One bit for each layer column, lowest first: bit 4 set makes column 4 NULL, while bit 0 has
    // no effect because column 0 is not nullable.
    const auto nulls = input.number<std::uint16_t>();
    const auto ttl = input.number<std::int64_t>();
    const bool infoTagsNull = input.byte() & 1;
    std::vector<db::Value> layer;
    for (int column = 0; column < 15; ++column) {
        // The text is taken even when the column turns out NULL, so each later column keeps its
        // own line of the input.
        std::string text(input.until('\n'));
        if (nullable[column] && (nulls >> column & 1)) {
            layer.emplace_back(nullptr);
        } else {
            layer.emplace_back(std::move(text));
        }
    }
    // The sixteenth column holds a number rather than text, hence its place outside the loop; it
    // may be NULL, so the bit alone decides.
    if (nulls >> 15 & 1) {
        layer.emplace_back(nullptr);
    } else {
        layer.emplace_back(ttl);
    }
    // As the last field read, the tags may hold line breaks, which the layer columns cannot.
    const std::string infoTags(input.rest());

    auto& catalog = database();
    // Clearing and filling share one transaction, which leaves exactly one row in each table; the
    // layer count checked below relies on that.
    catalog.run<void>(db::transactionally<void>([&](db::Connection& connection) {
        connection.execute("DELETE FROM \"CONFIG_LAYERS\"");
        connection.execute("DELETE FROM \"CONFIG_INFO\"");
        // The first three columns are fixed texts; only the fourth varies with the input.
        connection.execute("INSERT INTO \"CONFIG_INFO\" VALUES ('n', 's', 'd', ?)",
                           {infoTagsNull ? db::Value(nullptr) : db::Value(infoTags)});
        connection.execute("INSERT INTO \"CONFIG_LAYERS\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           layer);
    }));

    ds::config::ConfigApi config(catalog);
    std::optional<std::pair<ds::model::Config::CatalogInfo, std::vector<ds::model::Config::Layer>>> read;
    try {
        read = config.getConfiguration();
    } catch (const std::invalid_argument&) {
    } catch (const ostrel::platform::data::local::common::NoSuchElementException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    // A refused row leaves read empty and ends the run here.
    if (!read) return 0;
    // Also guards the calls to front() further down.
    FUZZ_CHECK(read->second.size() == 1, "one layer row reads as one layer");
    try {
        // Records that came from a successful read must be accepted, so here even the two refusal
        // exceptions are failures.
        config.updateConfiguration(read->first, read->second);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    // Reads from the database again, so a value altered by writing shows up as a difference.
    FUZZ_CHECK(config.getConfiguration() == *read, "a configuration read writes back unchanged");
    // The look-up by id must build the same record as the read of the whole configuration.
    FUZZ_CHECK(config.getLayer(read->second.front().id()) == read->second.front(), "the layer reads alone");
    return 0;
}
