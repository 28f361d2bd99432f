/*
 * Declares a command's options and turns its argument list into typed, stored values. Each
 * declaration appends an OptionSpec to specs_ and hands back an OptionBuilder that edits that same
 * spec, so declaring and refining must be finished before parse runs. parse works in three passes:
 * it rewrites the arguments into a form that suits CLI11, lets CLI11 sort the raw texts by option,
 * then splits, validates and converts them itself through each spec's assign function. Refused
 * user input leaves as ParameterException, while mistakes in the declarations raise
 * std::logic_error.
 */
#include "platform/cli/CommandOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/text/Text.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

namespace option_detail {

void refuse(const std::string& name, const std::string& expected, const std::string& value) {
    throw ParameterException("Parameter " + name + " should be " + expected + " (found " + EchoedInput::of(value) +
                             ")");
}

bool toBoolean(const std::string& name, const std::string& value) {
    if (base::text::equalsIgnoreCase(value, "true")) return true;
    if (base::text::equalsIgnoreCase(value, "false")) return false;
    refuse(name, "true or false", value);
}

double toDouble(const std::string& name, const std::string& value) {
    double result = 0;
    // from_chars stops at the first character it cannot use, so "1.5x" leaves end short of the
    // text and is refused. "+1.5" is refused too, as only toInteger strips a plus sign.
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    // "nan" and "inf" read as doubles, but they are no numbers a command can work with.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || !std::isfinite(result)) {
        refuse(name, "a number", value);
    }
    return result;
}

}  // namespace option_detail

OptionBuilder& OptionBuilder::description(std::string text) {
    spec_->description = std::move(text);
    return *this;
}
OptionBuilder& OptionBuilder::required(bool value) {
    spec_->required = value;
    return *this;
}
OptionBuilder& OptionBuilder::hidden(bool value) {
    spec_->hidden = value;
    return *this;
}
OptionBuilder& OptionBuilder::arity(int count) {
    spec_->arity = count;
    return *this;
}
OptionBuilder& OptionBuilder::variableArity(bool value) {
    spec_->variableArity = value;
    return *this;
}
OptionBuilder& OptionBuilder::splitter(std::shared_ptr<const IParameterSplitter> splitter) {
    spec_->splitter = std::move(splitter);
    // Naming a splitter also turns splitting back on, so of splitter and noSplit the later call
    // decides.
    spec_->split = true;
    return *this;
}
OptionBuilder& OptionBuilder::noSplit() {
    spec_->split = false;
    return *this;
}
OptionBuilder& OptionBuilder::placeholder(std::string text) {
    spec_->placeholder = std::move(text);
    return *this;
}
OptionBuilder& OptionBuilder::validator(std::shared_ptr<const IParameterValidator> validator) {
    spec_->validators.push_back(std::move(validator));
    return *this;
}

OptionBuilder CommandOptions::add(OptionNames names, bool flag, bool list,
                                  std::function<void(const std::string&, const std::vector<std::string>&)> assign) {
    for (const auto& name : names.names) {
        // Accepts "--" plus at least one character, the first not a dash, or a dash plus one other
        // character: "--a" and "-c" pass, "-ab" and "---a" do not. Checking every name before
        // appending leaves specs_ unchanged on a refusal.
        bool valid = (name.size() > 2 && name.compare(0, 2, "--") == 0 && name[2] != '-') ||
                     (name.size() == 2 && name[0] == '-' && name[1] != '-');
        if (!valid || find(name)) throw std::logic_error("Invalid or repeated option name: " + name);
    }
    // A deque keeps its elements in place when it grows at the end, so the pointer inside each
    // OptionBuilder stays valid after further declarations.
    OptionSpec& spec = specs_.emplace_back();
    spec.names = std::move(names.names);
    spec.flag = flag;
    spec.list = list;
    spec.assign = std::move(assign);
    return OptionBuilder(spec);
}

OptionBuilder CommandOptions::addMain(bool list,
                                      std::function<void(const std::string&, const std::vector<std::string>&)> assign) {
    if (mainSpec()) throw std::logic_error("A command has one main parameter");
    OptionSpec& spec = specs_.emplace_back();
    spec.names = {"main parameters"};
    spec.main = true;
    spec.list = list;
    spec.arity = 0;
    spec.split = false;
    spec.placeholder = "arguments";
    spec.assign = std::move(assign);
    return OptionBuilder(spec);
}

OptionBuilder CommandOptions::flag(OptionNames names, bool& target) {
    // The target is only ever set to true, so its initial value stands when the flag is absent. It
    // is captured by reference and must outlive parse.
    return add(std::move(names), true, false,
               [&target](const std::string&, const std::vector<std::string>&) { target = true; });
}

const OptionSpec* CommandOptions::mainSpec() const {
    for (const auto& spec : specs_) {
        if (spec.main) return &spec;
    }
    return nullptr;
}

const OptionSpec* CommandOptions::find(const std::string& name) const {
    for (const auto& spec : specs_) {
        if (spec.main) continue;
        if (std::find(spec.names.begin(), spec.names.end(), name) != spec.names.end()) return &spec;
    }
    return nullptr;
}

bool CommandOptions::wasGiven(const std::string& name) const {
    const OptionSpec* spec = find(name);
    return spec && spec->given;
}

namespace {

bool isOptionLike(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// Runs a converter, validator or splitter: whatever it raises is a refusal of the command line.
template <typename F>
void asParameterError(const std::string& name, F&& work) {
    // ParameterException is caught first so that its message passes through unchanged; the text of
    // other standard exceptions goes through EchoedInput.
    try {
        work();
    } catch (const ParameterException&) {
        throw;
    } catch (const std::exception& e) {
        throw ParameterException(EchoedInput::of(e.what()));
    } catch (...) {
        throw ParameterException("Invalid value for " + name);
    }
}

}  // namespace

// Targets are written one spec at a time in declaration order, so a refusal can leave earlier
// targets already changed.
void CommandOptions::parse(const std::vector<std::string>& args) {
    const bool attachedValues = separator_ == "=";
    // The name each option was written with, and the options whose value is missing at the end of the line.
    std::vector<std::string> writtenNames(specs_.size());
    std::string missingValueOf;
    // The arguments as CLI11 sees them: a variable-arity option takes the following arguments up to the next one
    // that starts with "-" (so also "-" itself), each passed on as one occurrence of the option.
    std::vector<std::string> rewritten;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // From the mark on, everything is copied untouched, so later words that look like options
        // are neither looked up nor expanded.
        if (arg == "--") {
            rewritten.insert(rewritten.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        rewritten.push_back(arg);
        if (!isOptionLike(arg)) continue;
        auto equals = arg.find('=');
        // Only the first "=" divides: "--name=a=b" gives the name "--name" and the value "a=b".
        // Without "=", substr takes the whole argument.
        std::string name = arg.substr(0, equals);
        const OptionSpec* spec = find(name);
        if (!spec) continue;
        if (equals != std::string::npos) {
            if (!attachedValues || name.compare(0, 2, "--") != 0)
                throw ParameterException("Unknown option: " + EchoedInput::of(arg));
            if (spec->flag) throw ParameterException("Option " + name + " takes no value");
            // The attached value goes on as an argument of its own: CLI11 would read an empty one as no value and
            // take the next argument instead.
            rewritten.back() = name;
            rewritten.push_back(arg.substr(equals + 1));
        }
        // writtenNames shares its indexes with specs_. A repeated option overwrites its entry, so
        // messages use the spelling of the last occurrence.
        for (std::size_t k = 0; k < specs_.size(); ++k) {
            if (&specs_[k] == spec) writtenNames[k] = name;
        }
        if (spec->variableArity) {
            bool attached = equals != std::string::npos;
            // Each value gets its own copy of the name, so the bare one is dropped: "--id a b"
            // becomes "--id a --id b". After "--id=a b" the pair for a is already in place and
            // stays.
            if (!attached) rewritten.pop_back();
            std::size_t next = i + 1;
            for (; next < args.size() && !(!args[next].empty() && args[next][0] == '-'); ++next) {
                rewritten.push_back(name);
                rewritten.push_back(args[next]);
            }
            if (!attached && next == i + 1) throw ParameterException("Expected a value after parameter " + name);
            // Leaves i on the last consumed argument, since the loop's ++i then moves to the next
            // unread one.
            i = next - 1;
            continue;
        }
        std::size_t needed = spec->flag ? 0 : static_cast<std::size_t>(spec->arity);
        // With arity 2, "--pair=a b" has one value attached, so one more is taken.
        if (equals != std::string::npos && needed > 0) --needed;
        // The last value would sit at index i + needed: with three arguments, i = 1 and arity 2,
        // that is 3, past the end. Only the first such option is kept, for the message if CLI11
        // reports a mismatch.
        if (missingValueOf.empty() && i + needed >= args.size() && needed > 0) missingValueOf = name;
        // The values of a fixed-arity option are taken as they stand, even when they look like options.
        for (; needed > 0 && i + 1 < args.size(); --needed) rewritten.push_back(args[++i]);
    }

    CLI::App app;
    // Called without a name, this removes CLI11's built-in help flag, so "--help" exists only if
    // the command declares it.
    app.set_help_flag();
    app.allow_extras(true);
    // Options begin with "-" only: an argument such as "/data/in" stays an argument on Windows too.
    app.allow_windows_style_options(false);
    std::vector<CLI::Option*> cliOptions(specs_.size(), nullptr);
    // CLI11 only collects the raw texts; conversion and validation are ours.
    std::vector<std::vector<std::string>> collected(specs_.size());
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        const OptionSpec& spec = specs_[i];
        CLI::Option* option = nullptr;
        if (spec.main) {
            // A name without dashes makes this CLI11 option positional. The count is left open
            // because the main parameter's arity is checked below.
            option = app.add_option("MAIN", collected[i])->expected(0, CLI::detail::expected_max_vector_size);
        } else if (spec.flag) {
            option =
                app.add_flag(base::text::join(spec.names, ","))->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        } else {
            option = app.add_option(base::text::join(spec.names, ","), collected[i]);
            option->expected(spec.variableArity ? 1 : std::max(spec.arity, 1));
            // An option bound to a vector would otherwise keep taking the arguments that follow,
            // including those meant for the main parameter.
            option->allow_extra_args(false);
            option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        }
        cliOptions[i] = option;
    }
    // CLI11's vector overload of parse reads from the back, so the arguments go in reversed.
    std::vector<std::string> reversed(rewritten.rbegin(), rewritten.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        if (!missingValueOf.empty()) throw ParameterException("Expected a value after parameter " + missingValueOf);
        throw ParameterException(EchoedInput::of(e.what()));
    } catch (const CLI::Error& e) {
        throw ParameterException(EchoedInput::of(e.what()));
    }

    bool afterMark = false;
    for (const auto& extra : app.remaining()) {
        // The first "--" is the mark and no argument. What follows it is reported as unexpected
        // even with a leading dash, and so is a second "--".
        if (extra == "--" && !afterMark) {
            afterMark = true;
            continue;
        }
        if (isOptionLike(extra) && !afterMark) throw ParameterException("Unknown option: " + EchoedInput::of(extra));
        throw ParameterException("Unexpected argument: " + EchoedInput::of(extra));
    }

    std::vector<std::string> missing;
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        OptionSpec& spec = specs_[i];
        CLI::Option* option = cliOptions[i];
        if (spec.main) {
            // Validators and converters of the positional arguments see the placeholder as their name.
            const std::string name = "<" + spec.placeholder + ">";
            std::vector<std::string> values = option->results();
            if (values.empty() && spec.required) {
                throw ParameterException("Main parameters are required (\"" + spec.description + "\")");
            }
            if (!values.empty() && spec.arity > 0 && values.size() != static_cast<std::size_t>(spec.arity)) {
                throw ParameterException("Expected " + std::to_string(spec.arity) + " main parameters but found " +
                                         std::to_string(values.size()));
            }
            if (values.empty()) continue;
            spec.given = true;
            for (const auto& value : values) {
                for (const auto& validator : spec.validators) {
                    asParameterError(name, [&] { validator->validate(name, value); });
                }
            }
            asParameterError(name, [&] { spec.assign(name, values); });
            continue;
        }
        const std::string name = writtenNames[i].empty() ? spec.name() : writtenNames[i];
        if (option->count() == 0) {
            // Missing options are gathered and reported together after the loop, so a bad value in
            // another option is reported first.
            if (spec.required) missing.push_back(spec.name());
            continue;
        }
        spec.given = true;
        if (spec.flag) {
            spec.assign(name, {});
            continue;
        }
        std::vector<std::string> values;
        for (const auto& raw : option->results()) {
            // With the default splitter, "a,b" followed by a second occurrence "c" gives the flat
            // list a, b, c, and validators see these pieces. Non-list options keep their commas.
            if (spec.list && spec.split) {
                std::vector<std::string> pieces;
                asParameterError(
                    name, [&] { pieces = spec.splitter ? spec.splitter->split(raw) : base::text::split(raw, ','); });
                values.insert(values.end(), pieces.begin(), pieces.end());
            } else {
                values.push_back(raw);
            }
        }
        // For a non-list option given twice, both values are validated but store converts only the
        // last: "--n 1 --n 2" leaves 2.
        for (const auto& value : values) {
            for (const auto& validator : spec.validators) {
                asParameterError(name, [&] { validator->validate(name, value); });
            }
        }
        asParameterError(name, [&] { spec.assign(name, values); });
    }
    if (missing.size() == 1) throw ParameterException("The following option is required: " + missing.front());
    if (!missing.empty()) {
        throw ParameterException("The following options are required: " + base::text::join(missing, ", "));
    }
}

}  // namespace ostrel::platform::cli
