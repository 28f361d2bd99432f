#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::local::common::db {

// A value type kept in a text column: the conversion to the stored text and back.
template <class T>
struct ColumnMapper {
    std::function<std::string(const T&)> toText;
    std::function<T(const std::string&)> fromText;
};

// The column mappers shared by the catalog tables.
struct CommonMappers {
    // A resource name as its text form.
    static ColumnMapper<zri::ZRI> zriMapper();
    // A list of texts joined with ",". Elements that contain "," and a last element that is empty cannot be
    // read back unchanged, so writing refuses them (invalid argument).
    static ColumnMapper<std::vector<std::string>> stringSeqMapper();
    // A list of 32-bit integers in decimal, joined with ",".
    static ColumnMapper<std::vector<std::int32_t>> intSeqMapper();

    // The mapper of a described enumeration stored by its texts (exact, case-sensitive).
    template <base::text::TextEnum E>
    static ColumnMapper<E> makeEnumerationMapper() {
        ColumnMapper<E> mapper;
        mapper.toText = [](const E& value) { return std::string(base::text::enumText(value)); };
        mapper.fromText = [](const std::string& text) {
            if (const auto found = base::text::findEnum<E>(text)) return *found;
            throw NoSuchElementException("No value found for '" + text + "'");
        };
        return mapper;
    }

    // The stored form of a list of texts; the pieces of a stored text.
    static std::string joinStrings(const std::vector<std::string>& values);
    static std::vector<std::string> splitStrings(const std::string& text);
};

}  // namespace ostrel::platform::data::local::common::db
