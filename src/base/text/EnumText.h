#pragma once

#include <array>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/sys/WindowsMacros.h"
#include "base/text/Text.h"

// Enumerators to texts and back, for every enum described with BOOST_DESCRIBE_ENUM (BOOST_DESCRIBE_NESTED_ENUM
// inside a class). The text of an enumerator is its C++ name, unless the enum declares wire texts: a constexpr
// function `enumWireTexts(E)` next to the enum (found by argument-dependent lookup; a friend inside the class for a
// nested enum) that lists the enumerators whose text is not their name, optionally with the type name that failure
// messages show:
//
//   enum class Mode { PERFORMANCE, FAST_WARM_UP };
//   BOOST_DESCRIBE_ENUM(Mode, PERFORMANCE, FAST_WARM_UP)
//   constexpr auto enumWireTexts(Mode) {
//       return base::text::wireTexts<Mode>({{Mode::PERFORMANCE, "performance"}, {Mode::FAST_WARM_UP, "fast-warm-up"}});
//   }
//
// Where every enumerator has a wire text, two shorter forms list them all: `wireTextsInLowerCase<E>()` where each
// text is the name in lower case, `wireTextsInOrder<E>({"performance", "fast-warm-up"})` where each text spells the
// name in other letter case (checked when compiled).
//
// Lookups from text are exact unless LetterCase::Ignore is asked for (ASCII letters).
namespace base::text {

// A text that names no enumerator, or a value that is no enumerator. The message lists the allowed texts.
class EnumTextException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

enum class LetterCase { Exact, Ignore };

// The wire texts of an enum: the enumerators listed here travel as their text, all others as their name.
template <class E, std::size_t N>
struct WireTexts {
    std::string_view typeName;  // shown in failure messages ("... of Color"); empty for none
    std::array<std::pair<E, std::string_view>, N> texts;
};

template <class E, std::size_t N>
constexpr WireTexts<E, N> wireTexts(std::string_view typeName, const std::pair<E, std::string_view> (&texts)[N]) {
    WireTexts<E, N> table{typeName, {}};
    for (std::size_t i = 0; i < N; ++i) table.texts[i] = texts[i];
    return table;
}

template <class E, std::size_t N>
constexpr WireTexts<E, N> wireTexts(const std::pair<E, std::string_view> (&texts)[N]) {
    return wireTexts<E, N>("", texts);
}

// An enum that this mechanism can name.
template <class E>
concept TextEnum = std::is_enum_v<E> && boost::describe::has_describe_enumerators<E>::value;

namespace enum_detail {

template <class E>
using Enumerators = boost::describe::describe_enumerators<E>;

template <class E>
inline constexpr std::size_t count = boost::mp11::mp_size<Enumerators<E>>::value;

constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` spells `name` but for letter case and the marks between words ("fast-warm-up", FAST_WARM_UP).
constexpr bool spellsName(std::string_view text, std::string_view name) {
    const auto isMark = [](char c) { return c == '_' || c == '-' || c == ' ' || c == '.'; };
    std::size_t t = 0;
    std::size_t n = 0;
    while (true) {
        while (t < text.size() && isMark(text[t])) ++t;
        while (n < name.size() && isMark(name[n])) ++n;
        if (t == text.size() || n == name.size()) return t == text.size() && n == name.size();
        if (lowerAscii(text[t++]) != lowerAscii(name[n++])) return false;
    }
}

// The names of all enumerators in lower case, one after the other.
template <class E>
constexpr std::size_t namesSize() {
    std::size_t size = 0;
    boost::mp11::mp_for_each<Enumerators<E>>([&](auto D) { size += std::string_view(D.name).size(); });
    return size;
}

template <class E>
constexpr std::array<char, namesSize<E>()> namesInLowerCase() {
    std::array<char, namesSize<E>()> chars{};
    std::size_t at = 0;
    boost::mp11::mp_for_each<Enumerators<E>>([&](auto D) {
        for (const char c : std::string_view(D.name)) chars[at++] = lowerAscii(c);
    });
    return chars;
}

template <class E>
inline constexpr auto lowerCaseNames = namesInLowerCase<E>();

}  // namespace enum_detail

// Every enumerator travels as its name in lower case (JOB_TERMINATE as "job_terminate").
template <class E>
constexpr WireTexts<E, enum_detail::count<E>> wireTextsInLowerCase() {
    WireTexts<E, enum_detail::count<E>> table{"", {}};
    std::size_t i = 0;
    std::size_t at = 0;
    boost::mp11::mp_for_each<enum_detail::Enumerators<E>>([&](auto D) {
        const std::size_t size = std::string_view(D.name).size();
        table.texts[i++] = {D.value, std::string_view(enum_detail::lowerCaseNames<E>.data() + at, size)};
        at += size;
    });
    return table;
}

// The texts of all enumerators in declaration order; each spells its enumerator's name but for letter case and
// the marks between words ("deleteOnUndeploy" for DELETEONUNDEPLOY, "fast-warm-up" for FAST_WARM_UP). A text that
// spells another name, or a count that differs from the enumerators', fails to compile.
template <class E, std::size_t N>
constexpr WireTexts<E, N> wireTextsInOrder(const std::string_view (&texts)[N]) {
    static_assert(N == enum_detail::count<E>, "one text for each enumerator");
    WireTexts<E, N> table{"", {}};
    std::size_t i = 0;
    boost::mp11::mp_for_each<enum_detail::Enumerators<E>>([&](auto D) {
        if (!enum_detail::spellsName(texts[i], D.name)) throw std::logic_error("a wire text spells another name");
        table.texts[i] = {D.value, texts[i]};
        ++i;
    });
    return table;
}

namespace enum_detail {

template <class E>
concept HasWireTexts = requires(E e) {
    enumWireTexts(e);
};

template <class E>
constexpr auto wireTable() {
    if constexpr (HasWireTexts<E>) {
        return enumWireTexts(E{});
    } else {
        return WireTexts<E, 0>{};
    }
}

template <class E>
inline constexpr auto table = wireTable<E>();

// The text of the enumerator named `name`: its wire text, else the name itself; empty when E has no such name.
template <class E>
constexpr std::string_view textOfNamed(std::string_view name) {
    std::string_view found;
    boost::mp11::mp_for_each<Enumerators<E>>([&](auto D) {
        if (found.empty() && name == D.name) {
            found = D.name;
            for (const auto& [enumerator, text] : table<E>.texts) {
                if (enumerator == D.value) found = text;
            }
        }
    });
    return found;
}

inline std::string ofType(std::string_view typeName) {
    return typeName.empty() ? std::string() : " of " + std::string(typeName);
}

inline bool matches(std::string_view a, std::string_view b, LetterCase letters) {
    return letters == LetterCase::Ignore ? equalsIgnoreCase(a, b) : a == b;
}

// The failures, built once for every enum (EnumText.cpp).
[[noreturn]] void throwNoEnumerator(long long value, std::string_view typeName);
[[noreturn]] void throwUnknownText(std::string_view text, std::string_view typeName,
                                   const std::vector<std::string_view>& texts);

template <class E>
[[noreturn]] void noEnumerator(E value) {
    throwNoEnumerator(static_cast<long long>(value), table<E>.typeName);
}

}  // namespace enum_detail

// The wire texts of E taken from those of From by name: each enumerator of E travels as From's enumerator of the
// same name does, for a vocabulary that is part of another. A name that From lacks fails the constant evaluation.
template <TextEnum E, TextEnum From>
constexpr WireTexts<E, enum_detail::count<E>> wireTextsOf(std::string_view typeName = "") {
    WireTexts<E, enum_detail::count<E>> table{typeName, {}};
    std::size_t i = 0;
    boost::mp11::mp_for_each<enum_detail::Enumerators<E>>([&](auto D) {
        const std::string_view text = enum_detail::textOfNamed<From>(D.name);
        if (text.empty()) throw std::invalid_argument("no enumerator of that name");
        table.texts[i++] = {D.value, text};
    });
    return table;
}

// The enumerators in declaration order.
template <TextEnum E>
constexpr std::array<E, enum_detail::count<E>> enumValues() {
    std::array<E, enum_detail::count<E>> values{};
    std::size_t i = 0;
    boost::mp11::mp_for_each<enum_detail::Enumerators<E>>([&](auto D) { values[i++] = D.value; });
    return values;
}

// The C++ name of an enumerator ("FAST_WARM_UP"); EnumTextException for a value that is no enumerator.
template <TextEnum E>
std::string_view enumName(E value) {
    std::string_view name;
    boost::mp11::mp_for_each<enum_detail::Enumerators<E>>([&](auto D) {
        if (name.empty() && D.value == value) name = D.name;
    });
    if (name.empty()) enum_detail::noEnumerator(value);
    return name;
}

// The text of an enumerator: its wire text, else its name; EnumTextException for a value that is no enumerator.
template <TextEnum E>
std::string_view enumText(E value) {
    for (const auto& [enumerator, text] : enum_detail::table<E>.texts) {
        if (enumerator == value) return text;
    }
    return enumName(value);
}

// The texts of all enumerators in declaration order.
template <TextEnum E>
std::vector<std::string_view> enumTexts() {
    std::vector<std::string_view> texts;
    texts.reserve(enum_detail::count<E>);
    for (const E value : enumValues<E>()) texts.push_back(enumText(value));
    return texts;
}

// The enumerator whose text is `text`; none for any other text.
template <TextEnum E>
std::optional<E> findEnum(std::string_view text, LetterCase letters = LetterCase::Exact) {
    for (const E value : enumValues<E>()) {
        if (enum_detail::matches(enumText(value), text, letters)) return value;
    }
    return std::nullopt;
}

// The enumerator whose C++ name is `name`, whatever its wire text; none for any other text.
template <TextEnum E>
std::optional<E> findEnumByName(std::string_view name, LetterCase letters = LetterCase::Exact) {
    for (const E value : enumValues<E>()) {
        if (enum_detail::matches(enumName(value), name, letters)) return value;
    }
    return std::nullopt;
}

// The enumerator whose text is `text`; EnumTextException naming the allowed texts for any other text:
// unknown value "blue" of Color; allowed values: red, dark-blue
template <TextEnum E>
E enumFromText(std::string_view text, LetterCase letters = LetterCase::Exact) {
    if (auto found = findEnum<E>(text, letters)) return *found;
    enum_detail::throwUnknownText(text, enum_detail::table<E>.typeName, enumTexts<E>());
}

}  // namespace base::text
