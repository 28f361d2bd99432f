#pragma once

#include <boost/describe.hpp>

#include "base/text/EnumText.h"
#include "base/text/LowerCaseEnum.h"

// Option values of interactive-map requests; each constant travels as its text.
namespace ostrel::platform::data::client::model {

namespace InteractiveMapOptions {

// How features are clustered in a read.
QEV_LOWERCASE_ENUM(ClusteringType, HEXBIN, QUADBIN)

// How a feature count is computed.
QEV_LOWERCASE_ENUM(CountMode, REAL, ESTIMATED, MIXED, BOOL)

// What a write does with a feature that already exists.
QEV_LOWERCASE_ENUM(IfExistType, PATCH, REPLACE, MERGE, RETAIN, ERROR, DELETE)

// What a write does with a feature that does not exist yet.
QEV_LOWERCASE_ENUM(IfNotExistType, RETAIN, ERROR, CREATE)

// How strongly a read thins out features.
QEV_LOWERCASE_ENUM(SamplingRatio, OFF, LOW, LOWMED, MED, MEDHIGH, HIGH)

// The tile addressing scheme of a tile read.
QEV_LOWERCASE_ENUM(TileType, QUADKEY, WEB, TMS, OSTREL)

}  // namespace InteractiveMapOptions

// The context of an interactive-map request on a composite layer; its text is the constant's name.
enum class InteractiveMapContext { DEFAULT, EXTENSION, SUPER };
BOOST_DESCRIBE_ENUM(InteractiveMapContext, DEFAULT, EXTENSION, SUPER)

}  // namespace ostrel::platform::data::client::model
