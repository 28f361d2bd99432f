#pragma once

#include <array>
#include <string>
#include <string_view>

#include "qev/util/MapQuadFactory.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

// The tiling scheme in which a bounding-box filter counts its tiles. The text value ("ostreltile", ...) is the
// external form (command line, stored filters); the display name ("OstrelTile", ...) appears in display texts.
enum class TilingScheme { OstrelTile, Mercator, Nds, Vyr, Native };

// The members in their fixed order: OstrelTile, Mercator, Nds, Vyr, Native.
const std::array<TilingScheme, 5>& tilingSchemeValues();

// The scheme a bounding-box filter uses when none is named.
constexpr TilingScheme defaultTilingScheme = TilingScheme::OstrelTile;

// "ostreltile", "mercator", "nds", "vyr", "native".
std::string_view tilingSchemeValue(TilingScheme scheme);

// "OstrelTile", "Mercator", "Nds", "Vyr", "Native".
std::string_view tilingSchemeDisplayName(TilingScheme scheme);

// The member whose text value equals the text exactly (no case folding, no trimming); otherwise fails with
// model::NoSuchElementException "<text> is not a member of Enum (ostreltile, mercator, nds, vyr, native)".
TilingScheme tilingSchemeFromValue(std::string_view text);

// The shared tile-key factory of the scheme.
const qev::util::MapQuadFactory& tilingSchemeFactory(TilingScheme scheme);

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
