#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <boost/mp11/algorithm.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <concepts>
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
#include <vector>

#include "base/json/DateTimeText.h"
#include "base/json/JsonNodes.h"
#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"
#include "base/text/EnumText.h"

// Records to JSON and back, over Boost.Describe.
//
// A record is a struct described with BOOST_DESCRIBE_STRUCT(Record, (Bases...), (fields...)); the fields of its
// described bases come first. The rules:
// - the JSON name of a field is its name; a record renames fields whose JSON name is not a C++ identifier with a
//   static member table `static constexpr base::json::Rename jsonNames[] = {{"field", "json-name"}};` (looked up in
//   the struct that declares the field);
// - reading: an absent or null key leaves the field as default-constructed (empty), unknown keys are ignored;
// - writing: an empty optional is left out, unless the record declares `static constexpr bool jsonWriteNulls =
//   true;`, which writes it as null;
// - an enum described with BOOST_DESCRIBE_ENUM travels as its text (base/text/EnumText.h): its enumerator name,
//   unless its `enumWireTexts` table gives a wire text;
// - supported field types: std::string, bool, every integer type (range-checked on reading), double, float (in
//   its own shortest text: 0.1f is 0.1), enums, std::chrono::system_clock::time_point (ISO-8601 text, see
//   formatDateTime), ZonedDateTime (its text, see formatZonedDateTime), std::optional, std::vector, std::set,
//   std::map with text keys, described records, and boost::json::value / object / array as they are;
// - a type with a JSON form of its own declares, next to it (found by argument-dependent lookup), a function
//   `jsonFormat(base::json::FormatTag<T>)` returning an object with `boost::json::value write(const T&) const` and
//   `T read(const boost::json::value&) const` (never called with null for a field); it comes before every rule above
//   (an enum with a format does not travel as its text), and its failures pass through unchanged;
// - a format may also give the value that stands for "nothing" with `T absent() const` (T comparable with ==): a
//   field holding it is left out like an empty optional (null under jsonWriteNulls), and a field whose key is absent
//   or null reads as it.
// Failures throw JsonRecordException, whose message names the path of the field ("layers[2].id").
namespace base::json {

using Rename = std::pair<std::string_view, std::string_view>;

class JsonRecordException : public std::runtime_error {
public:
    JsonRecordException(std::string path, std::string detail);

    const std::string& path() const { return path_; }
    const std::string& detail() const { return detail_; }

private:
    std::string path_;
    std::string detail_;
};

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};

template <class T>
struct IsTextMap : std::false_type {};
template <class T, class C, class A>
struct IsTextMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
struct IsTimePoint : std::false_type {};
template <class D>
struct IsTimePoint<std::chrono::time_point<std::chrono::system_clock, D>> : std::true_type {};

template <class P>
struct MemberOf;
template <class M, class C>
struct MemberOf<M C::*> {
    using Class = C;
    using Type = M;
};

template <class T>
concept Record = std::is_class_v<T> && boost::describe::has_describe_members<T>::value;

template <class T>
concept Integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// A path segment in front of the path of a nested failure.
std::string joinPath(std::string head, const std::string& tail);

[[noreturn]] void wrongKind(std::string_view expected, const boost::json::value& json);

template <class C>
constexpr std::string_view jsonName(std::string_view field) {
    if constexpr (requires { C::jsonNames; }) {
        for (const auto& [name, wire] : C::jsonNames) {
            if (name == field) {
                return wire;
            }
        }
    }
    return field;
}

template <class T>
constexpr bool writesNulls() {
    if constexpr (requires { T::jsonWriteNulls; }) {
        return T::jsonWriteNulls;
    } else {
        return false;
    }
}

}  // namespace detail

// The wire text of an enumerator (base::text::enumText, failing with JsonRecordException).
template <base::text::TextEnum E>
std::string_view enumText(E value) {
    try {
        return base::text::enumText(value);
    } catch (const base::text::EnumTextException& failure) {
        throw JsonRecordException("", failure.what());
    }
}

// The enumerator of a wire text, exact (base::text::enumFromText, failing with JsonRecordException).
template <base::text::TextEnum E>
E enumFromText(std::string_view text) {
    try {
        return base::text::enumFromText<E>(text);
    } catch (const base::text::EnumTextException& failure) {
        throw JsonRecordException("", failure.what());
    }
}

// The argument of `jsonFormat`, naming the type whose format is asked for.
template <class T>
struct FormatTag {};

namespace detail {

template <class T>
concept HasFormat = requires(const T& value, const boost::json::value& json) {
    { jsonFormat(FormatTag<T>{}).write(value) } -> std::convertible_to<boost::json::value>;
    { jsonFormat(FormatTag<T>{}).read(json) } -> std::convertible_to<T>;
};

// A type whose format names its absent value.
template <class T>
concept HasAbsentValue = HasFormat<T> && requires(const T& value) {
    { jsonFormat(FormatTag<T>{}).absent() } -> std::convertible_to<T>;
    { value == value } -> std::convertible_to<bool>;
};

template <HasAbsentValue T>
bool isAbsent(const T& value) {
    return value == jsonFormat(FormatTag<T>{}).absent();
}

}  // namespace detail

// A format that writes a value as the JSON string of its text and reads a JSON string back through a parser, whose
// failures pass through; any other JSON value fails.
template <class T>
class TextFormat {
public:
    using Print = std::string (*)(const T&);
    using Parse = T (*)(std::string_view);

    constexpr TextFormat(Print print, Parse parse) : print_(print), parse_(parse) {}

    boost::json::value write(const T& value) const { return boost::json::string(print_(value)); }
    T read(const boost::json::value& json) const {
        if (!json.is_string()) {
            detail::wrongKind("a text", json);
        }
        return parse_(json.get_string());
    }

private:
    Print print_;
    Parse parse_;
};

inline TextFormat<ZonedDateTime> jsonFormat(FormatTag<ZonedDateTime>) {
    return TextFormat<ZonedDateTime>(&formatZonedDateTime, [](std::string_view text) {
        auto dateTime = parseZonedDateTime(text);
        if (!dateTime) {
            throw JsonRecordException("", "\"" + std::string(text) + "\" is not an ISO-8601 date-time");
        }
        return std::move(*dateTime);
    });
}

template <class T>
boost::json::value toJson(const T& value);

template <class T>
void readJson(const boost::json::value& json, T& out);

namespace detail {

// A value read from a tree; one with a format of its own is not default-constructed first.
template <class T>
T readValue(const boost::json::value& json) {
    if constexpr (HasFormat<T>) {
        return jsonFormat(FormatTag<T>{}).read(json);
    } else {
        T value{};
        readJson(json, value);
        return value;
    }
}

template <class T>
using DescribedMembers =
    boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;

// Writes one member of a record into its object, under its JSON name (the record is passed untyped, so that the loop
// over the members is compiled once).
using TreeMemberWrite = void (*)(const void* record, boost::json::object& object, std::string_view name);
// Reads one member from its JSON value (not null).
using TreeMemberRead = void (*)(const boost::json::value& json, void* record);
// Sets one member to its format's absent value.
using TreeMemberAbsent = void (*)(void* record);

// The members of a record into an object, each failure naming the member.
void writeTreeMembers(std::span<const std::string_view> names, const TreeMemberWrite* writers, const void* record,
                      boost::json::object& object);

// The members of a record from an object: an absent or null key leaves the member as it is, or sets it to its
// format's absent value where `absent` has a setter; each failure names the member.
void readTreeMembers(std::span<const std::string_view> names, const TreeMemberRead* readers,
                     const TreeMemberAbsent* absent, const boost::json::object& object, void* record);

template <class Descriptor>
using FieldOf = typename MemberOf<std::remove_cv_t<decltype(Descriptor::pointer)>>::Type;

template <class T, class Members = DescribedMembers<T>>
struct RecordTree;

// What the tree forms must know of a record type: the JSON names and one writer and reader per member.
template <class T, template <class...> class List, class... D>
struct RecordTree<T, List<D...>> {
    static constexpr std::size_t Count = sizeof...(D);

    template <class Descriptor>
    static void writeMember(const void* untyped, boost::json::object& object, std::string_view name) {
        using Field = FieldOf<Descriptor>;
        const Field& field = static_cast<const T*>(untyped)->*Descriptor::pointer;
        bool absent = false;
        if constexpr (IsOptional<Field>::value) {
            absent = !field;
        } else if constexpr (HasAbsentValue<Field>) {
            absent = isAbsent(field);
        }
        if (absent) {
            if constexpr (writesNulls<T>()) {
                object.insert_or_assign(name, nullptr);
            }
            return;
        }
        object.insert_or_assign(name, base::json::toJson(field));
    }

    template <class Descriptor>
    static void readMember(const boost::json::value& json, void* record) {
        readJson(json, static_cast<T*>(record)->*Descriptor::pointer);
    }

    template <class Descriptor>
    static void setAbsent(void* record) {
        static_cast<T*>(record)->*Descriptor::pointer = jsonFormat(FormatTag<FieldOf<Descriptor>>{}).absent();
    }

    template <class Descriptor>
    static constexpr TreeMemberAbsent absentSetter() {
        if constexpr (HasAbsentValue<FieldOf<Descriptor>>) {
            return &setAbsent<Descriptor>;
        } else {
            return nullptr;
        }
    }

    static constexpr std::array<std::string_view, Count> names{
        jsonName<typename MemberOf<std::remove_cv_t<decltype(D::pointer)>>::Class>(D::name)...};
    static constexpr std::array<TreeMemberWrite, Count> writers{&writeMember<D>...};
    static constexpr std::array<TreeMemberRead, Count> readers{&readMember<D>...};
    static constexpr std::array<TreeMemberAbsent, Count> absent{absentSetter<D>()...};
};

template <class T>
void writeMembers(const T& record, boost::json::object& object) {
    using Tree = RecordTree<T>;
    writeTreeMembers(Tree::names, Tree::writers.data(), &record, object);
}

template <class T>
void readMembers(const boost::json::object& object, T& record) {
    using Tree = RecordTree<T>;
    readTreeMembers(Tree::names, Tree::readers.data(), Tree::absent.data(), object, &record);
}

// The double nearest to the float's shortest decimal text, so that 0.1f is written 0.1, not 0.10000000149011612.
double floatAsDouble(float value);

// An integer JSON value within [min, max]; fails naming the range.
std::int64_t readSignedInteger(const boost::json::value& json, std::int64_t min, std::int64_t max);
std::uint64_t readUnsignedInteger(const boost::json::value& json, std::uint64_t max);

template <Integer T>
T readInteger(const boost::json::value& json) {
    if constexpr (std::is_signed_v<T>) {
        return static_cast<T>(readSignedInteger(json, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else {
        return static_cast<T>(readUnsignedInteger(json, std::numeric_limits<T>::max()));
    }
}

// Adds the element read from a JSON value to a vector or set (passed untyped).
using ElementRead = void (*)(const boost::json::value& json, void* values);
// Adds the entry of a key read from a JSON value to a map (passed untyped).
using EntryRead = void (*)(std::string_view key, const boost::json::value& json, void* values);

// The array or object of a JSON value; any other kind fails.
const boost::json::array& arrayOf(const boost::json::value& json);
const boost::json::object& objectOf(const boost::json::value& json);

// Each element of an array, each failure naming its index.
void readElements(const boost::json::array& array, ElementRead read, void* values);
// Each member of an object, each failure naming its key.
void readEntries(const boost::json::object& object, EntryRead read, void* values);

template <class T>
void addElement(const boost::json::value& json, void* values) {
    if constexpr (IsVector<T>::value) {
        static_cast<T*>(values)->push_back(readValue<typename T::value_type>(json));
    } else {
        static_cast<T*>(values)->insert(readValue<typename T::value_type>(json));
    }
}

template <class T>
void addEntry(std::string_view key, const boost::json::value& json, void* values) {
    static_cast<T*>(values)->insert_or_assign(std::string(key), readValue<typename T::mapped_type>(json));
}

}  // namespace detail

namespace detail {

// Appends the trees of the elements of a vector or set (passed untyped).
using ElementsWrite = void (*)(const void* values, boost::json::array& array);
// Inserts the trees of the entries of a map (passed untyped), naming in `key` the entry being written.
using EntriesWrite = void (*)(const void* values, boost::json::object& object, std::string_view& key);

// The array of `size` elements that `write` appends; a failure names the index of the element being written.
boost::json::value writeElements(std::size_t size, ElementsWrite write, const void* values);
// The object of `size` entries that `write` inserts; a failure names the key of the entry being written.
boost::json::value writeEntries(std::size_t size, EntriesWrite write, const void* values);

template <class T>
void appendElements(const void* values, boost::json::array& array) {
    for (const auto& element : *static_cast<const T*>(values)) {
        array.push_back(base::json::toJson(static_cast<const typename T::value_type&>(element)));
    }
}

template <class T>
void insertEntries(const void* values, boost::json::object& object, std::string_view& key) {
    for (const auto& entry : *static_cast<const T*>(values)) {
        key = entry.first;
        object.insert_or_assign(entry.first, base::json::toJson(entry.second));
    }
}

}  // namespace detail

// The JSON tree of a value.
template <class T>
boost::json::value toJson(const T& value) {
    using namespace detail;
    if constexpr (HasFormat<T>) {
        return jsonFormat(FormatTag<T>{}).write(value);
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        return value;
    } else if constexpr (std::is_same_v<T, boost::json::object> || std::is_same_v<T, boost::json::array>) {
        return boost::json::value(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return boost::json::value(boost::json::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return boost::json::value(value);
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_signed_v<T>) {
            return boost::json::value(static_cast<std::int64_t>(value));
        } else {
            return boost::json::value(static_cast<std::uint64_t>(value));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        return boost::json::value(floatAsDouble(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return boost::json::value(static_cast<double>(value));
    } else if constexpr (base::text::TextEnum<T>) {
        return boost::json::value(boost::json::string_view(enumText(value)));
    } else if constexpr (IsTimePoint<T>::value) {
        return boost::json::value(formatDateTime(std::chrono::time_point_cast<TimePoint::duration>(value)));
    } else if constexpr (IsOptional<T>::value) {
        return value ? base::json::toJson(*value) : boost::json::value(nullptr);
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        return writeElements(value.size(), &appendElements<T>, &value);
    } else if constexpr (IsTextMap<T>::value) {
        return writeEntries(value.size(), &insertEntries<T>, &value);
    } else if constexpr (Record<T>) {
        boost::json::object object;
        object.reserve(
            boost::mp11::mp_size<boost::describe::describe_members<T, boost::describe::mod_public |
                                                                          boost::describe::mod_inherited>>::value);
        writeMembers(value, object);
        return object;
    } else {
        static_assert(sizeof(T) == 0, "type is not supported by the JSON record mapper");
    }
}

// Reads a JSON tree into a value; null leaves the value as it is.
template <class T>
void readJson(const boost::json::value& json, T& out) {
    using namespace detail;
    if constexpr (std::is_same_v<T, boost::json::value>) {
        out = json;
        return;
    } else {
        if (json.is_null()) {
            return;
        }
    }
    if constexpr (HasFormat<T>) {
        out = jsonFormat(FormatTag<T>{}).read(json);
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        // taken as it is above
    } else if constexpr (std::is_same_v<T, boost::json::object>) {
        if (!json.is_object()) {
            wrongKind("an object", json);
        }
        out = json.get_object();
    } else if constexpr (std::is_same_v<T, boost::json::array>) {
        if (!json.is_array()) {
            wrongKind("an array", json);
        }
        out = json.get_array();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) {
            wrongKind("a text", json);
        }
        out.assign(json.get_string().data(), json.get_string().size());
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_bool()) {
            wrongKind("a boolean", json);
        }
        out = json.get_bool();
    } else if constexpr (Integer<T>) {
        out = readInteger<T>(json);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) {
            wrongKind("a number", json);
        }
        const double number = json.to_number<double>();
        if constexpr (std::is_same_v<T, float>) {
            // Beyond the largest float and the half unit above it that still rounds to it, the conversion is undefined.
            if (!(std::fabs(number) < 0x1.ffffffp127)) {
                throw JsonRecordException("", "number " + doubleText(number) + " is out of the range of a float");
            }
        }
        out = static_cast<T>(number);
    } else if constexpr (base::text::TextEnum<T>) {
        if (!json.is_string()) {
            wrongKind("a text", json);
        }
        out = enumFromText<T>(json.get_string());
    } else if constexpr (IsTimePoint<T>::value) {
        if (!json.is_string()) {
            wrongKind("a date-time text", json);
        }
        const auto instant = parseDateTime(json.get_string());
        if (!instant) {
            throw JsonRecordException("", "\"" + std::string(json.get_string()) + "\" is not an ISO-8601 date-time");
        }
        out = std::chrono::time_point_cast<typename T::duration>(*instant);
    } else if constexpr (IsOptional<T>::value) {
        out = readValue<typename T::value_type>(json);
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        const boost::json::array& array = arrayOf(json);
        T values;
        if constexpr (IsVector<T>::value) {
            values.reserve(array.size());
        }
        readElements(array, &addElement<T>, &values);
        out = std::move(values);
    } else if constexpr (IsTextMap<T>::value) {
        const boost::json::object& object = objectOf(json);
        T values;
        readEntries(object, &addEntry<T>, &values);
        out = std::move(values);
    } else if constexpr (Record<T>) {
        readMembers(objectOf(json), out);
    } else {
        static_assert(sizeof(T) == 0, "type is not supported by the JSON record mapper");
    }
}

// A value read from a JSON tree: null gives the default value.
template <class T>
T fromJson(const boost::json::value& json) {
    T value{};
    readJson(json, value);
    return value;
}

// Parses JSON text; malformed text fails with JsonRecordException naming the offset.
boost::json::value parseJson(std::string_view text);

namespace detail {

template <class T>
constexpr bool IsTree = std::is_same_v<T, boost::json::value> || std::is_same_v<T, boost::json::object> ||
                        std::is_same_v<T, boost::json::array>;

template <bool Indented, class T>
void writeText(const T& value, std::string& out, std::size_t indent);

template <class T>
bool readNode(const JsonNode* nodes, std::uint32_t at, T& out);

// What the text writer and the node reader need of the JSON names of a record's members, worked out once per record
// type: the quoted keys, whether the names are unique, and the printed order of the members for every bucket count
// the record can need. It depends on the names only, so it is compiled once (JsonRecords.cpp).
class RecordKeys {
public:
    // `names` outlives the keys (a record type's constant table).
    explicit RecordKeys(std::span<const std::string_view> names);

    // "name": (compact) or "name":<blank> (indented).
    const std::string& key(std::size_t member, bool indented) const {
        return indented ? indentedKeys_[member] : compactKeys_[member];
    }
    std::size_t count() const { return names_.size(); }
    // Two members under one JSON name: the tree forms decide what that means.
    bool uniqueNames() const { return uniqueNames_; }
    // Member indexes in printed order for an object of `members` members.
    const std::vector<std::size_t>& order(std::size_t members) const;
    // The member named `key`, looked for from `hint` on (members usually arrive in their declared order); the member
    // count for none.
    std::size_t find(std::string_view key, std::size_t hint) const;

private:
    std::span<const std::string_view> names_;
    std::vector<std::string> compactKeys_;
    std::vector<std::string> indentedKeys_;
    // orders_[k]: member indexes in printed order for 16 << k buckets.
    std::vector<std::vector<std::size_t>> orders_;
    bool uniqueNames_ = true;
};

// Writes one member's value (the record is passed untyped, so that the object's loop is compiled once).
using MemberWrite = void (*)(const void* record, std::string& out, std::size_t indent);
// Reads one member's value from the node at `at`; false for anything that readJson would refuse.
using MemberRead = bool (*)(const JsonNode* nodes, std::uint32_t at, void* record);

// The members of an object, in printed order: those marked present, each with its key and writer.
void writeRecordMembers(const RecordKeys& keys, const MemberWrite* writers, const bool* present, std::size_t count,
                        const void* record, bool indented, std::string& out, std::size_t indent);

// The members of the object node at `at` into a record; false for a repeated key or a member that its reader refuses.
// `seen` holds one false flag per member.
bool readRecordMembers(const RecordKeys& keys, const MemberRead* readers, bool* seen, const JsonNode* nodes,
                       std::uint32_t at, void* record);

template <class T, class Members = DescribedMembers<T>>
struct RecordLayout;

// What must know the record type: the JSON names and one writer (compact and indented) and reader per member.
template <class T, template <class...> class List, class... D>
struct RecordLayout<T, List<D...>> {
    static constexpr std::size_t Count = sizeof...(D);

    template <class Descriptor, bool Indented>
    static void writeMember(const void* untyped, std::string& out, std::size_t indent) {
        const T& record = *static_cast<const T*>(untyped);
        using Field = typename MemberOf<std::remove_cv_t<decltype(Descriptor::pointer)>>::Type;
        const Field& field = record.*Descriptor::pointer;
        if constexpr (IsOptional<Field>::value) {
            if (!field) {
                out += "null";
                return;
            }
            writeText<Indented>(*field, out, indent);
        } else if constexpr (HasAbsentValue<Field> && writesNulls<T>()) {
            if (isAbsent(field)) {
                out += "null";
                return;
            }
            writeText<Indented>(field, out, indent);
        } else {
            writeText<Indented>(field, out, indent);
        }
    }

    template <class Descriptor>
    static bool readMember(const JsonNode* nodes, std::uint32_t at, void* record) {
        return readNode(nodes, at, static_cast<T*>(record)->*Descriptor::pointer);
    }

    static constexpr const std::array<std::string_view, Count>& names = RecordTree<T>::names;
    static constexpr std::array<MemberWrite, Count> compactWriters{&writeMember<D, false>...};
    static constexpr std::array<MemberWrite, Count> indentedWriters{&writeMember<D, true>...};
    static constexpr std::array<MemberRead, Count> readers{&readMember<D>...};

    static const RecordKeys& keys() {
        static const RecordKeys keys(names);
        return keys;
    }
};

inline void appendLineStart(std::string& out, std::size_t indent) {
    out += '\n';
    out.append(indent, ' ');
}

template <bool Indented, class T>
void writeRecordText(const T& record, std::string& out, std::size_t indent) {
    using Layout = RecordLayout<T>;
    const RecordKeys& keys = Layout::keys();
    if (!keys.uniqueNames()) {
        const boost::json::value json = toJson(record);
        Indented ? writeIndented(json, indent, out) : writeCompact(json, out);
        return;
    }
    std::array<bool, Layout::Count> present{};
    std::size_t count = 0;
    std::size_t i = 0;
    boost::mp11::mp_for_each<DescribedMembers<T>>([&](auto D) {
        using Field = typename MemberOf<std::remove_cv_t<decltype(D.pointer)>>::Type;
        bool has = true;
        if constexpr (IsOptional<Field>::value && !writesNulls<T>()) {
            has = (record.*D.pointer).has_value();
        } else if constexpr (HasAbsentValue<Field> && !writesNulls<T>()) {
            has = !isAbsent(record.*D.pointer);
        }
        present[i++] = has;
        count += has ? 1 : 0;
    });
    writeRecordMembers(keys, Indented ? Layout::indentedWriters.data() : Layout::compactWriters.data(), present.data(),
                       count, &record, Indented, out, indent);
}

// Text of a map with text keys: its members in the printed order of their keys.
template <bool Indented, class T>
void writeMapText(const T& map, std::string& out, std::size_t indent) {
    if (map.empty()) {
        out += "{}";
        return;
    }
    if (Indented && map.size() == 1) {
        out += '{';
        appendQuoted(out, map.begin()->first);
        out += ": ";
        writeText<Indented>(map.begin()->second, out, indent);
        out += '}';
        return;
    }
    using Entry = std::pair<std::size_t, const typename T::value_type*>;
    std::vector<Entry> entries;
    entries.reserve(map.size());
    const std::size_t mask = bucketCount(map.size()) - 1;
    for (const auto& entry : map) {
        const std::uint32_t h = keyHash(entry.first);
        entries.emplace_back((h ^ (h >> 16)) & mask, &entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    out += '{';
    bool first = true;
    for (const auto& [bucket, entry] : entries) {
        if (!first) {
            out += ',';
        }
        first = false;
        if constexpr (Indented) {
            appendLineStart(out, indent + 4);
        }
        appendQuoted(out, entry->first);
        out += Indented ? ": " : ":";
        writeText<Indented>(entry->second, out, indent + 4);
    }
    if constexpr (Indented) {
        appendLineStart(out, indent);
    }
    out += '}';
}

template <bool Indented, class T>
void writeSequenceText(const T& values, std::string& out, std::size_t indent) {
    using Element = typename T::value_type;
    if (values.empty()) {
        out += "[]";
        return;
    }
    if (Indented && values.size() == 1) {
        out += '[';
        writeText<Indented>(static_cast<const Element&>(*values.begin()), out, indent);
        out += ']';
        return;
    }
    out += '[';
    bool first = true;
    for (const auto& element : values) {
        if (!first) {
            out += ',';
        }
        first = false;
        if constexpr (Indented) {
            appendLineStart(out, indent + 4);
        }
        writeText<Indented>(static_cast<const Element&>(element), out, indent + 4);
    }
    if constexpr (Indented) {
        appendLineStart(out, indent);
    }
    out += ']';
}

template <class T>
void appendInteger(std::string& out, T value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// The text the tree writers give for toJson(value), written without the tree.
template <bool Indented, class T>
void writeText(const T& value, std::string& out, std::size_t indent) {
    if constexpr (HasFormat<T>) {
        const boost::json::value json = jsonFormat(FormatTag<T>{}).write(value);
        Indented ? writeIndented(json, indent, out) : writeCompact(json, out);
    } else if constexpr (IsTree<T>) {
        const boost::json::value& json = value;
        Indented ? writeIndented(json, indent, out) : writeCompact(json, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        appendQuoted(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_signed_v<T>) {
            appendInteger(out, static_cast<std::int64_t>(value));
        } else {
            appendInteger(out, static_cast<std::uint64_t>(value));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        appendDouble(out, floatAsDouble(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        appendDouble(out, static_cast<double>(value));
    } else if constexpr (base::text::TextEnum<T>) {
        appendQuoted(out, enumText(value));
    } else if constexpr (IsTimePoint<T>::value) {
        appendQuoted(out, formatDateTime(std::chrono::time_point_cast<TimePoint::duration>(value)));
    } else if constexpr (IsOptional<T>::value) {
        if (value) {
            writeText<Indented>(*value, out, indent);
        } else {
            out += "null";
        }
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        writeSequenceText<Indented>(value, out, indent);
    } else if constexpr (IsTextMap<T>::value) {
        writeMapText<Indented>(value, out, indent);
    } else if constexpr (Record<T>) {
        writeRecordText<Indented>(value, out, indent);
    } else {
        static_assert(sizeof(T) == 0, "type is not supported by the JSON record mapper");
    }
}

// The tree that parseJson gives for the text of a node (of repeated keys, the first place and the last value).
boost::json::value treeOf(const JsonNode* nodes, std::uint32_t at);

// An optional or a container of a type with a format of its own, read through the tree.
template <class T>
struct ElementHasFormat : std::false_type {};
template <class T>
struct ElementHasFormat<std::optional<T>> : std::bool_constant<HasFormat<T>> {};
template <class T, class A>
struct ElementHasFormat<std::vector<T, A>> : std::bool_constant<HasFormat<T>> {};
template <class T, class C, class A>
struct ElementHasFormat<std::set<T, C, A>> : std::bool_constant<HasFormat<T>> {};
template <class T, class C, class A>
struct ElementHasFormat<std::map<std::string, T, C, A>> : std::bool_constant<HasFormat<T>> {};
template <class T>
constexpr bool NeedsFormatRead = ElementHasFormat<T>::value;

template <Integer T>
bool readIntegerNode(const JsonNode& node, T& out) {
    switch (node.kind) {
        case JsonNode::Kind::Int64:
            if (!std::in_range<T>(node.int64)) {
                return false;
            }
            out = static_cast<T>(node.int64);
            return true;
        case JsonNode::Kind::Uint64:
            if (!std::in_range<T>(node.uint64)) {
                return false;
            }
            out = static_cast<T>(node.uint64);
            return true;
        case JsonNode::Kind::Double: {
            const double d = node.number;
            if (std::trunc(d) != d || d < static_cast<double>(std::numeric_limits<T>::min()) ||
                d >= 2.0 * (static_cast<double>(std::numeric_limits<T>::max() / 2 + 1))) {
                return false;
            }
            out = static_cast<T>(d);
            return true;
        }
        default:
            return false;
    }
}

template <class T>
bool readRecordNode(const JsonNode* nodes, std::uint32_t at, T& record) {
    using Layout = RecordLayout<T>;
    const RecordKeys& keys = Layout::keys();
    if (!keys.uniqueNames()) {
        return false;
    }
    // A member whose key is absent or null reads as its format's absent value.
    for (const TreeMemberAbsent setAbsent : RecordTree<T>::absent) {
        if (setAbsent != nullptr) {
            setAbsent(&record);
        }
    }
    std::array<bool, Layout::Count> seen{};
    return readRecordMembers(keys, Layout::readers.data(), seen.data(), nodes, at, &record);
}

// Reads a node into a value as readJson reads the tree of the same text; false for anything that readJson would
// refuse (or that the tree holds differently), which the caller then hands to readJson for its exact message.
template <class T>
bool readNode(const JsonNode* nodes, std::uint32_t at, T& out) {
    const JsonNode& node = nodes[at];
    using Kind = JsonNode::Kind;
    if constexpr (HasFormat<T> || NeedsFormatRead<T>) {
        // Through the tree, which gives the same value or the failure.
        if (node.kind == Kind::Null) {
            return true;
        }
        try {
            readJson(treeOf(nodes, at), out);
            return true;
        } catch (...) {
            return false;
        }
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        out = treeOf(nodes, at);
        return true;
    } else if constexpr (IsTree<T>) {
        if (node.kind == Kind::Null) {
            return true;
        }
        if (node.kind != (std::is_same_v<T, boost::json::object> ? Kind::Object : Kind::Array)) {
            return false;
        }
        boost::json::value tree = treeOf(nodes, at);
        if constexpr (std::is_same_v<T, boost::json::object>) {
            out = std::move(tree.get_object());
        } else {
            out = std::move(tree.get_array());
        }
        return true;
    } else {
        if (node.kind == Kind::Null) {
            return true;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            if (node.kind != Kind::String) {
                return false;
            }
            out.assign(node.text, node.size);
        } else if constexpr (std::is_same_v<T, bool>) {
            if (node.kind != Kind::Bool) {
                return false;
            }
            out = node.boolean;
        } else if constexpr (Integer<T>) {
            return readIntegerNode(node, out);
        } else if constexpr (std::is_floating_point_v<T>) {
            double number = 0;
            if (node.kind == Kind::Int64) {
                number = static_cast<double>(node.int64);
            } else if (node.kind == Kind::Uint64) {
                number = static_cast<double>(node.uint64);
            } else if (node.kind == Kind::Double) {
                number = node.number;
            } else {
                return false;
            }
            if constexpr (std::is_same_v<T, float>) {
                if (!(std::fabs(number) < 0x1.ffffffp127)) {
                    return false;
                }
            }
            out = static_cast<T>(number);
        } else if constexpr (base::text::TextEnum<T>) {
            if (node.kind != Kind::String) {
                return false;
            }
            const auto found = base::text::findEnum<T>(node.string());
            if (!found) {
                return false;
            }
            out = *found;
        } else if constexpr (IsTimePoint<T>::value) {
            if (node.kind != Kind::String) {
                return false;
            }
            const auto instant = parseDateTime(node.string());
            if (!instant) {
                return false;
            }
            out = std::chrono::time_point_cast<typename T::duration>(*instant);
        } else if constexpr (IsOptional<T>::value) {
            typename T::value_type value{};
            if (!readNode(nodes, at, value)) {
                return false;
            }
            out = std::move(value);
        } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
            if (node.kind != Kind::Array) {
                return false;
            }
            T values;
            if constexpr (IsVector<T>::value) {
                values.reserve(node.size);
            }
            std::uint32_t i = at + 1;
            for (std::uint32_t k = 0; k < node.size; ++k) {
                typename T::value_type value{};
                if (!readNode(nodes, i, value)) {
                    return false;
                }
                if constexpr (IsVector<T>::value) {
                    values.push_back(std::move(value));
                } else {
                    values.insert(std::move(value));
                }
                i = nodes[i].end;
            }
            out = std::move(values);
        } else if constexpr (IsTextMap<T>::value) {
            if (node.kind != Kind::Object) {
                return false;
            }
            T values;
            std::uint32_t i = at + 1;
            for (std::uint32_t k = 0; k < node.size; ++k) {
                typename T::mapped_type value{};
                if (!readNode(nodes, i + 1, value)) {
                    return false;
                }
                values.insert_or_assign(std::string(nodes[i].string()), std::move(value));
                i = nodes[i + 1].end;
            }
            out = std::move(values);
        } else if constexpr (Record<T>) {
            if (node.kind != Kind::Object) {
                return false;
            }
            return readRecordNode(nodes, at, out);
        } else {
            static_assert(sizeof(T) == 0, "type is not supported by the JSON record mapper");
        }
        return true;
    }
}

// Reads the root node of a text into a value (passed untyped).
using RootRead = bool (*)(const JsonNode* nodes, void* out);

template <class T>
bool readRoot(const JsonNode* nodes, void* out) {
    return readNode(nodes, 0, *static_cast<T*>(out));
}

// Reads a text through the node reader; false when the text is not taken or `read` refuses it.
bool readNodeText(std::string_view text, RootRead read, void* out);

}  // namespace detail

// A record (or any supported value) from JSON text. Text that the node reader takes is read from its nodes; any
// other goes through the tree, which gives the same value or the failure with its message.
template <class T>
T readRecord(std::string_view text) {
    {
        T value{};
        if (detail::readNodeText(text, &detail::readRoot<T>, &value)) {
            return value;
        }
    }
    return fromJson<T>(parseJson(text));
}

// JSON text of a record: indented (four blanks) or compact, objects in the printed (hash) order. Written
// straight from the record; a failure is raised by the tree form, which names the first failing field.
template <class T>
std::string writeRecord(const T& value, bool indented = true) {
    std::string out;
    try {
        if (indented) {
            detail::writeText<true>(value, out, 0);
        } else {
            detail::writeText<false>(value, out, 0);
        }
    } catch (const JsonRecordException&) {
        (void)toJson(value);
        throw;
    }
    return out;
}

}  // namespace base::json
