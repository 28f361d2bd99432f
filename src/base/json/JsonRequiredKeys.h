#pragma once

#include <string>
#include <string_view>

#include "base/json/JsonRecords.h"

// Strict records: the check that a JSON tree holds a key for every field that has no empty value of its own.
//
// A field is required unless it is an optional, a sequence, a map, a JSON tree, a type whose format has an absent
// value (base/json/JsonRecords.h; its missing key reads as that value), or named in its record's table of fields
// with a declared default (their missing key keeps the member's initial value):
//
//   struct LayerProperties {
//       EncryptionType encryption = EncryptionType::ostrelEncryption;
//       static constexpr std::string_view jsonDefaults[] = {"encryption"};
//   };
//
// A null value counts as a missing key. Nested records are checked the same way; a type with a format of its own
// checks its own content. Values of the wrong kind are left to the reader.
namespace base::json {

namespace detail {

template <class C>
constexpr bool declaresDefault(std::string_view field) {
    if constexpr (requires { C::jsonDefaults; }) {
        for (const std::string_view name : C::jsonDefaults) {
            if (name == field) {
                return true;
            }
        }
    }
    return false;
}

template <class T>
constexpr bool HasEmptyValue = IsOptional<T>::value || IsVector<T>::value || IsSet<T>::value || IsTextMap<T>::value ||
                               IsTree<T> || HasAbsentValue<T>;

template <class T>
void requireKeysAt(const boost::json::value& json);

template <class T>
void requireElementKeys(const boost::json::value& json, const std::string& path) {
    try {
        requireKeysAt<T>(json);
    } catch (const JsonRecordException& failure) {
        throw JsonRecordException(joinPath(path, failure.path()), failure.detail());
    }
}

template <class T>
void requireKeysAt(const boost::json::value& json) {
    if constexpr (HasFormat<T> || IsTree<T>) {
        return;
    } else if constexpr (IsOptional<T>::value) {
        if (!json.is_null()) {
            requireKeysAt<typename T::value_type>(json);
        }
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        if (const auto* array = json.if_array()) {
            for (std::size_t i = 0; i < array->size(); ++i) {
                requireElementKeys<typename T::value_type>((*array)[i], "[" + std::to_string(i) + "]");
            }
        }
    } else if constexpr (IsTextMap<T>::value) {
        if (const auto* object = json.if_object()) {
            for (const auto& member : *object) {
                requireElementKeys<typename T::mapped_type>(member.value(), std::string(member.key()));
            }
        }
    } else if constexpr (Record<T>) {
        const auto* object = json.if_object();
        if (object == nullptr) {
            return;
        }
        boost::mp11::mp_for_each<DescribedMembers<T>>([&](auto D) {
            using Class = typename MemberOf<std::remove_cv_t<decltype(D.pointer)>>::Class;
            using Field = typename MemberOf<std::remove_cv_t<decltype(D.pointer)>>::Type;
            const std::string_view name = jsonName<Class>(D.name);
            const auto* value = object->if_contains(name);
            if (value == nullptr || value->is_null()) {
                if (!HasEmptyValue<Field> && !declaresDefault<Class>(D.name)) {
                    throw JsonRecordException(std::string(name), "the key is missing");
                }
                return;
            }
            requireElementKeys<Field>(*value, std::string(name));
        });
    }
}

}  // namespace detail

// Fails with JsonRecordException naming the first required field (in declared order, depth first) whose key is
// missing or null.
template <class T>
void requireKeys(const boost::json::value& json) {
    detail::requireKeysAt<T>(json);
}

}  // namespace base::json
