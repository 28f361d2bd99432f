#pragma once

#include "qev/util/UndefinedSchemeQuadFactory.h"

namespace ostrel::qev::util {

// The Native tiling scheme (no tile geometry defined: see UndefinedSchemeQuadFactory).
inline constexpr char nativeSchemeName[] = "Native";
using NativeQuadFactory = UndefinedScheme<nativeSchemeName>;

}  // namespace ostrel::qev::util
