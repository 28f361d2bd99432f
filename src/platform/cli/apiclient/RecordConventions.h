#pragma once

#include <array>
#include <bit>
#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <boost/mp11/algorithm.hpp>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/json/DateTimeText.h"
#include "base/json/JsonRecords.h"
#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"
#include "base/text/EnumText.h"

// The conventions that the generated REST records of the command line share, over their Boost.Describe
// descriptions:
// - `fromValue`: the constant of a wire text, failing with "Unexpected value 'text'";
// - reading answers: an enumeration text that names no constant reads as absent (the format of std::optional<E>
//   below, which a record namespace takes in with `using records::jsonFormat;`);
// - a record whose fields start with a value lists them in `jsonDefaults` (a missing key keeps the value, a null key
//   makes the field absent); one that writes some absent fields as null lists them in `jsonAlwaysWritten`;
// - `text` and `hashCode`: the text form and the 31-polynomial hash code of a record, own fields in declared order
//   after (text) or before (hash) the described base record. Each record names itself in `className`; a record that
//   carries a secret in plain text lists its field in `textMasked`, whose value the text form shows as the mask;
// - a field that only an answer fills is a `ReadOnly<T>`: it reads and writes like std::optional<T>, but the client
//   cannot give it a value;
// - a record whose maps leave out their null entries when written lists those maps in `jsonNullEntriesDropped`;
// - a value type of a record's own (not described) gives its text form and hash code by `toString()` and
//   `hashCode()` members.
// - fields that several records share sit in a described base that names itself as a field set
//   (`using FieldSetOf = ItsOwnName;`, which a deriving record does not repeat): the text form and the hash code count
//   its fields as the deriving record's own, before them, so a record reads, writes and prints as if it declared
//   them itself.
namespace ostrel::platform::cli::records {

// What the text form shows instead of a secret's value.
inline constexpr std::string_view TEXT_MASK = "****";

template <class T>
struct ReadOnlyFormat;

// A field whose value comes only from an answer: no setter, so a record that the client makes never carries it.
template <class T>
class ReadOnly {
public:
    ReadOnly() = default;

    const std::optional<T>& get() const { return value_; }
    bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return value_.has_value(); }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    const T& value() const { return value_.value(); }
    template <class U>
    T value_or(U&& fallback) const {
        return value_.value_or(std::forward<U>(fallback));
    }

    bool operator==(const ReadOnly&) const = default;
    bool operator==(const std::optional<T>& other) const { return value_ == other; }

private:
    friend struct ReadOnlyFormat<T>;
    explicit ReadOnly(T value) : value_(std::move(value)) {}
    std::optional<T> value_;
};

template <class T>
struct ReadOnlyFormat {
    boost::json::value write(const ReadOnly<T>& field) const {
        if (!field) return nullptr;
        return base::json::toJson(*field);
    }
    // Read as std::optional<T> is, so that an enumeration text that names no constant gives no value.
    ReadOnly<T> read(const boost::json::value& json) const {
        if (json.is_null()) return {};
        auto value = base::json::fromJson<std::optional<T>>(json);
        if (!value) return {};
        return ReadOnly<T>(std::move(*value));
    }
    ReadOnly<T> absent() const { return {}; }
};

template <class T>
ReadOnlyFormat<T> jsonFormat(base::json::FormatTag<ReadOnly<T>>) {
    return {};
}

// The constant whose wire text is `text` (letter case ignored when asked); std::invalid_argument "Unexpected value
// 'text'" for any other text, "Unexpected value 'null'" for none.
template <base::text::TextEnum E>
E fromValue(const std::optional<std::string_view>& text,
            base::text::LetterCase letters = base::text::LetterCase::Exact) {
    if (text) {
        if (const auto found = base::text::findEnum<E>(*text, letters)) return *found;
    }
    throw std::invalid_argument("Unexpected value '" + (text ? std::string(*text) : std::string("null")) + "'");
}

// An enumeration read from an answer: a text that names no constant gives no value.
template <class E>
struct LenientEnumFormat {
    boost::json::value write(const std::optional<E>& value) const {
        if (!value) return nullptr;
        return boost::json::string(base::text::enumText(*value));
    }
    // A list element may be null (an absent constant written back).
    std::optional<E> read(const boost::json::value& json) const {
        if (json.is_null()) return std::nullopt;
        if (!json.is_string()) {
            throw base::json::JsonRecordException("",
                                                  "expected a text, found " + std::string(base::json::kindName(json)));
        }
        return base::text::findEnum<E>(json.get_string());
    }
};

template <base::text::TextEnum E>
LenientEnumFormat<E> jsonFormat(base::json::FormatTag<std::optional<E>>) {
    return {};
}

namespace detail {

using base::json::detail::IsOptional;
using base::json::detail::IsSet;
using base::json::detail::IsTextMap;
using base::json::detail::IsVector;

template <class T>
struct IsReadOnly : std::false_type {};
template <class T>
struct IsReadOnly<ReadOnly<T>> : std::true_type {};

template <class T>
struct IsVariant : std::false_type {};
template <class... T>
struct IsVariant<std::variant<T...>> : std::true_type {};

template <class T>
concept Described = std::is_class_v<T> && boost::describe::has_describe_members<T>::value;

template <class T>
using AllMembers = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
template <class T>
using OwnMembers = boost::describe::describe_members<T, boost::describe::mod_public>;
template <class T>
using Bases = boost::describe::describe_bases<T, boost::describe::mod_public>;

template <std::size_t N>
constexpr bool listed(const std::string_view (&names)[N], std::string_view name) {
    for (const std::string_view listedName : names) {
        if (listedName == name) return true;
    }
    return false;
}

template <class T>
constexpr bool startsWithValue(std::string_view name) {
    if constexpr (requires { T::jsonDefaults; }) {
        return listed(T::jsonDefaults, name);
    } else {
        return false;
    }
}

template <class T>
constexpr bool masked(std::string_view name) {
    if constexpr (requires { T::textMasked; }) {
        return listed(T::textMasked, name);
    } else {
        return false;
    }
}

template <class T>
constexpr bool nullEntriesDropped(std::string_view name) {
    if constexpr (requires { T::jsonNullEntriesDropped; }) {
        return listed(T::jsonNullEntriesDropped, name);
    } else {
        return false;
    }
}

template <class T>
constexpr bool alwaysWritten(std::string_view name) {
    if constexpr (requires { T::jsonAlwaysWritten; }) {
        return listed(T::jsonAlwaysWritten, name);
    } else {
        return false;
    }
}

// Every line of a value's text after the first indented by four more blanks.
inline std::string indented(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out += c;
        if (c == '\n') out += "    ";
    }
    return out;
}

std::string jsonValueText(const boost::json::value& value);

template <class B>
constexpr bool isFieldSet() {
    if constexpr (requires { typename B::FieldSetOf; }) {
        return std::is_same_v<typename B::FieldSetOf, B>;
    } else {
        return false;
    }
}

}  // namespace detail

template <class T>
std::string text(const T& record);

template <class T>
std::int32_t hashCode(const T& record);

// The text of one value in a record's text form: absent as null, texts as they are, sequences in brackets, maps in
// braces with key=value pairs, JSON values in their generic form, records by their text form.
template <class T>
std::string valueText(const T& value) {
    using namespace detail;
    if constexpr (IsOptional<T>::value) {
        return value ? valueText(*value) : std::string("null");
    } else if constexpr (IsReadOnly<T>::value) {
        return valueText(value.get());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return base::json::doubleText(base::json::detail::floatAsDouble(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return base::json::doubleText(static_cast<double>(value));
    } else if constexpr (base::text::TextEnum<T>) {
        return std::string(base::text::enumText(value));
    } else if constexpr (std::is_same_v<T, base::json::ZonedDateTime>) {
        return base::json::formatZonedDateTime(value);
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        return jsonValueText(value);
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        std::string out = "[";
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ", ";
            first = false;
            out += valueText(element);
        }
        return out + "]";
    } else if constexpr (IsTextMap<T>::value) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, element] : value) {
            if (!first) out += ", ";
            first = false;
            out += key + "=" + valueText(element);
        }
        return out + "}";
    } else if constexpr (IsVariant<T>::value) {
        return std::visit([](const auto& alternative) { return valueText(alternative); }, value);
    } else if constexpr (Described<T>) {
        return text(value);
    } else if constexpr (requires { value.toString(); }) {
        return std::string(value.toString());
    } else {
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}

// The hash code of one value: 0 when absent, the 31-polynomial hash of a text's UTF-16 units, an integer's value
// (a 64-bit one folded), a float's bits (a double's folded), 1231 and 1237 for true and false, 31-polynomial over a
// list from 1, the sum over a set.
template <class T>
std::uint32_t valueHash(const T& value) {
    using namespace detail;
    if constexpr (IsOptional<T>::value) {
        return value ? valueHash(*value) : 0u;
    } else if constexpr (IsReadOnly<T>::value) {
        return valueHash(value.get());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return base::json::keyHash(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? 1231u : 1237u;
    } else if constexpr (std::is_integral_v<T> && sizeof(T) > 4) {
        const auto bits = static_cast<std::uint64_t>(value);
        return static_cast<std::uint32_t>(bits ^ (bits >> 32));
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<std::uint32_t>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<std::uint32_t>(value != value ? std::numeric_limits<float>::quiet_NaN() : value);
    } else if constexpr (std::is_same_v<T, double>) {
        const auto bits =
            std::bit_cast<std::uint64_t>(value != value ? std::numeric_limits<double>::quiet_NaN() : value);
        return static_cast<std::uint32_t>(bits ^ (bits >> 32));
    } else if constexpr (base::text::TextEnum<T>) {
        return base::json::keyHash(base::text::enumName(value));
    } else if constexpr (std::is_same_v<T, base::json::ZonedDateTime>) {
        return base::json::keyHash(base::json::formatZonedDateTime(value));
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        return base::json::keyHash(base::json::writeCompactInOrder(value));
    } else if constexpr (IsSet<T>::value) {
        std::uint32_t sum = 0;
        for (const auto& element : value) sum += valueHash(element);
        return sum;
    } else if constexpr (IsVector<T>::value) {
        std::uint32_t hash = 1;
        for (const auto& element : value) hash = 31 * hash + valueHash(element);
        return hash;
    } else if constexpr (IsTextMap<T>::value) {
        std::uint32_t sum = 0;
        for (const auto& [key, element] : value) sum += base::json::keyHash(key) ^ valueHash(element);
        return sum;
    } else if constexpr (IsVariant<T>::value) {
        return std::visit([](const auto& alternative) { return valueHash(alternative); }, value);
    } else if constexpr (Described<T>) {
        return static_cast<std::uint32_t>(hashCode(value));
    } else if constexpr (requires { value.hashCode(); }) {
        return static_cast<std::uint32_t>(value.hashCode());
    } else {
        static_assert(sizeof(T) == 0, "no hash code for this type");
    }
}

namespace detail {

// The indented texts of the base records, those of the bases of a field set in its place.
template <class T>
void appendBaseTexts(const T& record, std::string& out) {
    boost::mp11::mp_for_each<Bases<T>>([&](auto B) {
        using Base = typename decltype(B)::type;
        if constexpr (isFieldSet<Base>()) {
            appendBaseTexts(static_cast<const Base&>(record), out);
        } else {
            out += "    " + indented(text(static_cast<const Base&>(record))) + "\n";
        }
    });
}

// One line "name: value" per field of the record's field sets, then per own field.
template <class T>
void appendFieldTexts(const T& record, std::string& out) {
    boost::mp11::mp_for_each<Bases<T>>([&](auto B) {
        using Base = typename decltype(B)::type;
        if constexpr (isFieldSet<Base>()) appendFieldTexts(static_cast<const Base&>(record), out);
    });
    boost::mp11::mp_for_each<OwnMembers<T>>([&](auto D) {
        const auto& field = record.*D.pointer;
        std::string shown;
        if constexpr (IsOptional<std::remove_cvref_t<decltype(field)>>::value) {
            shown = field && masked<T>(D.name) ? std::string(TEXT_MASK) : valueText(field);
        } else {
            shown = valueText(field);
        }
        out += "    " + std::string(D.name) + ": " + indented(shown) + "\n";
    });
}

template <class T>
void foldFieldHashes(const T& record, std::uint32_t& hash) {
    boost::mp11::mp_for_each<Bases<T>>([&](auto B) {
        using Base = typename decltype(B)::type;
        if constexpr (isFieldSet<Base>()) foldFieldHashes(static_cast<const Base&>(record), hash);
    });
    boost::mp11::mp_for_each<OwnMembers<T>>([&](auto D) { hash = 31 * hash + valueHash(record.*D.pointer); });
}

template <class T>
void foldBaseHashes(const T& record, std::uint32_t& hash) {
    boost::mp11::mp_for_each<Bases<T>>([&](auto B) {
        using Base = typename decltype(B)::type;
        if constexpr (isFieldSet<Base>()) {
            foldBaseHashes(static_cast<const Base&>(record), hash);
        } else {
            hash = 31 * hash + static_cast<std::uint32_t>(hashCode(static_cast<const Base&>(record)));
        }
    });
}

}  // namespace detail

// "class Name {", the indented text of the base record, one line "name: value" per own field (a masked field that
// holds a value as TEXT_MASK), "}"; lines end with "\n". A field set's fields are printed as own fields.
template <class T>
std::string text(const T& record) {
    std::string out = "class " + std::string(T::className) + " {\n";
    detail::appendBaseTexts(record, out);
    detail::appendFieldTexts(record, out);
    return out + "}";
}

// 1, then 31 times the hash so far plus each own field's hash in declared order, then the same with the base
// record's hash code (a field set's fields hashed as own fields); 32-bit arithmetic with wrap-around.
template <class T>
std::int32_t hashCode(const T& record) {
    std::uint32_t hash = 1;
    detail::foldFieldHashes(record, hash);
    detail::foldBaseHashes(record, hash);
    return static_cast<std::int32_t>(hash);
}

namespace detail {

// Reads one member of a record (passed untyped) from its JSON value (not null).
using FieldRead = void (*)(const boost::json::value& json, void* record);
// Sets one member of a record to its default value.
using FieldReset = void (*)(void* record);

[[noreturn]] void notAnObject(const boost::json::value& json);

// The members of a record from an object: an absent key leaves a member as it is, null resets it; each failure
// names the member by its field name.
void readFields(std::span<const std::string_view> wireNames, const std::string_view* names, const FieldRead* readers,
                const FieldReset* resets, const boost::json::object& object, void* record);

template <class T, class Members = AllMembers<T>>
struct FieldReaders;

// What RecordFormat's reader must know of a record type: the JSON and field names and one reader and reset per member.
template <class T, template <class...> class List, class... D>
struct FieldReaders<T, List<D...>> {
    static constexpr std::size_t Count = sizeof...(D);

    template <class Descriptor>
    static void read(const boost::json::value& json, void* record) {
        base::json::readJson(json, static_cast<T*>(record)->*Descriptor::pointer);
    }

    template <class Descriptor>
    static void reset(void* record) {
        auto& field = static_cast<T*>(record)->*Descriptor::pointer;
        field = std::remove_cvref_t<decltype(field)>{};
    }

    static constexpr std::array<std::string_view, Count> wireNames{base::json::detail::jsonName<
        typename base::json::detail::MemberOf<std::remove_cv_t<decltype(D::pointer)>>::Class>(D::name)...};
    static constexpr std::array<std::string_view, Count> names{std::string_view(D::name)...};
    static constexpr std::array<FieldRead, Count> readers{&read<D>...};
    static constexpr std::array<FieldReset, Count> resets{&reset<D>...};
};

}  // namespace detail

// The JSON form of a record with starting values or always-written fields; otherwise as the record mapper has it.
template <class T>
struct RecordFormat {
    // The JSON key of a member (its name unless the declaring record renames it).
    template <class D>
    static constexpr std::string_view wireName(D) {
        using Class = typename base::json::detail::MemberOf<std::remove_cv_t<decltype(D::pointer)>>::Class;
        return base::json::detail::jsonName<Class>(D::name);
    }

    boost::json::value write(const T& record) const {
        boost::json::object object;
        boost::mp11::mp_for_each<detail::AllMembers<T>>([&](auto D) {
            const auto& field = record.*D.pointer;
            using Field = std::remove_cvref_t<decltype(field)>;
            const std::string_view name = wireName(D);
            bool absent = false;
            if constexpr (detail::IsOptional<Field>::value) {
                absent = !field;
            } else if constexpr (base::json::detail::HasAbsentValue<Field>) {
                absent = base::json::detail::isAbsent(field);
            }
            if (absent) {
                if (detail::alwaysWritten<T>(D.name)) object.insert_or_assign(name, nullptr);
                return;
            }
            boost::json::value json = base::json::toJson(field);
            if (detail::nullEntriesDropped<T>(D.name) && json.is_object()) {
                boost::json::object kept;
                for (const auto& entry : json.get_object()) {
                    if (!entry.value().is_null()) kept.insert_or_assign(entry.key(), entry.value());
                }
                json = std::move(kept);
            }
            object.insert_or_assign(name, std::move(json));
        });
        return object;
    }

    // A null list element reads as a new record, as the record mapper reads one.
    T read(const boost::json::value& json) const {
        if (json.is_null()) return T{};
        const auto* object = json.if_object();
        if (object == nullptr) detail::notAnObject(json);
        T record{};
        using Fields = detail::FieldReaders<T>;
        detail::readFields(Fields::wireNames, Fields::names.data(), Fields::readers.data(), Fields::resets.data(),
                           *object, &record);
        return record;
    }
};

template <class T>
concept HasRecordRules = requires {
    T::jsonDefaults;
}
|| requires {
    T::jsonAlwaysWritten;
}
|| requires {
    T::jsonNullEntriesDropped;
};

template <HasRecordRules T>
RecordFormat<T> jsonFormat(base::json::FormatTag<T>) {
    return {};
}

}  // namespace ostrel::platform::cli::records
