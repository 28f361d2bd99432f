#pragma once

#include <boost/json/value.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/json/JsonTree.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"

namespace base::json {

// The format of an enum that travels as its lower-cased enumerator name (ASCII, locale-free) and is read from a JSON
// string naming an enumerator in any letter case; any other value fails with std::invalid_argument "invalid value "
// + the value (a string's text, else its compact JSON) + " for " + the enum's qualified name. Attached to an enum
// described with BOOST_DESCRIBE_ENUM by a function next to it (base/json/JsonRecords.h):
//
//   constexpr base::json::EnumSerializer<Shape> jsonFormat(base::json::FormatTag<Shape>) {
//       return base::json::EnumSerializer<Shape>("com.example.Shape");
//   }
template <base::text::TextEnum E>
class EnumSerializer {
public:
    explicit constexpr EnumSerializer(std::string_view qualifiedName) : qualifiedName_(qualifiedName) {}

    boost::json::value write(E value) const {
        return boost::json::string(base::text::toLower(base::text::enumName(value)));
    }

    E read(const boost::json::value& json) const {
        if (json.is_string()) {
            for (const E value : base::text::enumValues<E>()) {
                if (base::text::equalsIgnoreCase(base::text::enumName(value), json.get_string())) {
                    return value;
                }
            }
        }
        throw std::invalid_argument("invalid value " + textOf(json) + " for " + std::string(qualifiedName_));
    }

private:
    std::string_view qualifiedName_;
};

}  // namespace base::json
