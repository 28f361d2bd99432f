// Metadata rows as a catalog file from outside may hold them: the partition, volatile partition, dependency and
// open-publication columns any text (or NULL where the column allows it). The metadata reads either refuse a row
// with the local store's failures (std::invalid_argument, NoSuchElementException) or give records that pass their
// own checks and write back unchanged.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"

namespace {

namespace db = ostrel::platform::data::local::common::db;
namespace ds = ostrel::platform::data::local::dataservice::db;
using Metadata = ds::model::Metadata;

// The instance is built on the first call and lives as long as the process, so one in-memory
// database serves every input, and rows written for one input are still there when the next one
// starts.
ds::CatalogDatabase& database() {
    static const auto instance = ds::CatalogDatabase::apply(db::engine::ProfileConfig::apply(
        db::engine::Engine::SQLite, db::engine::MemoryEngineConfig{"fuzz-metadata-rows", true}));
    return *instance;
}

// A null pointer is bound as SQL NULL. An empty text with the flag clear stays an empty string, so
// the two cases remain distinct.
db::Value textOrNull(bool null, std::string_view text) {
    if (null) return nullptr;
    return std::string(text);
}

// The result type must fit in std::optional, so a callable that returns void does not compile
// here; a call without a useful result has to return some value.
template <class F>
std::optional<std::invoke_result_t<F>> refusedOrRead(F&& read) {
    try {
        // The two expected refusals have empty handlers and fall through to the nullopt below, so
        // a caller's checks are skipped for a refused row.
        return read();
    } catch (const std::invalid_argument&) {
    } catch (const ostrel::platform::data::local::common::NoSuchElementException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    // One bit per choice: 1 makes the handle NULL, 2 the checksum in both partition tables, 4 the
    // size, and 8 sets the dependency's last column. With 10 (binary 1010) the checksum is NULL,
    // handle and size are present, and that column is 1.
    const auto nulls = input.byte();
    const auto sizeValue = input.number<std::int64_t>();
    const auto timestamp = input.number<std::int64_t>();
    const std::string partition(input.until('\n'));
    const std::string handle(input.until('\n'));
    const std::string checksum(input.until('\n'));
    const std::string zri(input.until('\n'));
    // Takes what is left after the four line-delimited texts, so this value may itself contain
    // line ends. Changing the order of these reads changes what a stored input means.
    const std::string layers(input.rest());

    auto& catalog = database();
    // Clearing and filling form one transaction. The deletes come first because the checks below
    // count on exactly one partition, one version and one dependency.
    catalog.run<void>(db::transactionally<void>([&](db::Connection& c) {
        for (const char* table :
             {"METADATA_CURRENT_PUBLICATION", "METADATA_CURRENT_PUBLICATION_DEPENDENCY",
              "METADATA_CURRENT_PUBLICATION_VERSION", "METADATA_PARTITION", "METADATA_PARTITION_COUNT",
              "METADATA_DEPENDENCY", "METADATA_VOLATILE_PARTITION", "METADATA_VERSION", "CONFIG_LAYERS"}) {
            // A table name cannot be a bound parameter, so it is joined into the statement; the
            // names come from the fixed list above, while input text is always bound.
            c.execute(std::string("DELETE FROM \"") + table + "\"");
        }
        c.execute(
            "INSERT INTO \"CONFIG_LAYERS\" (\"ID\", \"NAME\", \"SUMMARY\", \"DESCRIPTION\", \"CONTENT_TYPE\", "
            "\"LAYER_TYPE\") VALUES ('v', 'v', 's', 'd', 'c', 'versioned'), ('t', 't', 's', 'd', 'c', "
            "'volatile')");
        c.execute("INSERT INTO \"METADATA_VERSION\" VALUES (0, 1, 1, NULL)");
        c.execute("INSERT INTO \"METADATA_PARTITION\" VALUES ('v', ?, 0, ?, ?, 'crc', ?, NULL)",
                  {partition, textOrNull(nulls & 1, handle), textOrNull(nulls & 2, checksum),
                   (nulls & 4) ? db::Value(nullptr) : db::Value(sizeValue)});
        c.execute("INSERT INTO \"METADATA_VOLATILE_PARTITION\" VALUES ('t', ?, ?, ?, NULL, NULL, NULL, ?)",
                  {partition, handle, textOrNull(nulls & 2, checksum), timestamp});
        c.execute("INSERT INTO \"METADATA_DEPENDENCY\" VALUES (0, ?, 3, ?)", {zri, std::int64_t{nulls >> 3 & 1}});
        c.execute("INSERT INTO \"METADATA_CURRENT_PUBLICATION_VERSION\" VALUES (1, 1, NULL, 'token', ?)", {layers});
    }));

    ds::metadata::MetadataApi api(catalog);
    if (const auto versioned = refusedOrRead([&] { return api.getChanges("v", -1, 0, std::nullopt); })) {
        FUZZ_CHECK(versioned->size() == 1, "one partition row reads as one partition");
        const auto& p = versioned->front();
        FUZZ_CHECK(p.partition() == partition && p.version() == 0 && !p.timestamp(), "versioned fields read back");
        // This runs outside refusedOrRead, so an exception from the constructor is not taken for a
        // refusal.
        FUZZ_CHECK(Metadata::Partition(p.fields()) == p, "a partition read passes its checks again");
    }
    if (const auto current = refusedOrRead([&] { return api.getPartitions("t"); })) {
        FUZZ_CHECK(current->size() == 1 && current->front().version() == -1 &&
                       current->front().timestamp() == Metadata::fromMillis(timestamp),
                   "a volatile row reads with version -1 and its timestamp");
    }
    if (const auto versions = refusedOrRead([&] { return api.listVersions(std::nullopt, std::nullopt); })) {
        FUZZ_CHECK(versions->size() == 1 && versions->front().dependencies.size() == 1, "one version, one dependency");
        FUZZ_CHECK(versions->front().dependencies.front().zri.toString() == zri, "a resource name reads back");
    }
    // The open publication's layers as stored; staging refuses every partition outside them.
    refusedOrRead([&] {
        // The token matches the publication row inserted above, which lets the call reach the
        // stored layers text.
        api.updatePublication("token", {Metadata::Partition("v", "p", 1, "h")});
        return 0;
    });
    return 0;
}
