#pragma once

#include "qev/util/UndefinedSchemeQuadFactory.h"

namespace ostrel::qev::util {

// The Vyr tiling scheme (no tile geometry defined: see UndefinedSchemeQuadFactory).
inline constexpr char vyrSchemeName[] = "Vyr";
using VyrQuadFactory = UndefinedScheme<vyrSchemeName>;

}  // namespace ostrel::qev::util
