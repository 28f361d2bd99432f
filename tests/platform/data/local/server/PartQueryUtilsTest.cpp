/*
 * Checks that PartQueryUtils turns a part's optional bounds into a colon-separated identifier and
 * reads it back, and that it refuses identifiers which do not fit the request. One test runs each
 * table row in both directions; the other expects an exception whose message quotes the refused
 * identifier.
 */
#include <gtest/gtest.h>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/server/PartQueryUtils.h"

namespace ostrel::platform::data::local::dataservice::server {
namespace {

using PartQueryUtils::Part;

// An absent bound leaves its field empty but keeps its colon, so a part with only the end "p500"
// finishes in "::p500" and one with only the start in ":p500:".
TEST(PartQueryUtilsTest, IdentifiersRoundTrip) {
    struct Case {
        Part part;
        std::string id;
    } cases[] = {
        {{}, "demo:roads:metadata-partitions::"},
        {{std::nullopt, "p500"}, "demo:roads:metadata-partitions::p500"},
        {{"p500", std::nullopt}, "demo:roads:metadata-partitions:p500:"},
        {{"p500", "p1000"}, "demo:roads:metadata-partitions:p500:p1000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PartQueryUtils::getPartId(PartQueryUtils::metadataPartitions, "demo", "roads", c.part), c.id);
        EXPECT_EQ(PartQueryUtils::getPart(PartQueryUtils::metadataPartitions, "demo", "roads", c.id), c.part) << c.id;
    }
}

TEST(PartQueryUtilsTest, ForeignOrMalformedIdentifiersAreNotFound) {
    struct Case {
        const char* api;
        const char* catalog;
        const char* layer;
        // A well-formed identifier splits at its colons into five fields; the rows ending in one
        // colon and in "a:b:c" have four and six.
        std::string id;
    } cases[] = {
        {"metadata-changes", "demo", "roads", "demo:roads:metadata-partitions::"},
        {"metadata-partitions", "demo", "rails", "demo:roads:metadata-partitions::"},
        {"metadata-partitions", "other", "roads", "demo:roads:metadata-partitions::"},
        {"metadata-partitions", "demo", "roads", "Demo:roads:metadata-partitions::"},
        {"metadata-partitions", "demo", "roads", "demo:roads:metadata-partitions:"},
        {"metadata-partitions", "demo", "roads", "demo:roads:metadata-partitions:a:b:c"},
        {"metadata-partitions", "demo", "roads", ""},
    };
    for (const auto& c : cases) {
        try {
            PartQueryUtils::getPart(c.api, c.catalog, c.layer, c.id);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << "accepted " << c.id;
        } catch (const common::NoSuchElementException& e) {
            EXPECT_EQ(std::string(e.what()), "No such part [" + c.id + "]");
        }
    }
    // Bounds are taken unchanged, without trimming.
    EXPECT_EQ(PartQueryUtils::getPart("index", "demo", "roads", "demo:roads:index: a:").startInclusive, " a");
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::server
