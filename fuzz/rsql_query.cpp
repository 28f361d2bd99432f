// RSQL index queries as a client of the local index API may send them, run against a layer with a field of each
// type (and one table row). A query is either refused before any SQL runs (std::invalid_argument with its
// number-format kind, an unsupported operator, the tile limit) or reaches SQLite as statements that prepare and run:
// no text of a query ever becomes SQL, so the database never reports an error.
#include <memory>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"

namespace {

namespace db = ostrel::platform::data::local::common::db;
namespace ds = ostrel::platform::data::local::dataservice::db;
using Index = ds::model::Index;

ds::index::IndexApi& store() {
    static const auto database = [] {
        auto catalog = ds::CatalogDatabase::apply(db::engine::ProfileConfig::apply(
            db::engine::Engine::SQLite, db::engine::MemoryEngineConfig{"fuzz-rsql-query", true}));
        catalog->run<void>([](db::Connection& connection) {
            connection.execute(
                "INSERT INTO CONFIG_LAYERS (ID, NAME, SUMMARY, DESCRIPTION, CONTENT_TYPE, LAYER_TYPE) VALUES ('idx', "
                "'idx', 's', 'd', 'application/octet-stream', 'index')");
        });
        return catalog;
    }();
    static ds::index::IndexApi api(*database);
    static const bool defined = [] {
        api.setIndexDefinitions("idx", {{"b", Index::IndexType::Bool()},
                                        {"n", Index::IndexType::TimeWindow(600000)},
                                        {"s", Index::IndexType::String()},
                                        {"tile", Index::IndexType::OstrelTile(12)}});
        api.insertIndexes(
            "idx", {Index::Partition("00000000-0000-0000-0000-000000000001", 1, std::nullopt, std::nullopt,
                                     std::nullopt, Index::Instant{}, {{"s", Index::IndexValue::stringValue("x")}})});
        return true;
    }();
    (void)defined;
    return api;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string query(qev::fuzz::asText(data, size));
    auto& api = store();
    try {
        api.performQuery("idx", query);
    } catch (const std::invalid_argument&) {
    } catch (const ds::model::UnsupportedOperationException&) {
    } catch (const ds::model::AssertionFailure&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
