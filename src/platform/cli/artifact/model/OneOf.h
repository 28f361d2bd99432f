#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json/JsonRecords.h"

// An answer that is one of several record types, chosen by the text of its "responseType" key: each subtype lists
// the texts that select it in `discriminatorValues`. A text that selects no subtype, or no such key, reads as no
// record.
namespace ostrel::platform::cli::artifact::model {

template <class... Subtypes>
struct OneOf {
    std::optional<std::variant<Subtypes...>> value;

    template <class T>
    const T* as() const {
        return value ? std::get_if<T>(&*value) : nullptr;
    }
    bool operator==(const OneOf&) const = default;
};

template <class... Subtypes>
struct OneOfFormat {
    static constexpr std::string_view DISCRIMINATOR = "responseType";

    boost::json::value write(const OneOf<Subtypes...>& answer) const {
        if (!answer.value) return nullptr;
        return std::visit([](const auto& record) { return base::json::toJson(record); }, *answer.value);
    }
    OneOf<Subtypes...> read(const boost::json::value& json) const {
        OneOf<Subtypes...> answer;
        const auto* object = json.if_object();
        if (object == nullptr) return answer;
        const auto* kind = object->if_contains(DISCRIMINATOR);
        if (kind == nullptr || !kind->is_string()) return answer;
        const std::string_view text = kind->get_string();
        (void)((selects<Subtypes>(text) ? (answer.value = base::json::fromJson<Subtypes>(json), true) : false) || ...);
        return answer;
    }
    OneOf<Subtypes...> absent() const { return {}; }

private:
    template <class T>
    static bool selects(std::string_view text) {
        for (const std::string_view value : T::discriminatorValues) {
            if (value == text) return true;
        }
        return false;
    }
};

template <class... Subtypes>
OneOfFormat<Subtypes...> jsonFormat(base::json::FormatTag<OneOf<Subtypes...>>) {
    return {};
}

}  // namespace ostrel::platform::cli::artifact::model
