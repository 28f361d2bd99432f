#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

    // The mapper of an enumeration stored by its value names (exact, case-sensitive).
    template <class E>
    static ColumnMapper<E> makeEnumerationMapper(std::vector<std::pair<E, std::string>> names) {
        ColumnMapper<E> mapper;
        mapper.toText = [names](const E& value) {
            for (const auto& [v, name] : names)
                if (v == value) return name;
            throw std::invalid_argument("requirement failed: enumeration value without a name");
        };
        mapper.fromText = [names](const std::string& text) {
            for (const auto& [v, name] : names)
                if (name == text) return v;
            throw NoSuchElementException("No value found for '" + text + "'");
        };
        return mapper;
    }

    // The stored form of a list of texts; the pieces of a stored text.
    static std::string joinStrings(const std::vector<std::string>& values);
    static std::vector<std::string> splitStrings(const std::string& text);
};

}  // namespace ostrel::platform::data::local::common::db
