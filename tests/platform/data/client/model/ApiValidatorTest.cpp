/*
 * Runs the argument checks of ApiValidator on accepted and refused inputs and compares the exact
 * failure text. Simple string rules go through tables and check(), which adds the common prefix;
 * the version and layer type rules call failureOf directly. Many inputs sit on a limit or break
 * two rules at once, so the tables also fix the order in which rules are tried.
 */
#include <gtest/gtest.h>

#include "platform/data/client/model/ApiValidator.h"
#include "platform/data/client/model/ModelTestSupport.h"

namespace ostrel::platform::data::client::model {
namespace {

using testing::catalogZri;
using testing::failureOf;
using testing::readCatalog;
using testing::readLayer;

const std::string kPrefix = "requirement failed: ";

struct Case {
    std::string input;
    std::string outcome;  // "none" or the message after the prefix
};

// failureOf yields "none" when nothing is thrown and the exception's message otherwise, so one
// string comparison covers both results. The prefix must not be added to "none", or accepted
// inputs would never match.
void check(const std::function<void(const std::string&)>& validate, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        const std::string outcome = failureOf<std::invalid_argument>([&] { validate(c.input); });
        EXPECT_EQ(outcome, c.outcome == "none" ? "none" : kPrefix + c.outcome) << "[" << c.input << "]";
    }
}

// validateCatalogId is also called with a second argument below, so its bare name does not fit the
// one-argument function that check takes.
void validateCatalogIdOnly(const std::string& id) {
    ApiValidator::validateCatalogId(id);
}

TEST(ApiValidatorTest, CatalogIds) {
    const std::string length =
        "Catalog ID must be at least 3 characters long and 63 characters maximum, catalog ID "
        "given: ";
    const std::string chars = "Catalog ID may only contain a-z, 0-9 and '-' characters, catalog ID given: ";
    const std::string longest(63, 'a');
    // Emptiness is tested first, then length, then characters. Length is counted in UTF-16 units:
    // "a" plus one emoji is 1 + 2 = 3 units, which meets the minimum, so the row expects the
    // character message. Counting code points would give 2 and the length message.
    check(validateCatalogIdOnly, {{"abc", "none"},
                                  {longest, "none"},
                                  {"-abc-", "none"},
                                  {"", "Empty catalog ID is not allowed"},
                                  {"ab", length + "ab"},
                                  {longest + "a", length + longest + "a"},
                                  {"Abc", chars + "Abc"},
                                  {"ab_c", chars + "ab_c"},
                                  {"\xC3\xA9t\xC3\xA9", chars + "\xC3\xA9t\xC3\xA9"},  // three UTF-16 units, six bytes
                                  {"a\xF0\x9F\x98\x80", chars + "a\xF0\x9F\x98\x80"}});  // one plus a surrogate pair
    // The second argument takes the place of the standard character-rule text, and the ID is still
    // appended. "A-b" is long enough, so its capital letter is what fails.
    check([](const std::string& id) { ApiValidator::validateCatalogId(id, "local: "); }, {{"A-b", "local: A-b"}});
    const std::string emoji = "\xF0\x9F\x98\x80";
    std::string over;
    // 32 emoji make 64 units, one above the maximum of 63. Counted as code points they would pass
    // the length rule and fail on characters instead.
    for (int i = 0; i < 32; ++i) over += emoji;  // 64 UTF-16 units in 128 bytes
    check(validateCatalogIdOnly, {{over, length + over}});
}

TEST(ApiValidatorTest, LayerIds) {
    const std::string length =
        "Layer ID must be at least 1 characters long and 51 characters maximum, layer ID given: ";
    const std::string chars = "Layer ID may only contain a-z, 0-9, '_' and '-' characters, layer ID given: ";
    const std::string longest(51, 'x');
    // The minimum length is 1, so an empty ID could fail the length rule too; it has to be caught
    // earlier to get its own message.
    check(ApiValidator::validateLayerId, {{"a", "none"},
                                          {longest, "none"},
                                          {"my_layer-2", "none"},
                                          {"", "Empty layer ID is not allowed"},
                                          {longest + "x", length + longest + "x"},
                                          {"a.b", chars + "a.b"}});
}

TEST(ApiValidatorTest, SubscriptionIds) {
    const std::string length =
        "Subscription ID must be at least 3 characters long and 63 characters maximum, "
        "subscription ID given: ";
    const std::string pattern =
        "Subscription ID must comply with pattern {^[a-z0-9][a-z0-9\\-]{1,61}[a-z0-9]$}, subscription ID given: ";
    // The pattern allows 1 + (1 to 61) + 1 characters, the same 3 to 63 as the length rule. "-b"
    // breaks both rules and must report the length. The last row guards against regex engines in
    // which $ also matches just before a final line break.
    check(ApiValidator::validateSubscriptionId, {{"a-b", "none"},
                                                 {std::string(63, 'a'), "none"},
                                                 {"", "Empty subscription ID is not allowed"},
                                                 {"-b", length + "-b"},
                                                 {std::string(64, 'a'), length + std::string(64, 'a')},
                                                 {"-ab", pattern + "-ab"},
                                                 {"ab-", pattern + "ab-"},
                                                 {"a_b", pattern + "a_b"},
                                                 {"abc\n", pattern + "abc\n"}});
}

TEST(ApiValidatorTest, ConsumerGroupNames) {
    auto validate = [](const std::string& name) { ApiValidator::validateConsumerGroupName(name); };
    const std::string over(1001, 'g');
    // A name of 1000 characters passes and one of 1001 fails. Blanks count as characters and are
    // not trimmed, so three of them are a valid name.
    check(validate, {{std::string(1000, 'g'), "none"},
                     {"   ", "none"},
                     {"", "Empty groupName is not allowed"},
                     {over, "groupName '" + over + "' needs to be less than 1000 characters."}});
    // An absent name has its own message, distinct from the one for an empty name.
    EXPECT_EQ(failureOf([] { ApiValidator::validateConsumerGroupName(std::nullopt); }),
              kPrefix + "Null groupName is not allowed");
}

// Handles are path segments of blob URLs: besides the character rule, the empty handle (a deleted partition in
// listings) and handles made of full stops only (dot segments) are refused.
TEST(ApiValidatorTest, DataHandles) {
    const std::string context = " for layer [l] and partition [p].";
    auto validate = [&](const std::string& handle) { ApiValidator::validateDataHandle(handle, context); };
    // The caller's context ends each message. The refused handle stands before it in brackets,
    // except for the empty handle, which has nothing to show. One character other than a full stop
    // is enough to accept "...a".
    check(validate, {{"aZ-09.x", "none"},
                     {"...a", "none"},
                     {"a/b", "DataHandle may only contain a-z, A-Z-, 0-9, . and '-' characters on [a/b]" + context},
                     {"", "Empty DataHandle is not allowed" + context},
                     {".", "DataHandle may not consist of full stops only on [.]" + context},
                     {"..", "DataHandle may not consist of full stops only on [..]" + context}});
}

TEST(ApiValidatorTest, Versions) {
    EXPECT_EQ(failureOf([] { ApiValidator::validateVersionFromZero(-1); }),
              kPrefix + "version should be >= 0, version: -1");
    EXPECT_EQ(failureOf([] { ApiValidator::validateVersionFromZero(0); }), "none");
    // Here -1 is a legal version and an absent version passes too, while validateVersionFromZero
    // refuses -1.
    EXPECT_EQ(failureOf([] { ApiValidator::validateVersionFromMinusOne(-1); }), "none");
    EXPECT_EQ(failureOf([] { ApiValidator::validateVersionFromMinusOne(std::nullopt); }), "none");
    EXPECT_EQ(failureOf([] { ApiValidator::validateVersionFromMinusOne(-2); }),
              kPrefix + "version must be >= -1, version: -2");
    // The start may be -1 but the end may not, and equal versions pass from 0 upwards. The pair -2
    // and -1 breaks both lower bounds and must report the start; -1 and -1 is in order, so only
    // the bound on the end can refuse it.
    struct VersionsCase {
        std::int64_t start, end;
        std::string outcome;
    } cases[] = {
        {-1, 0, "none"},
        {5, 5, "none"},
        {6, 5, kPrefix + "end version should be more than start version, start version: 6, end version: 5"},
        {-2, -1, kPrefix + "start version should be >= -1, start version: -2"},
        {-1, -1, kPrefix + "end version should be >= 0, end version: -1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { ApiValidator::validateVersions(c.start, c.end); }), c.outcome) << c.start;
    }
    // Dependencies are tried in list order and the first negative version is reported: b with -1
    // is named, although c with -5 follows.
    const std::vector<VersionDependency> dependencies = {
        {catalogZri("a"), 3, true}, {catalogZri("b"), -1, false}, {catalogZri("c"), -5, true}};
    EXPECT_EQ(failureOf([&] { ApiValidator::validateDependencies(dependencies); }),
              kPrefix + "Dependency version must be non-negative, dependency: zri:ostrel:data:::b, version: -1");
    EXPECT_EQ(failureOf([] { ApiValidator::validateDependencies({}); }), "none");
}

TEST(ApiValidatorTest, LayerTypes) {
    const auto catalog = readCatalog(
        {readLayer("idx", IndexLayerType({IndexDefinition("f", IndexType::Bool)})), readLayer("s", StreamLayerType{})});
    EXPECT_EQ(failureOf([&] { ApiValidator::validateLayerType(catalog, "s", LayerTypeName::Stream); }), "none");
    EXPECT_EQ(failureOf([&] { ApiValidator::validateLayerType(catalog, "idx", LayerTypeName::Stream); }),
              kPrefix + "layer type must be Stream");
    // An undefined layer is a different failure from a wrong type: its message carries no
    // "requirement failed" prefix and names the catalog.
    EXPECT_EQ(failureOf([&] { ApiValidator::validateLayerType(catalog, "none", LayerTypeName::Stream); }),
              "layer none is not defined in catalog zri:ostrel:data:::demo");
    // Two layers share the ID "a", first a stream layer and then a versioned one, which is what
    // readLayer makes by default. The check passes for Versioned, so the later layer counts.
    const auto duplicate = readCatalog({readLayer("a", StreamLayerType{}), readLayer("a")});
    EXPECT_EQ(failureOf([&] { ApiValidator::validateLayerType(duplicate, "a", LayerTypeName::Versioned); }), "none");
}

}  // namespace
}  // namespace ostrel::platform::data::client::model
