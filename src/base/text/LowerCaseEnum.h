#pragma once

#include <boost/describe/enum.hpp>

#include "base/text/EnumText.h"

// An enumeration at namespace scope whose wire text of each constant is its name in lower case, declared, described
// and given its texts in one line:
//
//   QEV_LOWERCASE_ENUM(Mode, FAST, SAFE)  // "fast", "safe"
#define QEV_LOWERCASE_ENUM(E, ...)                      \
    BOOST_DEFINE_ENUM_CLASS(E, __VA_ARGS__)             \
    constexpr auto enumWireTexts(E) {                   \
        return ::base::text::wireTextsInLowerCase<E>(); \
    }
