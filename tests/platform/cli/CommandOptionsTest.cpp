/*
 * Parses argument lists with CommandOptions and checks the variables that the options are bound
 * to. Most tests go through Target: declare() binds its options to the members of the object,
 * parse() writes into those members, and the test compares them afterwards. The bindings lead back
 * into the Target, so it has to outlive the parse. Refused arguments surface as ParameterException
 * from parse(), mistakes in a declaration as std::logic_error from the declaring call itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"

namespace {

using namespace ostrel::platform::cli;
using ::testing::HasSubstr;

enum class Colour { RED, DARK_BLUE };
// The description makes the enumerator names available to the parser: the refusal of "green" below
// lists them in this order, and "dark_blue" in lower case still selects DARK_BLUE.
BOOST_DESCRIBE_ENUM(Colour, RED, DARK_BLUE)

// Splits at "|".
class BarSplitter : public IParameterSplitter {
public:
    // The result has at least one piece, since the rest after the last bar is pushed even when it
    // is empty. For "p|q,r" the bar is at 1, so "p" is cut off, the search goes on from 2 and
    // "q,r" remains; the comma means nothing here.
    std::vector<std::string> split(const std::string& value) const override {
        std::vector<std::string> pieces;
        std::string::size_type start = 0, bar;
        while ((bar = value.find('|', start)) != std::string::npos) {
            pieces.push_back(value.substr(start, bar - start));
            start = bar + 1;
        }
        pieces.push_back(value.substr(start));
        return pieces;
    }
};

// Records every value it sees.
class RecordingValidator : public IParameterValidator {
public:
    explicit RecordingValidator(std::vector<std::string>& seen) : seen_(seen) {}
    // The method is const, yet it can append: the member is a reference, and the list it refers to
    // belongs to the Target, which must live as long as the validator is used.
    void validate(const std::string& name, const std::string& value) const override {
        seen_.push_back(name + ":" + value);
    }

private:
    std::vector<std::string>& seen_;
};

struct Upper : IStringConverter<std::string> {
    std::string convert(const std::string& value) const override {
        // A plain std::invalid_argument is thrown on purpose, not a ParameterException: the table
        // of refusals expects the parser to turn it into one that keeps this text.
        if (value == "bad") throw std::invalid_argument("cannot convert bad");
        std::string upper = value;
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char can hold for bytes above 127.
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
    }
};

struct Target {
    std::optional<std::string> name;
    std::int32_t count = 7;
    std::int64_t big = 0;
    bool enabled = false;
    bool force = false;
    Colour colour = Colour::RED;
    std::vector<std::string> list;
    std::vector<std::string> bars;
    std::vector<std::string> whole;
    std::set<std::string> words;
    std::vector<std::string> upper;
    std::vector<std::string> main;
    std::vector<std::string> seen;

    // With a main arity of 0 the tests pass no, one or two main values and all are accepted; with
    // 2 there must be exactly two. The returned object still writes into this Target, so declare()
    // may be called on a named Target and its result used as a temporary.
    CommandOptions declare(int mainArity = 0, bool separator = false) {
        CommandOptions options;
        if (separator) options.valueSeparator("=");
        options.option({"--name", "-n"}, name);
        options.option("--count", count).validateWith<NonNegativeNumberValidator>();
        options.option("--big", big);
        options.option("--enabled", enabled);
        options.flag("--force", force);
        options.option("--colour", colour);
        options.option("--list", list).validator(std::make_shared<RecordingValidator>(seen));
        options.option("--bars", bars).splitter(std::make_shared<BarSplitter>());
        options.option("--whole", whole).noSplit();
        options.option("--words", words).variableArity().noSplit();
        options.option("--upper", upper, std::make_shared<Upper>());
        // Shares the list with the validator of --list, so one vector shows the values of both in
        // the order they were validated.
        options.mainParameter(main).arity(mainArity).validator(std::make_shared<RecordingValidator>(seen));
        return options;
    }
};

TEST(CommandOptions, ValuesOfEveryKind) {
    Target t;
    CommandOptions options = t.declare();
    // The values probe the edges of each kind: "+12" carries a sign, -9000000000 does not fit 32
    // bits and starts with a dash although it is a value, and --list comes twice and accumulates.
    // --words collects "w", "v", "w" up to --upper, and the set keeps "w" once.
    options.parse({"-n",       "x",         "--count", "+12", "--big",  "-9000000000", "--enabled", "false", "--force",
                   "--colour", "dark_blue", "--list",  "a,b", "--list", "c",           "--bars",    "p|q,r", "--whole",
                   "s,t",      "--words",   "w",       "v",   "w",      "--upper",     "ab,cd",     "m1",    "/m2"});
    EXPECT_EQ(t.name, "x");
    EXPECT_EQ(t.count, 12);
    EXPECT_EQ(t.big, -9000000000LL);
    EXPECT_FALSE(t.enabled);
    EXPECT_TRUE(t.force);
    EXPECT_EQ(t.colour, Colour::DARK_BLUE);
    EXPECT_EQ(t.list, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(t.bars, (std::vector<std::string>{"p", "q,r"}));
    EXPECT_EQ(t.whole, (std::vector<std::string>{"s,t"}));
    EXPECT_EQ(t.words, (std::set<std::string>{"v", "w"}));
    EXPECT_EQ(t.upper, (std::vector<std::string>{"AB", "CD"}));
    // A main value beginning with "/" is no option, on Windows too.
    EXPECT_EQ(t.main, (std::vector<std::string>{"m1", "/m2"}));
    // Validators see every value after splitting, and every main value.
    EXPECT_EQ(t.seen,
              (std::vector<std::string>{"--list:a", "--list:b", "--list:c", "<arguments>:m1", "<arguments>:/m2"}));
    // Only "-n" was on the line, but the question is about the option and not its spelling, so
    // both names answer true. An object without declarations answers false instead of failing.
    EXPECT_TRUE(options.wasGiven("--name"));
    EXPECT_TRUE(options.wasGiven("-n"));
    EXPECT_FALSE(CommandOptions().wasGiven("--name"));
}

TEST(CommandOptions, DefaultsStayWhenOptionsAreAbsentAndLastSingleValueWins) {
    Target t;
    // A repeated single value overwrites the earlier one, so 2 replaces 1, whereas a repeated
    // --list adds to its vector.
    t.declare().parse({"--count", "1", "--count", "2"});
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.name, std::nullopt);
    EXPECT_EQ(t.colour, Colour::RED);
    EXPECT_TRUE(t.main.empty());
}

TEST(CommandOptions, VariableArityStopsAtTheNextArgumentStartingWithDash) {
    struct Case {
        std::vector<std::string> args;
        std::set<std::string> words;
        std::vector<std::string> main;
    };
    // A lone "-" ends the words and is itself a main value. "--" ends them too but is dropped, and
    // "-b" after it is a main value rather than an unknown option. A second --words adds to the
    // first.
    for (const auto& c : std::vector<Case>{
             {{"--words", "a", "b", "--force", "rest"}, {"a", "b"}, {"rest"}},
             {{"--words", "a", "-", "rest"}, {"a"}, {"-", "rest"}},
             {{"--words", "a", "--", "-b"}, {"a"}, {"-b"}},
             {{"--words", "a", "--words", "b", "a"}, {"a", "b"}, {}},
         }) {
        Target t;
        t.declare().parse(c.args);
        EXPECT_EQ(t.words, c.words);
        EXPECT_EQ(t.main, c.main);
    }
    Target none;
    // "-5" starts with a dash, so --words ends before its first value, and having none is refused.
    EXPECT_THROW(none.declare().parse({"--words", "-5"}), ParameterException);
    // The value of a fixed-arity option is taken as it stands.
    Target value;
    // The first "--words" is consumed as the value of --name; only the second one opens the option
    // and collects "w".
    value.declare().parse({"--name", "--words", "--words", "w"});
    EXPECT_EQ(value.name, "--words");
    EXPECT_EQ(value.words, (std::set<std::string>{"w"}));
}

TEST(CommandOptions, AttachedValuesNeedTheDeclaredSeparator) {
    Target plain;
    EXPECT_THROW(plain.declare().parse({"--name=x"}), ParameterException);
    Target attached;
    // The argument is cut at the first separator only, so "--name=x=y" gives "x=y".
    attached.declare(0, true).parse({"--name=x=y", "--count=3"});
    EXPECT_EQ(attached.name, "x=y");
    EXPECT_EQ(attached.count, 3);
    Target flag;
    // A flag takes no value, so even "true" attached to it is refused.
    EXPECT_THROW(flag.declare(0, true).parse({"--force=true"}), ParameterException);
}

TEST(CommandOptions, AnEmptyAttachedValueIsAnEmptyValueAndNeverTakesTheNextArgument) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> name;
        std::set<std::string> words;
        std::vector<std::string> main;
        bool force;
    };
    // An attached empty value counts as given: --name holds "" instead of staying unset, and "m1"
    // or --force after it keeps its own meaning. In the fourth case the empty text is the first
    // word, and the variable arity then goes on to collect "a" until --force.
    for (const auto& c : std::vector<Case>{
             {{"--name=", "--force"}, "", {}, {}, true},
             {{"--name=", "m1"}, "", {}, {"m1"}, false},
             {{"--words=", "--name=x"}, "x", {""}, {}, false},
             {{"--words=", "a", "--force"}, std::nullopt, {"", "a"}, {}, true},
             {{"m1", "--name="}, "", {}, {"m1"}, false},
         }) {
        Target t;
        t.declare(0, true).parse(c.args);
        EXPECT_EQ(t.name, c.name) << c.args.front();
        EXPECT_EQ(t.words, c.words) << c.args.front();
        EXPECT_EQ(t.main, c.main) << c.args.front();
        EXPECT_EQ(t.force, c.force) << c.args.front();
    }
    // An empty number is no number.
    Target number;
    // The 5 is a valid count, so the refusal also shows that it was not fetched to replace the
    // empty value.
    EXPECT_THROW(number.declare(0, true).parse({"--count=", "5"}), ParameterException);
}

TEST(CommandOptions, RefusalsAreParameterExceptions) {
    struct Case {
        std::vector<std::string> args;
        int mainArity;
        std::string message;
    };
    // The wording depends on the type and the error: 2147483648 is one above the 32-bit maximum
    // and gets the range text, "x" for the 32-bit --count cannot be parsed, and "1.5" for the
    // 64-bit --big is no integer. A missing value is reported under the spelling that was typed,
    // "-n" and not "--name".
    for (const auto& c : std::vector<Case>{
             {{"--count", "x"}, 0, "Cannot parse --count parameter"},
             {{"--count", "2147483648"},
              0,
              "Parameter --count should be an integer between -2147483648 and 2147483647 (found 2147483648)"},
             {{"--big", "99999999999999999999"}, 0, "should be an integer between"},
             {{"--big", "1.5"}, 0, "Parameter --big should be an integer (found 1.5)"},
             {{"--big", ""}, 0, "Parameter --big should be an integer (found )"},
             {{"--count", "-3"}, 0, "Parameter --count should be positive (found -3)"},
             {{"--enabled", "1"}, 0, "Parameter --enabled should be true or false (found 1)"},
             {{"--colour", "green"}, 0, "Invalid value for --colour parameter. Allowed values:[RED, DARK_BLUE]"},
             {{"--upper", "bad"}, 0, "cannot convert bad"},
             {{"--name"}, 0, "Expected a value after parameter --name"},
             {{"-n"}, 0, "Expected a value after parameter -n"},
             {{"--unknown"}, 0, "Unknown option: --unknown"},
             {{"-x"}, 0, "Unknown option: -x"},
             {{"a"}, 2, "Expected 2 main parameters but found 1"},
             {{"a", "b", "c"}, 2, "Expected 2 main parameters but found 3"},
         }) {
        Target t;
        try {
            t.declare(c.mainArity).parse(c.args);
            // Reached only when parse() accepts the arguments; the failure does not end the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ParameterException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST(CommandOptions, RequiredOptionsAndMainParameter) {
    std::string text;
    std::vector<std::string> main;
    CommandOptions options;
    options.option("--text", text).required();
    options.mainParameter(main).description("the files").required();
    try {
        // "f" satisfies the required main parameter, which leaves --text as the one thing missing.
        options.parse({"f"});
        ADD_FAILURE();
    } catch (const ParameterException& e) {
        EXPECT_STREQ(e.what(), "The following option is required: --text");
    }
    // A new object is declared for the opposite case, so that nothing given to the first one
    // counts here.
    CommandOptions second;
    second.option("--text", text).required();
    second.mainParameter(main).description("the files").required();
    try {
        second.parse({"--text", "t"});
        ADD_FAILURE();
    } catch (const ParameterException& e) {
        EXPECT_STREQ(e.what(), "Main parameters are required (\"the files\")");
    }
}

TEST(CommandOptions, WithoutMainParameterPositionalArgumentsAreRefused) {
    bool force = false;
    CommandOptions options;
    options.flag("--force", force);
    // With no main parameter declared, "stray" has nowhere to go and is refused instead of
    // ignored.
    EXPECT_THROW(options.parse({"stray"}), ParameterException);
}

TEST(CommandOptions, DeclarationMistakesAreProgrammingErrors) {
    std::string a;
    CommandOptions options;
    options.option("--a", a);
    // Three declarations that fail at once, before any parsing: a name already taken, a name
    // without a dash, and a single dash followed by more than one letter.
    EXPECT_THROW(options.option("--a", a), std::logic_error);
    EXPECT_THROW(options.option("a", a), std::logic_error);
    EXPECT_THROW(options.option("-ab", a), std::logic_error);
}

}  // namespace
