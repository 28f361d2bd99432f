/*
 * Checks the rules for ids, handles, names and country codes, and the checks that a layer record
 * runs while it is being built. Most tests are tables of inputs with the exact message expected,
 * where an empty message means accepted, so one loop covers both outcomes. Where an input breaks
 * two rules, the message also fixes which rule is checked first. The last test covers equality,
 * hashes, text form and the stored names of enum values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/model/Config.h"
#include "platform/data/local/dataservice/db/model/Validators.h"

namespace validators_test {

namespace {

using ostrel::platform::data::local::dataservice::db::model::Config;
using ostrel::platform::data::local::dataservice::db::model::IsoCountryCodes;
using ostrel::platform::data::local::dataservice::db::model::Validators;

// The failure message of a check; empty when the text passes.
std::string failure(const std::function<void(const std::string&)>& check, const std::string& text) {
    // Only std::invalid_argument counts as a refusal. An exception of another kind leaves this
    // function and fails the test.
    try {
        check(text);
        return "";
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
}

// The check field only labels the output of a failed case; run is what gets called.
struct Case {
    const char* check;
    std::function<void(const std::string&)> run;
    std::string text;
    std::string message;  // empty: accepted
};

const std::string rf = "requirement failed: ";

TEST(Validators, TableOfChecks) {
    // The lengths come in pairs around each limit, the longest text accepted and one character
    // more: 50 and 51 for layers, 63 and 64 for catalogs, 500 and 501 for partitions, 1000 and
    // 1001 for group names.
    const std::string a50(50, 'a'), a51(51, 'a'), p500(500, 'p'), p501(501, 'p'), g1000(1000, 'g'), g1001(1001, 'g');
    const std::string c63(63, 'c'), c64(64, 'c');
    const std::string layerLength = rf + "Layer ID must be 50 characters maximum, layer ID given: ";
    const std::string layerChars = rf + "Layer ID may only contain a-z, 0-9, '-' and '_' characters, layer ID given: ";
    const std::string catalogLength =
        rf + "Catalog ID must be at least 3 characters long and 63 characters maximum, catalog ID given: ";
    const std::string catalogChars = rf + "Catalog id may only contain a-z, 0-9 and '-' characters, catalog id given: ";
    const std::string partitionChars =
        rf + "Partition ID may only contain a-z, A-Z, 0-9, ., _ and '-' characters. Partition ID: ";
    const std::string country = rf + "Provided country code [";
    const std::string notIso = "] is not a valid ISO 3166-2 code.";
    // The checks are static functions, so their plain addresses convert to the std::function in
    // Case.
    const auto catalog = &Validators::validateCatalogId;
    const auto layer = &Validators::validateLayerId;
    // Stricter than validatePartitionId: "a/b" is refused by this one and accepted by the other.
    const auto partition = &Validators::validateGenericPartitionId;
    // An empty handle is accepted, as is an empty index name, while empty ids, hexadecimal strings
    // and group names are refused.
    const auto handle = &Validators::validateDataHandle;
    const auto hex = &Validators::validateHexString;
    const auto index = &Validators::validateIndexName;
    const auto uuid = &Validators::validateUUID;
    const auto group = &Validators::validateStreamGroupName;
    // The text before the '-' is the country, so "-DE" fails with an empty country code. The
    // subdivision is limited in length but not in content: "DE-!!" passes and "DE-BYXZ" does not.
    // Country codes are case-sensitive, and two of the messages come without the usual prefix.
    const auto iso = &Validators::validateIsoCode;
    // Some inputs break two rules to fix the order of the checks. Fifty-nine 'a' and an "A" make
    // 60 characters with a capital, and the length is reported. For partitions, 499 'p' and a "/"
    // make exactly 500, so the character is reported, while 501 'p' and a "/" fail on length.
    const std::vector<Case> cases{
        {"catalog", catalog, "abc", ""},
        {"catalog", catalog, c63, ""},
        {"catalog", catalog, "ab", catalogLength + "ab"},
        {"catalog", catalog, c64, catalogLength + c64},
        {"catalog", catalog, "", rf + "Empty catalog ID is not allowed"},
        {"catalog", catalog, "my_catalog", catalogChars + "my_catalog"},
        {"catalog", catalog, "Catalog1", catalogChars + "Catalog1"},
        {"layer", layer, "a", ""},
        {"layer", layer, "layer_1-a", ""},
        {"layer", layer, a50, ""},
        {"layer", layer, a51, layerLength + a51},
        {"layer", layer, "", rf + "Empty layer ID is not allowed"},
        {"layer", layer, "Layer", layerChars + "Layer"},
        {"layer", layer, "a.b", layerChars + "a.b"},
        {"layer", layer, "\xc3\xa4", layerChars + "\xc3\xa4"},                                   // a non-ASCII letter
        {"layer", layer, std::string(59, 'a') + "A", layerLength + std::string(59, 'a') + "A"},  // length first
        {"partition", partition, "tile.12_a-B", ""},
        {"partition", partition, p500, ""},
        {"partition", partition, "a/b", partitionChars + "a/b"},
        {"partition", partition, "a:b", partitionChars + "a:b"},
        {"partition", partition, "", rf + "Empty partition ID are not allowed"},
        {"partition", partition, p500.substr(1) + "/", partitionChars + p500.substr(1) + "/"},
        {"partition", partition, p501 + "/", rf + "Partition ID too long (500 characters maximum)"},
        {"partition id", &Validators::validatePartitionId, "a/b", ""},
        {"handle", handle, "", ""},
        {"handle", handle, "a.b-C9", ""},
        {"handle", handle, "a_b",
         rf + "DataHandle may only contain a-z, A-Z-, 0-9, . and '-' characters, dataHandle given: a_b"},
        {"hex", hex, "ABcd09", ""},
        {"hex", hex, "", rf + "Invalid empty hexadecimal string."},
        {"hex", hex, "abc", rf + "Hexadecimal string must have an even number of characters"},
        {"hex", hex, "0g", rf + "Invalid hexadecimal string on [0g]"},
        {"index", index, "", ""},
        {"index", index, "Name_1", ""},
        {"index", index, "a-b",
         rf + "Index name can only contain a-z, A-Z, 0-9 and '_' characters, index name given: a-b"},
        {"uuid", uuid, "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", ""},
        {"uuid", uuid, "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",
         rf + "Invalid UUID string: 0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"},
        {"uuid", uuid, "0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d",
         rf + "Invalid UUID string: 0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d"},
        {"uuid", uuid, "x0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d",
         rf + "Invalid UUID string: x0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
        {"uuid", uuid, "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d0",
         rf + "Invalid UUID string: 0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d0"},
        {"group", group, g1000, ""},
        {"group", group, g1001, rf + "groupName '" + g1001 + "' needs to be less than 1000 characters."},
        {"group", group, "", rf + "Empty groupName is not allowed"},
        {"iso", iso, "DE", ""},
        {"iso", iso, "XK", ""},
        {"iso", iso, "DE-BY", ""},
        {"iso", iso, "DE-BYX", ""},
        {"iso", iso, "DE-!!", ""},
        {"iso", iso, "DE-", ""},
        {"iso", iso, "DE--", ""},
        {"iso", iso, "DE-BYXZ", rf + "Sub division code can only be of size 1-3 characters [BYXZ]."},
        {"iso", iso, "de", country + "de" + notIso},
        {"iso", iso, "-DE", country + notIso},
        {"iso", iso, "", country + notIso},
        {"iso", iso, "DE-BY-1", "Invalid country code [DE-BY-1]"},
        {"iso", iso, "-", "Invalid country code [-]"},
        {"iso", iso, "UK", country + "UK" + notIso},
        {"iso", iso, "EU", country + "EU" + notIso},
        {"iso", iso, "AN", country + "AN" + notIso},
    };
    for (const auto& c : cases) {
        // The input is cut to 70 characters so that the long ones do not flood the output.
        EXPECT_EQ(failure(c.run, c.text), c.message) << c.check << " [" << c.text.substr(0, 70) << "]";
    }
}

TEST(Validators, CountryCodes) {
    const auto& codes = IsoCountryCodes::countryCodes();
    // The total includes the one additional code, XK, so 249 come from the ISO list.
    EXPECT_EQ(codes.size(), 250u);
    // The codes are kept sorted, so the first and last entries are the alphabetical ends of the
    // list.
    EXPECT_EQ(*codes.begin(), "AD");
    EXPECT_EQ(*codes.rbegin(), "ZW");
    for (const char* code : {"BQ", "CW", "SX", "SS", "XK"}) EXPECT_EQ(codes.count(code), 1u) << code;
    // AN, CS and YU were withdrawn from the standard, and UK and EU are reserved but are not
    // country codes in it.
    for (const char* code : {"AN", "CS", "YU", "UK", "EU"}) EXPECT_EQ(codes.count(code), 0u) << code;
    EXPECT_EQ(IsoCountryCodes::additionalCountryCodes(), (std::set<std::string>{"XK"}));
}

// The smallest set of fields that passes the checks. The layer type keeps its default, which
// prints as "versioned".
Config::LayerFields fields(const std::string& id) {
    Config::LayerFields f;
    f.id = id;
    f.name = "n";
    f.contentType = "application/octet-stream";
    return f;
}

// The checks run in the constructor, so building the layer is the whole test and the object itself
// is not used.
std::string constructionFailure(const Config::LayerFields& f) {
    try {
        Config::Layer layer(f);
        return "";
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
}

TEST(ConfigRecords, LayerChecksIdCoverageAndVolatileTtl) {
    // A case changes a valid set of fields and names the message that building the layer must then
    // give.
    struct Built {
        std::function<void(Config::LayerFields&)> change;
        std::string message;
    };
    const std::vector<Built> cases{
        {[](auto&) {}, ""},
        {[](auto& f) { f.id = std::string(50, 'z'); }, ""},
        {[](auto& f) { f.id = std::string(51, 'z'); },
         rf + "Layer ID must be 50 characters maximum, layer ID given: " + std::string(51, 'z')},
        {[](auto& f) { f.id = ""; }, rf + "Empty layer ID is not allowed"},
        {[](auto& f) { f.coverage = std::vector<std::string>{}; }, ""},
        {[](auto& f) {
             // A valid first entry does not cover for the second: each entry is checked, and the
             // one that fails is named.
             f.coverage = std::vector<std::string>{"DE", "fr"};
         },
         rf + "Provided country code [fr] is not a valid ISO 3166-2 code."},
        {[](auto& f) {
             f.coverage = std::vector<std::string>{"x", "DE"};
         },
         rf + "Provided country code [x] is not a valid ISO 3166-2 code."},
        // The id is checked before the coverage.
        {[](auto& f) {
             // Both values are invalid, and only the id is reported.
             f.id = "A";
             f.coverage = std::vector<std::string>{"x"};
         },
         rf + "Layer ID may only contain a-z, 0-9, '-' and '_' characters, layer ID given: A"},
        // Empty texts, any levels and any ttl of a layer that does not expire are accepted.
        {[](auto& f) {
             f.name = "";
             f.contentType = "";
             f.partitioning = Config::Partitioning::Generic;
             f.levels = std::vector<std::int32_t>{-1, 99};
             // Would be refused for a volatile layer, as the last two cases show.
             f.ttl = -5;
         },
         ""},
        {[](auto& f) {
             f.layerType = Config::LayerType::Volatile;
             // The smallest ttl accepted for a volatile layer. Leaving it unset is accepted as
             // well.
             f.ttl = 1;
         },
         ""},
        {[](auto& f) { f.layerType = Config::LayerType::Volatile; }, ""},
        {[](auto& f) {
             f.layerType = Config::LayerType::Volatile;
             // Zero is the boundary: a volatile layer must have a ttl above it if it has one.
             f.ttl = 0;
         },
         rf + "The ttl of a volatile layer must be greater than 0, ttl given: 0"},
        {[](auto& f) {
             f.layerType = Config::LayerType::Volatile;
             f.ttl = -1000;
         },
         rf + "The ttl of a volatile layer must be greater than 0, ttl given: -1000"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each case gets a new set of fields, so the changes of one case do not leak into the
        // next.
        auto f = fields("layer");
        cases[i].change(f);
        EXPECT_EQ(constructionFailure(f), cases[i].message) << "case " << i;
    }
}

TEST(ConfigRecords, EqualityTextAndStoredNames) {
    auto f = fields("a");
    const Config::Layer plain(f);
    f.ttl = 5;
    const Config::Layer withTtl(f);
    // Taking the ttl back leaves the empty tag list as the only difference from plain, so the
    // comparisons below test exactly that.
    f.ttl.reset();
    f.tags = std::vector<std::string>{};
    const Config::Layer emptyTags(f);
    EXPECT_NE(plain, withTtl);
    // A list that is present but empty is not the same as an absent one. The stored rows keep the
    // two apart, so equality and hash must do so too.
    EXPECT_NE(plain, emptyTags);
    EXPECT_NE(plain.hash(), emptyTags.hash());
    // Equality goes by content: this layer is built separately and shares nothing with plain.
    EXPECT_EQ(plain, Config::Layer(fields("a")));
    EXPECT_EQ(plain.hash(), Config::Layer(fields("a")).hash());
    // Absent fields print as None and empty texts as nothing, which gives the ",,," after the
    // name.
    EXPECT_EQ(plain.toString(),
              "Layer(a,n,,,None,None,application/octet-stream,None,None,None,versioned,None,None,None,None,None)");
    EXPECT_EQ((Config::CatalogInfo{"n", "s", "d", std::vector<std::string>{"x", "y"}}.toString()),
              "CatalogInfo(n,s,d,[x,y])");

    using base::text::findEnum;
    EXPECT_EQ(findEnum<Config::LayerType>("objectstore"), Config::LayerType::Objectstore);
    // The lookup takes only the exact stored spelling. A capital letter or an added hyphen gives
    // no match, which is reported as nullopt and not as an exception.
    EXPECT_EQ(findEnum<Config::LayerType>("Objectstore"), std::nullopt);
    EXPECT_EQ(findEnum<Config::LayerType>("object-store"), std::nullopt);
    EXPECT_EQ(findEnum<Config::Partitioning>("ostreltile"), Config::Partitioning::OstrelTile);
}

}  // namespace

}  // namespace validators_test
