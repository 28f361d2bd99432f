// The schema listing's hot path: one page of 10,000 schemas read into records, and the command's filter over the
// page, in rows against anchors measured in the same run (a Boost.JSON tree parse of the same text; a plain
// substring search over the same resource names). Reported, never asserted.
#include <benchmark/benchmark.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/artifact/model/SchemaRecords.h"
#include "platform/cli/commands/artifact/ResourceFilter.h"

namespace {

namespace model = ostrel::platform::cli::artifact::model;
using ostrel::platform::cli::commands::artifact::ResourceFilter;

constexpr int SCHEMAS = 10000;

const std::string& pageText() {
    // Built once on first use, so both benchmarks work on the same text and its construction stays
    // out of their rows.
    static const std::string text = [] {
        std::string out = R"({"items":[)";
        for (int i = 0; i < SCHEMAS; ++i) {
            if (i > 0) out += ",";
            const std::string n = std::to_string(i);
            // The numbers repeat with different periods. Schema 57 gets group 57 % 50 = 7, realm
            // 57 % 7 = 1, version ending 57 % 3 = 0 and, being odd, type "proto"; its name is
            // zri:ostrel:schema::realm-1:com.example.group7:schema-57:1.0.0.
            out += R"({"artifactId":"schema-)" + n + R"(","groupId":"com.example.group)" + std::to_string(i % 50) +
                   R"(","zri":"zri:ostrel:schema::realm-)" + std::to_string(i % 7) + ":com.example.group" +
                   std::to_string(i % 50) + ":schema-" + n + R"(:1.0.)" + std::to_string(i % 3) +
                   R"(","name":"Schema )" + n + R"(","summary":"The schema number )" + n +
                   R"(","version":"1.0.0","type":")" + (i % 2 ? "proto" : "json") +
                   R"(","created":"2024-07-01T12:00:00.250Z","updated":"2024-07-02T08:30:00+02:00"})";
        }
        return out + R"(],"page":{"limit":10000,"offset":0,"order":"ASC","sort":"name"}})";
    }();
    return text;
}

void RatioReadSchemaPage(benchmark::State& state) {
    const std::string& text = pageText();
    // Read once before measuring: a page with another number of items would make the row
    // meaningless, so the benchmark reports an error and stops.
    if (base::json::readRecord<model::ListSchemasResponse>(text).items->size() != SCHEMAS) {
        state.SkipWithError("the page does not read");
        return;
    }
    // Both sides read the same text, so one byte count serves for both rates.
    qev_bench::throughputRow(
        state, "schema list: page of 10,000 to records", text.size(),
        [&] { benchmark::DoNotOptimize(base::json::readRecord<model::ListSchemasResponse>(text)); },
        [&] { benchmark::DoNotOptimize(boost::json::parse(text)); });
}
BENCHMARK(RatioReadSchemaPage)->Iterations(1)->Unit(benchmark::kMillisecond);

void RatioFilterSchemaPage(benchmark::State& state) {
    // The page is read once, outside the measured lambdas, so the row covers the filter alone.
    const auto page = base::json::readRecord<model::ListSchemasResponse>(pageText());
    // Names schema 57 with its realm left empty. As plain text it occurs in no record, because the
    // records carry "realm-1" at that place.
    const std::string wanted = "zri:ostrel:schema:::com.example.group7:schema-57:1.0.0";
    const ResourceFilter filter(wanted, "schema");
    const auto project = [&] {
        std::size_t kept = 0;
        for (const auto& schema : *page.items) kept += filter.keeps(schema.zri, {&schema.name, &schema.summary});
        benchmark::DoNotOptimize(kept);
    };
    const auto anchor = [&] {
        std::size_t kept = 0;
        // Since nothing matches, no `||` stops early and all three texts of each record are
        // searched. The fields are dereferenced unchecked, which holds because pageText() writes
        // all three for every item.
        for (const auto& schema : *page.items) {
            kept += schema.zri->find(wanted) != std::string::npos || schema.name->find(wanted) != std::string::npos ||
                    schema.summary->find(wanted) != std::string::npos;
        }
        benchmark::DoNotOptimize(kept);
    };
    // SCHEMAS is the number of records one pass of either lambda handles, and so the base of the
    // rate.
    qev_bench::rateRow(state, "schema list: filter of 10,000 by resource name", SCHEMAS,
                       qev_bench::RateFormat{"kps", 1e3, 1e3, " k/s"}, project, anchor);
}
BENCHMARK(RatioFilterSchemaPage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
