/*
 * Fixes the table of tiling schemes: the order of its members, the text value used for lookup, the
 * display name, and the quad factory behind each one. A scheme can be found from its value and
 * turned back into the same value, while the display name serves only as output.
 */
#include <gtest/gtest.h>

#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/local/dataservice/tools/copy/TilingScheme.h"
#include "qev/util/MercatorQuadFactory.h"
#include "qev/util/OstrelQuadFactory.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {
namespace {

TEST(TilingSchemeTest, MembersKeepTheirOrderValuesAndDisplayNames) {
    const std::pair<std::string, std::string> expected[] = {
        {"ostreltile", "OstrelTile"}, {"mercator", "Mercator"}, {"nds", "Nds"}, {"vyr", "Vyr"}, {"native", "Native"}};
    ASSERT_EQ(tilingSchemeValues().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const TilingScheme scheme = tilingSchemeValues()[i];
        EXPECT_EQ(tilingSchemeValue(scheme), expected[i].first);
        EXPECT_EQ(tilingSchemeDisplayName(scheme), expected[i].second);
        // Round trip: looking up a member's own value must lead back to that member.
        EXPECT_EQ(tilingSchemeFromValue(tilingSchemeValue(scheme)), scheme);
    }
    EXPECT_EQ(defaultTilingScheme, TilingScheme::OstrelTile);
}

TEST(TilingSchemeTest, LookupIsExactAndListsTheAcceptedValues) {
    EXPECT_EQ(tilingSchemeFromValue("mercator"), TilingScheme::Mercator);
    // Lookup neither trims nor ignores case, and the display name "OstrelTile" is no substitute
    // for the value "ostreltile".
    for (const std::string text : {"Mercator", "MERCATOR", " mercator", "mercator ", "", "OstrelTile"}) {
        try {
            tilingSchemeFromValue(text);
            ADD_FAILURE() << "accepted [" << text << "]";
        } catch (const client::model::NoSuchElementException& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      text + " is not a member of Enum (ostreltile, mercator, nds, vyr, native)");
        }
    }
}

TEST(TilingSchemeTest, EachMemberHasTheFactoryOfItsScheme) {
    // Compares addresses, so the lookup must return the shared factory instance itself and not a
    // copy or a new object.
    EXPECT_EQ(&tilingSchemeFactory(TilingScheme::OstrelTile), &qev::util::OstrelQuadFactory::instance());
    EXPECT_EQ(&tilingSchemeFactory(TilingScheme::Mercator), &qev::util::MercatorQuadFactory::instance());
    // Nds, Vyr and Native each need a factory of their own rather than one common placeholder.
    EXPECT_NE(&tilingSchemeFactory(TilingScheme::Nds), &tilingSchemeFactory(TilingScheme::Vyr));
    EXPECT_NE(&tilingSchemeFactory(TilingScheme::Vyr), &tilingSchemeFactory(TilingScheme::Native));
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::copy
