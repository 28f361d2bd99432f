/*
 * Checks how a URL path is cut into decoded segments and how those segments are matched against
 * route patterns. The match table sends its paths through splitPath and hands the result to
 * PathTemplate::match, so a change in splitting can also show up as a failed match. The last test
 * compares patterns in pairs, where a negative result puts the left one first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/httpserver/PathTemplate.h"

namespace {

using base::httpserver::PathTemplate;
using base::httpserver::percentDecode;
using base::httpserver::splitPath;
using Parameters = PathTemplate::Parameters;

TEST(PathTemplateTest, SplitsRawPathsAndDecodesEachSegmentOnce) {
    struct Case {
        const char* path;
        std::vector<std::string> segments;
    };
    // Cutting comes before decoding: the %2F in "/b%2Fc/d" ends up inside the segment "b/c" and
    // makes no third one. Decoding runs once, so "%252F" stops at "%2F". A trailing slash adds an
    // empty segment, but "/" alone gives none.
    const std::vector<Case> cases = {
        {"", {}},
        {"/", {}},
        {"/a", {"a"}},
        {"/a/b/", {"a", "b", ""}},
        {"/a//b", {"a", "", "b"}},
        {"/b%2Fc/d", {"b/c", "d"}},
        {"/%252F", {"%2F"}},
        {"/a%20b+c", {"a b+c"}},
        {"/100%/%zz/%4", {"100%", "%zz", "%4"}},
        {"/caf%C3%A9", {"caf\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitPath(c.path), c.segments) << c.path;
    }
    EXPECT_EQ(percentDecode("%41%2f%"), "A/%");
}

TEST(PathTemplateTest, MatchesSegmentBySegment) {
    struct Case {
        const char* pattern;
        const char* path;
        std::optional<Parameters> parameters;
    };
    // std::nullopt means no match, while empty Parameters mean a match that captured nothing. A
    // {name} refuses an empty segment, as in "/catalogs//layers/l1".
    const std::vector<Case> cases = {
        {"/catalogs/{catalogId}/layers/{layerId}", "/catalogs/c1/layers/l1",
         Parameters{{"catalogId", "c1"}, {"layerId", "l1"}}},
        {"/catalogs/{catalogId}/layers/{layerId}", "/catalogs/c%2F1/layers/l%201",
         Parameters{{"catalogId", "c/1"}, {"layerId", "l 1"}}},
        {"/catalogs/{catalogId}/layers/{layerId}", "/catalogs/c1/layers", std::nullopt},
        {"/catalogs/{catalogId}/layers/{layerId}", "/catalogs/c1/layers/l1/x", std::nullopt},
        {"/catalogs/{catalogId}/layers/{layerId}", "/catalogs//layers/l1", std::nullopt},
        {"/catalogs/{catalogId}", "/catalogs/c1/", std::nullopt},
        {"/catalogs", "/Catalogs", std::nullopt},
        {"/", "/", Parameters{}},
        {"/", "/x", std::nullopt},
        {"/*", "/", Parameters{{"*", ""}}},
        {"/*", "/a/b%2Fc", Parameters{{"*", "a/b/c"}}},
        {"/files/*", "/files", Parameters{{"*", ""}}},
        {"/files/*", "/other/x", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathTemplate(c.pattern).match(splitPath(c.path)), c.parameters) << c.pattern << " " << c.path;
    }
    EXPECT_THROW(PathTemplate("/*/x"), std::invalid_argument);
    // "*" is the rest's name; a parameter named so would hide it.
    EXPECT_THROW(PathTemplate("/{*}/*"), std::invalid_argument);
    EXPECT_THROW(PathTemplate("/{*}"), std::invalid_argument);
}

TEST(PathTemplateTest, SpecificityOrdersLiteralsFirst) {
    EXPECT_LT(PathTemplate("/catalogs/special").compareSpecificity(PathTemplate("/catalogs/{id}")), 0);
    EXPECT_LT(PathTemplate("/catalogs/{id}").compareSpecificity(PathTemplate("/*")), 0);
    // The first segment decides: {a} against the literal a, whatever follows.
    EXPECT_GT(PathTemplate("/{a}/x").compareSpecificity(PathTemplate("/a/{x}")), 0);
    EXPECT_EQ(PathTemplate("/{a}").compareSpecificity(PathTemplate("/{b}")), 0);
}

}  // namespace
