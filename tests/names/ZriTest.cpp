/*
 * Checks how resource names are split, printed, validated, compared, converted to and from JSON,
 * and built for principals. A name is "zri:" and five fields divided by colons, and a text that
 * parses must print back unchanged. Most tests walk a table of cases and use non-fatal
 * expectations, so one bad row doesn't hide the rest. Refusals are checked by exception type and
 * often by message too, which makes the wording part of the tested behaviour. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <unordered_set>

#include "zri/PrincipalEnum.h"
#include "zri/ZRI.h"
#include "zri/ZriUtil.h"

using ostrel::zri::fromJson;
using ostrel::zri::fromJsonString;
using ostrel::zri::PrincipalEnum;
using ostrel::zri::toJson;
using ostrel::zri::toJsonString;
using ostrel::zri::ZRI;
using ostrel::zri::ZriUtil;

namespace {

// One row of the parse table: the text first, then the fields expected from it. Rows are filled by
// position, so the member order must match the order inside the braces.
struct ParseCase {
    std::string text;
    std::string partition, service, region, account, resource;
};

// Only the first five colons divide the text; the resource keeps the rest, colons included. In
// "zri:ostrel:artifact::org:group:artifact:1.0.0" the region is empty, the account is "org" and
// the resource is "group:artifact:1.0.0". The four middle fields may be empty, as "zri:::::x"
// shows, and "100%25 ok" stays as written because nothing is percent-decoded.
TEST(ZriTest, ParsesAndPrintsTheTextForm) {
    const ParseCase cases[] = {
        {"zri:ostrel:data::org:catalog-1", "ostrel", "data", "", "org", "catalog-1"},
        {"zri:local:data:::my-catalog", "local", "data", "", "", "my-catalog"},
        {"zri:::::x", "", "", "", "", "x"},
        {"zri:ostrel:artifact::org:group:artifact:1.0.0", "ostrel", "artifact", "", "org", "group:artifact:1.0.0"},
        {"zri:ostrel:account::realm-1:user/u-1", "ostrel", "account", "", "realm-1", "user/u-1"},
        {"zri:p:s:r:a:res/with:both/chars:", "p", "s", "r", "a", "res/with:both/chars:"},
        {"zri:p:s:r:a::", "p", "s", "r", "a", ":"},
        {"zri:p:s:r:a:100%25 ok", "p", "s", "r", "a", "100%25 ok"},
    };
    for (const auto& c : cases) {
        // Adds the text to the failure output, since the field comparisons below print only the
        // differing values.
        SCOPED_TRACE(c.text);
        ZRI zri = ZRI::fromString(c.text);
        EXPECT_EQ(zri.partition(), c.partition);
        EXPECT_EQ(zri.service(), c.service);
        EXPECT_EQ(zri.region(), c.region);
        EXPECT_EQ(zri.account(), c.account);
        EXPECT_EQ(zri.resource(), c.resource);
        EXPECT_EQ(zri.toString(), c.text);
        // Building from the separate fields must give the same text as parsing, so both ways of
        // making a name agree.
        EXPECT_EQ(ZRI(c.partition, c.service, c.region, c.account, c.resource).toString(), c.text);
    }
}

// The prefix is case-sensitive and must stand at the very start, so "ZRI:" and a leading space are
// refused. Next comes the colon count: "zri:p:s:r:ax" has four, one too few. "zri:p:s:r:a:" has
// all five but leaves the resource empty, which is the one field that may not be.
TEST(ZriTest, RefusesTextThatIsNoResourceName) {
    struct Case {
        std::string text;
        std::string explanation;
    };
    const Case cases[] = {
        {"", "must begin with \"zri:\""},
        {"zri", "must begin with \"zri:\""},
        {"ZRI:p:s:r:a:x", "must begin with \"zri:\""},
        {" zri:p:s:r:a:x", "must begin with \"zri:\""},
        {"urn:p:s:r:a:x", "must begin with \"zri:\""},
        {"zri:", "at least five colons"},
        {"zri:p:s:r:a", "at least five colons"},
        {"zri:p:s:r:ax", "at least five colons"},
        {"zri:p:s:r:a:", "resource of a resource name must not be empty"},
        {"zri:::::", "resource of a resource name must not be empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ZRI::fromString(c.text);
            // Reached only when the call above did not throw. Without it, an accepted bad text
            // would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            std::string message = e.what();
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // explanation is then searched for anywhere in the message.
            EXPECT_EQ(message.rfind("requirement failed: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.explanation), std::string::npos) << message;
        }
    }
}

TEST(ZriTest, LengthIsBounded) {
    const std::string prefix = "zri:p:s:r:a:";
    // The limit counts the whole text, not just the resource. The prefix takes 12 bytes, so with a
    // limit of 2048 the filler is 2036 bytes and the name is exactly as long as allowed.
    const std::string longest = prefix + std::string(ZRI::MAX_LENGTH - prefix.size(), 'x');
    EXPECT_EQ(ZRI::fromString(longest).toString(), longest);
    // The first text is one byte over the limit. The second is 1048576 bytes and lacks the "zri:"
    // prefix, yet the length message is expected, so length has to be checked before the prefix.
    for (const std::string& text : {longest + "x", std::string(1 << 20, 'z')}) {
        try {
            ZRI::fromString(text);
            ADD_FAILURE() << "accepted " << text.size() << " bytes";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      "requirement failed: a resource name must not be longer than 2048 bytes, "
                      "but was " +
                          std::to_string(text.size()) + " bytes");
        }
    }
    // The resource alone fills the limit, and the other fields and colons push the printed form
    // past it. The constructor must therefore bound the full text as well.
    EXPECT_THROW(ZRI("p", "s", "r", "a", std::string(ZRI::MAX_LENGTH, 'x')), std::invalid_argument);
}

// A colon in one of the first four fields would shift the borders when the printed name is parsed
// again: partition "a:b" would come back as partition "a" and service "b". The resource comes
// last, so it may hold colons but must not be empty.
TEST(ZriTest, ConstructorChecksTheFields) {
    struct Case {
        std::string partition, service, region, account, resource;
        std::string explanation;
    };
    const Case cases[] = {
        {"a:b", "s", "", "", "x", "the partition of a resource name must not contain ':'"},
        {"p", "s:", "", "", "x", "the service of a resource name must not contain ':'"},
        {"p", "s", ":", "", "x", "the region of a resource name must not contain ':'"},
        {"p", "s", "", "a:", "x", "the account of a resource name must not contain ':'"},
        {"p", "s", "", "", "", "the resource of a resource name must not be empty"},
    };
    for (const auto& c : cases) {
        try {
            ZRI(c.partition, c.service, c.region, c.account, c.resource);
            ADD_FAILURE() << "accepted " << c.explanation;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind("requirement failed: " + c.explanation, 0), 0u) << e.what();
        }
    }
}

// Each of the five variants differs from the base in one field, two of them only by letter case,
// so a field left out of the comparison would show up here.
TEST(ZriTest, EqualityAndHashCoverAllFiveFieldsExactly) {
    ZRI base("p", "s", "r", "a", "x");
    const ZRI different[] = {ZRI("P", "s", "r", "a", "x"), ZRI("p", "t", "r", "a", "x"), ZRI("p", "s", "", "a", "x"),
                             ZRI("p", "s", "r", "b", "x"), ZRI("p", "s", "r", "a", "X")};
    EXPECT_EQ(base, ZRI::fromString("zri:p:s:r:a:x"));
    EXPECT_EQ(std::hash<ZRI>{}(base), std::hash<ZRI>{}(ZRI::fromString("zri:p:s:r:a:x")));
    std::unordered_set<ZRI> set{base};
    for (const auto& other : different) {
        EXPECT_NE(base, other) << other.toString();
        set.insert(other);
    }
    // The base and five distinct variants make six entries. Looking up a freshly parsed equal name
    // then needs hash and equality to agree.
    EXPECT_EQ(set.size(), 6u);
    EXPECT_EQ(set.count(ZRI::fromString("zri:p:s:r:a:x")), 1u);
}

// There are two JSON forms: a single string holding the text, and an object with one key per
// field. Each reader takes only its own form, so fromJson refuses a string even if it holds a
// valid name.
TEST(ZriTest, JsonForms) {
    ZRI zri = ZRI::fromString("zri:local:data:::cat:1");
    EXPECT_EQ(boost::json::serialize(toJsonString(zri)), "\"zri:local:data:::cat:1\"");
    EXPECT_EQ(fromJsonString(boost::json::parse("\"zri:local:data:::cat:1\"")), zri);
    EXPECT_THROW(fromJsonString(boost::json::parse("\"not-a-name\"")), std::invalid_argument);
    EXPECT_THROW(fromJsonString(boost::json::parse("12")), std::invalid_argument);

    boost::json::value object = toJson(zri);
    EXPECT_EQ(object, boost::json::parse(
                          R"({"partition":"local","service":"data","region":"","account":"","resource":"cat:1"})"));
    EXPECT_EQ(fromJson(object), zri);
    // Absent region and account are read as empty, and the unknown key "x" is ignored. A missing
    // resource or a non-string partition is refused below.
    EXPECT_EQ(fromJson(boost::json::parse(R"({"partition":"local","service":"data","resource":"cat:1","x":1})")), zri);
    EXPECT_THROW(fromJson(boost::json::parse(R"({"partition":"local"})")), std::invalid_argument);
    EXPECT_THROW(fromJson(boost::json::parse(R"({"partition":1,"resource":"x"})")), std::invalid_argument);
    EXPECT_THROW(fromJson(boost::json::parse(R"("zri:p:s:r:a:x")")), std::invalid_argument);
}

TEST(ZriUtilTest, ValidateLocal) {
    // These two calls pass by not throwing. The flag states whether the name has to be local; with
    // false, a non-local partition is accepted.
    ZriUtil::validateLocal(ZRI::fromString("zri:local:data:::c"), true);
    ZriUtil::validateLocal(ZRI::fromString("zri:ostrel:data:::c"), false);
    EXPECT_TRUE(ZriUtil::isLocal(ZRI::fromString("zri:local:data:::c")));
    // The partition is compared by exact case, so "Local" does not count as "local".
    EXPECT_FALSE(ZriUtil::isLocal(ZRI::fromString("zri:Local:data:::c")));
    try {
        ZriUtil::validateLocal(ZRI::fromString("zri:Local:data:::c"), true);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Non-local ZRI zri:Local:data:::c");
    }
}

// The kind chooses both the service and the start of the resource: a group goes under
// "authorization", the other three accepted kinds under "account". The realm becomes the account
// field and the region stays empty, so USER with p, r, i gives "zri:p:account::r:user/i".
TEST(ZriUtilTest, BuildZri) {
    struct Case {
        PrincipalEnum kind;
        std::string expected;
    };
    const Case cases[] = {
        {PrincipalEnum::USER, "zri:p:account::r:user/i"},
        {PrincipalEnum::REALM, "zri:p:account::r:realm/i"},
        {PrincipalEnum::APP, "zri:p:account::r:app/i"},
        {PrincipalEnum::GROUP, "zri:p:authorization::r:group/i"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZriUtil::buildZRI(c.kind, "p", "r", "i").toString(), c.expected);
    }
    // These kinds have no resource name form, and the error must list the kind's name and the
    // arguments.
    for (PrincipalEnum kind : {PrincipalEnum::ROLE, PrincipalEnum::PROJECT, PrincipalEnum::PROVIDER}) {
        try {
            ZriUtil::buildZRI(kind, "p", "r", "i");
            ADD_FAILURE();
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot construct " + std::string(getName(kind)) + " ZRI with [p, r, i]");
        }
    }
}

// The version is dropped only when the service is "schema" and the resource has exactly three
// non-empty parts: "g:a:1.0.0" becomes "g:a". Two parts, four parts or an empty last part leave
// the text unchanged, while text that is no resource name throws.
TEST(ZriUtilTest, RemoveVersionIfSchemaZri) {
    const std::pair<std::string, std::string> cases[] = {
        {"zri:p:schema::r:g:a:1.0.0", "zri:p:schema::r:g:a"},
        {"zri:p:schema::r:g:a", "zri:p:schema::r:g:a"},
        {"zri:p:schema::r:g:a:1:2", "zri:p:schema::r:g:a:1:2"},
        {"zri:p:artifact::r:g:a:1.0.0", "zri:p:artifact::r:g:a:1.0.0"},
        {"zri:p:schema::r:g:a:", "zri:p:schema::r:g:a:"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ZriUtil::removeVersionIfSchemaZri(in), out) << in;
    }
    EXPECT_THROW(ZriUtil::removeVersionIfSchemaZri("schema:g:a:1"), std::invalid_argument);
}

TEST(PrincipalEnumTest, ValuesArticlesAndLookup) {
    const std::pair<PrincipalEnum, std::string> values[] = {{PrincipalEnum::REALM, "realm"},
                                                            {PrincipalEnum::USER, "user"},
                                                            {PrincipalEnum::APP, "app"},
                                                            {PrincipalEnum::ROLE, "role"},
                                                            {PrincipalEnum::PROJECT, "project"},
                                                            {PrincipalEnum::GROUP, "group"},
                                                            {PrincipalEnum::PROVIDER, "samlIdentityProvider"}};
    // Checks both directions, so each value must lead back to the kind it came from.
    for (const auto& [kind, value] : values) {
        EXPECT_EQ(getValue(kind), value);
        EXPECT_EQ(ostrel::zri::fromValue(value), kind);
    }
    EXPECT_EQ(getValueWithArticle(PrincipalEnum::APP), "an app");
    EXPECT_EQ(getValueWithArticle(PrincipalEnum::USER), "a user");
    EXPECT_EQ(getValueWithArticle(PrincipalEnum::PROVIDER), "a samlIdentityProvider");
    // Lookup is exact: other letter case, a leading space, an empty text or an unknown word gives
    // an empty result instead of an exception.
    for (const char* text : {"User", "USER", " user", "", "samlidentityprovider", "admin"}) {
        EXPECT_FALSE(ostrel::zri::fromValue(text).has_value()) << text;
    }
}

}  // namespace
