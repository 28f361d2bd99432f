#include <gtest/gtest.h>

#include <functional>

#include "base/text/EnumText.h"
#include "base/text/LowerCaseEnum.h"

namespace sample {

// Texts differ from the names.
enum class Mode { PERFORMANCE, FAST_WARM_UP, LOCAL_ONLINE };
BOOST_DESCRIBE_ENUM(Mode, PERFORMANCE, FAST_WARM_UP, LOCAL_ONLINE)
constexpr auto enumWireTexts(Mode) {
    return base::text::wireTexts<Mode>(
        "Mode",
        {{Mode::PERFORMANCE, "performance"}, {Mode::FAST_WARM_UP, "fast-warm-up"}, {Mode::LOCAL_ONLINE, "local"}});
}

// Only one text differs, and failure messages name no type.
enum class Kind { REALM, USER, PROVIDER };
BOOST_DESCRIBE_ENUM(Kind, REALM, USER, PROVIDER)
constexpr auto enumWireTexts(Kind) {
    return base::text::wireTexts<Kind>({{Kind::PROVIDER, "samlIdentityProvider"}});
}

// Names only.
enum class Method { GET, POST };
BOOST_DESCRIBE_ENUM(Method, GET, POST)

// Names that the Windows headers define as macros.
enum class Outcome { SUCCEEDED, FAILED, ERROR, DELETE };
BOOST_DESCRIBE_ENUM(Outcome, SUCCEEDED, FAILED, ERROR, DELETE)

// Nested in a class: described there, its texts a friend.
struct Layer {
    enum class Type { Versioned, Volatile };
    BOOST_DESCRIBE_NESTED_ENUM(Type, Versioned, Volatile)
    friend constexpr auto enumWireTexts(Type) {
        return base::text::wireTexts<Type>({{Type::Versioned, "versioned"}, {Type::Volatile, "volatile"}});
    }
};

// Part of Mode, its texts taken from Mode's by name; FAST_WARM_UP listed first to show the order is its own.
enum class Phase { FAST_WARM_UP, PERFORMANCE };
BOOST_DESCRIBE_ENUM(Phase, FAST_WARM_UP, PERFORMANCE)
constexpr auto enumWireTexts(Phase) {
    return base::text::wireTextsOf<Phase, Mode>("Phase");
}

// Part of Kind: the names of Kind that have no wire text stay names.
enum class Holder { USER, PROVIDER };
BOOST_DESCRIBE_ENUM(Holder, USER, PROVIDER)
constexpr auto enumWireTexts(Holder) {
    return base::text::wireTextsOf<Holder, Kind>();
}

// Every text the name in lower case.
enum class Step { JOB_TERMINATE, RUN, DELETE };
BOOST_DESCRIBE_ENUM(Step, JOB_TERMINATE, RUN, DELETE)
constexpr auto enumWireTexts(Step) {
    return base::text::wireTextsInLowerCase<Step>();
}

// Declared, described and given its lower-case texts in one line, names that the Windows headers define included.
QEV_LOWERCASE_ENUM(Verdict, ACCEPTED, JOB_TERMINATE, ERROR, DELETE)

// Every text given in order, spelling its name in other letter case.
struct Plan {
    enum class State { INREVIEW, FAST_WARM_UP, DELETE_ };
    BOOST_DESCRIBE_NESTED_ENUM(State, INREVIEW, FAST_WARM_UP, DELETE_)
    friend constexpr auto enumWireTexts(State) {
        return base::text::wireTextsInOrder<State>({"inReview", "fast-warm-up", "delete"});
    }
};

}  // namespace sample

namespace enum_text_test {
namespace {

using namespace base::text;
using sample::Kind;
using sample::Layer;
using sample::Method;
using sample::Mode;
using sample::Outcome;

TEST(EnumText, TextsAndNames) {
    EXPECT_EQ(enumText(Mode::FAST_WARM_UP), "fast-warm-up");
    EXPECT_EQ(enumName(Mode::FAST_WARM_UP), "FAST_WARM_UP");
    EXPECT_EQ(enumText(Kind::USER), "USER");
    EXPECT_EQ(enumText(Kind::PROVIDER), "samlIdentityProvider");
    EXPECT_EQ(enumText(Method::POST), "POST");
    EXPECT_EQ(enumText(Layer::Type::Volatile), "volatile");
    EXPECT_EQ(enumTexts<Mode>(), (std::vector<std::string_view>{"performance", "fast-warm-up", "local"}));
    constexpr auto values = enumValues<Kind>();
    static_assert(values.size() == 3 && values[2] == Kind::PROVIDER);
    static_assert(enumValues<Outcome>().size() == 4);
    EXPECT_EQ(enumTexts<Outcome>(), (std::vector<std::string_view>{"SUCCEEDED", "FAILED", "ERROR", "DELETE"}));
}

TEST(EnumText, LowerCaseEnumOfOneLine) {
    using sample::Verdict;
    static_assert(enumValues<Verdict>().size() == 4 && enumValues<Verdict>()[3] == Verdict::DELETE);
    EXPECT_EQ(enumTexts<Verdict>(), (std::vector<std::string_view>{"accepted", "job_terminate", "error", "delete"}));
    EXPECT_EQ(enumName(Verdict::ERROR), "ERROR");
    EXPECT_EQ(enumFromText<Verdict>("job_terminate"), Verdict::JOB_TERMINATE);
    EXPECT_EQ(findEnum<Verdict>("DELETE"), std::nullopt);
}

TEST(EnumText, TextsTakenFromAnotherEnumByName) {
    using sample::Holder;
    using sample::Phase;
    EXPECT_EQ(enumTexts<Phase>(), (std::vector<std::string_view>{"fast-warm-up", "performance"}));
    EXPECT_EQ(enumFromText<Phase>("performance"), Phase::PERFORMANCE);
    EXPECT_EQ(enumTexts<Holder>(), (std::vector<std::string_view>{"USER", "samlIdentityProvider"}));
    try {
        enumFromText<Phase>("local");
        FAIL() << "expected a failure";
    } catch (const EnumTextException& e) {
        EXPECT_STREQ(e.what(), "unknown value \"local\" of Phase; allowed values: fast-warm-up, performance");
    }
}

TEST(EnumText, TablesOfEveryEnumerator) {
    using sample::Plan;
    using sample::Step;
    EXPECT_EQ(enumTexts<Step>(), (std::vector<std::string_view>{"job_terminate", "run", "delete"}));
    EXPECT_EQ(findEnum<Step>("job_terminate"), Step::JOB_TERMINATE);
    EXPECT_EQ(findEnum<Step>("JOB_TERMINATE"), std::nullopt);
    EXPECT_EQ(enumTexts<Plan::State>(), (std::vector<std::string_view>{"inReview", "fast-warm-up", "delete"}));
    EXPECT_EQ(enumFromText<Plan::State>("delete"), Plan::State::DELETE_);
    static_assert(enum_detail::spellsName("deleteOnUndeploy", "DELETEONUNDEPLOY") &&
                  enum_detail::spellsName("on-demand", "ON_DEMAND"));
    static_assert(!enum_detail::spellsName("inReview", "IN_REVIEWED") && !enum_detail::spellsName("run", "RUNS") &&
                  !enum_detail::spellsName("", "A") && enum_detail::spellsName("", ""));
}

TEST(EnumText, LooksUpTextsExactlyOrIgnoringCase) {
    struct Case {
        std::string_view text;
        LetterCase letters;
        std::optional<Mode> found;
    };
    const Case cases[] = {
        {"fast-warm-up", LetterCase::Exact, Mode::FAST_WARM_UP},  {"Fast-Warm-Up", LetterCase::Exact, std::nullopt},
        {"Fast-Warm-Up", LetterCase::Ignore, Mode::FAST_WARM_UP}, {"FAST_WARM_UP", LetterCase::Ignore, std::nullopt},
        {"local", LetterCase::Exact, Mode::LOCAL_ONLINE},         {"", LetterCase::Ignore, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(findEnum<Mode>(c.text, c.letters), c.found) << c.text;
    EXPECT_EQ(findEnumByName<Mode>("FAST_WARM_UP"), Mode::FAST_WARM_UP);
    EXPECT_EQ(findEnumByName<Mode>("fast_warm_up"), std::nullopt);
    EXPECT_EQ(findEnumByName<Mode>("fast_warm_up", LetterCase::Ignore), Mode::FAST_WARM_UP);
    EXPECT_EQ(enumFromText<Kind>("samlIdentityProvider"), Kind::PROVIDER);
    EXPECT_EQ(enumFromText<Method>("get", LetterCase::Ignore), Method::GET);
}

TEST(EnumText, UnknownTextsAndValuesFailNamingTheAllowedTexts) {
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        {[] { enumFromText<Mode>("slow"); },
         R"(unknown value "slow" of Mode; allowed values: performance, fast-warm-up, local)"},
        {[] { enumFromText<Kind>("PROVIDER"); },
         R"(unknown value "PROVIDER"; allowed values: REALM, USER, samlIdentityProvider)"},
        {[] { enumText(static_cast<Mode>(7)); }, "value 7 of Mode has no wire text"},
        {[] { enumName(static_cast<Method>(-1)); }, "value -1 has no wire text"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const EnumTextException& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace enum_text_test
