#pragma once

#include "qev/util/UndefinedSchemeQuadFactory.h"

namespace ostrel::qev::util {

// The Nds tiling scheme (no tile geometry defined: see UndefinedSchemeQuadFactory).
inline constexpr char ndsSchemeName[] = "Nds";
using NdsQuadFactory = UndefinedScheme<ndsSchemeName>;

}  // namespace ostrel::qev::util
