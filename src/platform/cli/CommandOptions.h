#pragma once

#include <charconv>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/DeferredWarnings.h"
#include "platform/cli/converters/IStringConverter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// The names of one option: "--catalog" or {"--catalog", "-c"}.
struct OptionNames {
    OptionNames(const char* name) : names{name} {}
    OptionNames(std::string name) : names{std::move(name)} {}
    OptionNames(std::initializer_list<std::string> list) : names(list) {}
    std::vector<std::string> names;
};

// One declared option or the main parameter (the positional arguments) of a command.
struct OptionSpec {
    std::vector<std::string> names;
    std::string description;
    std::string placeholder = "value";
    bool required = false;
    bool hidden = false;
    bool flag = false;           // takes no value
    bool main = false;           // the positional arguments
    bool list = false;           // collects several values
    bool variableArity = false;  // takes the following arguments up to the next one starting with "-"
    int arity = 1;               // values per occurrence; for the main parameter the exact count (0: any)
    bool split = true;           // list values are split, at "," unless a splitter is named
    std::shared_ptr<const IParameterSplitter> splitter;
    std::vector<std::shared_ptr<const IParameterValidator>> validators;
    // Converts the values (after splitting and validation) and stores them; `name` is the name as written.
    std::function<void(const std::string& name, const std::vector<std::string>& values)> assign;
    bool given = false;

    const std::string& name() const { return names.front(); }
};

// Refines a declared option.
class OptionBuilder {
public:
    explicit OptionBuilder(OptionSpec& spec) : spec_(&spec) {}
    OptionBuilder& description(std::string text);
    OptionBuilder& required(bool value = true);
    OptionBuilder& hidden(bool value = true);
    // Values per occurrence (options) or the exact number of values (main parameter).
    OptionBuilder& arity(int count);
    OptionBuilder& variableArity(bool value = true);
    OptionBuilder& splitter(std::shared_ptr<const IParameterSplitter> splitter);
    OptionBuilder& noSplit();
    OptionBuilder& placeholder(std::string text);
    // Validators run in the order given, on every value, while the command line is parsed.
    OptionBuilder& validator(std::shared_ptr<const IParameterValidator> validator);
    template <typename V, typename... A>
    OptionBuilder& validateWith(A&&... args) {
        return validator(std::make_shared<V>(std::forward<A>(args)...));
    }

private:
    OptionSpec* spec_;
};

namespace option_detail {

// The element a target holds, and whether it holds a list of them.
template <typename X, bool IsList>
struct ShapeOf {
    using Element = X;
    static constexpr bool list = IsList;
};
template <typename T>
struct Shape : ShapeOf<T, false> {};
template <typename X>
struct Shape<std::optional<X>> : ShapeOf<X, false> {};
template <typename X>
struct Shape<std::vector<X>> : ShapeOf<X, true> {};
template <typename X>
struct Shape<std::set<X>> : ShapeOf<X, true> {};

template <typename T>
inline constexpr bool alwaysFalse = false;

[[noreturn]] void refuse(const std::string& name, const std::string& expected, const std::string& value);
bool toBoolean(const std::string& name, const std::string& value);
double toDouble(const std::string& name, const std::string& value);

template <typename I>
I toInteger(const std::string& name, const std::string& value) {
    std::string_view digits(value);
    if (digits.size() > 1 && digits.front() == '+') digits.remove_prefix(1);
    I result{};
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
    if (error == std::errc::result_out_of_range && end == digits.data() + digits.size()) {
        refuse(name,
               "an integer between " + std::to_string(std::numeric_limits<I>::min()) + " and " +
                   std::to_string(std::numeric_limits<I>::max()),
               value);
    }
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        refuse(name, "an integer", value);
    }
    return result;
}

// The enumerator named by the value: its C++ name exactly, else its C++ name or its text (the allowed values the
// refusal lists) with letter case ignored; any other value is refused with the allowed texts.
template <typename E>
E toEnum(const std::string& name, const std::string& value) {
    using base::text::LetterCase;
    if (auto found = base::text::findEnumByName<E>(value)) return *found;
    if (auto found = base::text::findEnumByName<E>(value, LetterCase::Ignore)) return *found;
    if (auto found = base::text::findEnum<E>(value, LetterCase::Ignore)) return *found;
    throw ParameterException("Invalid value for " + name + " parameter. Allowed values:[" +
                             base::text::join(base::text::enumTexts<E>(), ", ") + "]");
}

template <typename X>
X convertDefault(const std::string& name, const std::string& value) {
    if constexpr (std::is_same_v<X, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<X, bool>) {
        return toBoolean(name, value);
    } else if constexpr (std::is_integral_v<X>) {
        return toInteger<X>(name, value);
    } else if constexpr (std::is_floating_point_v<X>) {
        return static_cast<X>(toDouble(name, value));
    } else if constexpr (base::text::TextEnum<X>) {
        return toEnum<X>(name, value);
    } else {
        static_assert(alwaysFalse<X>, "this option type needs a converter");
    }
}

template <typename T, typename Convert>
void store(T& target, const std::string& name, const std::vector<std::string>& values, const Convert& convert) {
    using S = Shape<T>;
    if constexpr (S::list) {
        T collected;
        for (const auto& value : values) {
            if constexpr (requires { collected.push_back(convert(name, value)); }) {
                collected.push_back(convert(name, value));
            } else {
                collected.insert(convert(name, value));
            }
        }
        target = std::move(collected);
    } else {
        if (values.empty()) return;
        target = convert(name, values.back());
    }
}

}  // namespace option_detail

// The options of one command, declared by the command's init and filled by parse.
class CommandOptions {
public:
    // A value option (string, integer, boolean true/false, floating-point, described enumeration, or an optional,
    // vector or set of these); vectors and sets are list options.
    template <typename T>
    OptionBuilder option(OptionNames names, T& target) {
        using S = option_detail::Shape<T>;
        return add(std::move(names), false, S::list, [&target](const std::string& name, const auto& values) {
            option_detail::store(target, name, values, [](const std::string& n, const std::string& v) {
                return option_detail::convertDefault<typename S::Element>(n, v);
            });
        });
    }
    // A value option whose values the given converter (an IStringConverter) turns into the element type.
    template <typename T, typename C>
    OptionBuilder option(OptionNames names, T& target, std::shared_ptr<C> converter) {
        using S = option_detail::Shape<T>;
        return add(std::move(names), false, S::list, [&target, converter](const std::string& name, const auto& values) {
            option_detail::store(target, name, values, [&converter](const std::string&, const std::string& v) {
                return converter->convert(v);
            });
        });
    }
    // An option without value.
    OptionBuilder flag(OptionNames names, bool& target);
    // The positional arguments.
    template <typename T>
    OptionBuilder mainParameter(T& target) {
        using S = option_detail::Shape<T>;
        return addMain(S::list, [&target](const std::string& name, const auto& values) {
            option_detail::store(target, name, values, [](const std::string& n, const std::string& v) {
                return option_detail::convertDefault<typename S::Element>(n, v);
            });
        });
    }
    template <typename T, typename C>
    OptionBuilder mainParameter(T& target, std::shared_ptr<C> converter) {
        using S = option_detail::Shape<T>;
        return addMain(S::list, [&target, converter](const std::string& name, const auto& values) {
            option_detail::store(target, name, values, [&converter](const std::string&, const std::string& v) {
                return converter->convert(v);
            });
        });
    }

    // The separator between an option and an attached value; "=" allows "--name=value". Blank only by default.
    void valueSeparator(std::string separator) { separator_ = std::move(separator); }
    const std::string& valueSeparator() const { return separator_; }

    // Warnings that validators raise while the arguments are parsed; printed once the output format is known.
    DeferredWarnings& warnings() { return warnings_; }

    const std::deque<OptionSpec>& specs() const { return specs_; }
    const OptionSpec* mainSpec() const;
    const OptionSpec* find(const std::string& name) const;
    bool wasGiven(const std::string& name) const;

    // Parses the arguments of the command, converts and validates every value and stores it; refuses the command
    // line with a ParameterException (every failure of a converter or validator is one).
    void parse(const std::vector<std::string>& args);

private:
    OptionBuilder add(OptionNames names, bool flag, bool list,
                      std::function<void(const std::string&, const std::vector<std::string>&)> assign);
    OptionBuilder addMain(bool list, std::function<void(const std::string&, const std::vector<std::string>&)> assign);

    std::deque<OptionSpec> specs_;
    std::string separator_;
    DeferredWarnings warnings_;
};

}  // namespace ostrel::platform::cli
