#pragma once

#include <boost/describe.hpp>

#include "base/text/EnumText.h"

// Option values of interactive-map requests; each constant travels as its text.
namespace ostrel::platform::data::client::model {

namespace InteractiveMapOptions {

// How features are clustered in a read.
enum class ClusteringType { HEXBIN, QUADBIN };
BOOST_DESCRIBE_ENUM(ClusteringType, HEXBIN, QUADBIN)
constexpr auto enumWireTexts(ClusteringType) {
    return base::text::wireTextsInLowerCase<ClusteringType>();
}

// How a feature count is computed.
enum class CountMode { REAL, ESTIMATED, MIXED, BOOL };
BOOST_DESCRIBE_ENUM(CountMode, REAL, ESTIMATED, MIXED, BOOL)
constexpr auto enumWireTexts(CountMode) {
    return base::text::wireTextsInLowerCase<CountMode>();
}

// What a write does with a feature that already exists.
enum class IfExistType { PATCH, REPLACE, MERGE, RETAIN, ERROR, DELETE };
BOOST_DESCRIBE_ENUM(IfExistType, PATCH, REPLACE, MERGE, RETAIN, ERROR, DELETE)
constexpr auto enumWireTexts(IfExistType) {
    return base::text::wireTextsInLowerCase<IfExistType>();
}

// What a write does with a feature that does not exist yet.
enum class IfNotExistType { RETAIN, ERROR, CREATE };
BOOST_DESCRIBE_ENUM(IfNotExistType, RETAIN, ERROR, CREATE)
constexpr auto enumWireTexts(IfNotExistType) {
    return base::text::wireTextsInLowerCase<IfNotExistType>();
}

// How strongly a read thins out features.
enum class SamplingRatio { OFF, LOW, LOWMED, MED, MEDHIGH, HIGH };
BOOST_DESCRIBE_ENUM(SamplingRatio, OFF, LOW, LOWMED, MED, MEDHIGH, HIGH)
constexpr auto enumWireTexts(SamplingRatio) {
    return base::text::wireTextsInLowerCase<SamplingRatio>();
}

// The tile addressing scheme of a tile read.
enum class TileType { QUADKEY, WEB, TMS, OSTREL };
BOOST_DESCRIBE_ENUM(TileType, QUADKEY, WEB, TMS, OSTREL)
constexpr auto enumWireTexts(TileType) {
    return base::text::wireTextsInLowerCase<TileType>();
}

}  // namespace InteractiveMapOptions

// The context of an interactive-map request on a composite layer; its text is the constant's name.
enum class InteractiveMapContext { DEFAULT, EXTENSION, SUPER };
BOOST_DESCRIBE_ENUM(InteractiveMapContext, DEFAULT, EXTENSION, SUPER)

}  // namespace ostrel::platform::data::client::model
