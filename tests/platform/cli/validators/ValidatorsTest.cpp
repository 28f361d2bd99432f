/*
 * Pins what the general-purpose validators accept and the exact words with which they refuse. Most
 * tests fill a table of cases; check passes each row through refusal, which turns a
 * ParameterException into its text, and compares that with the expected message. Helpers that are
 * not called through the common validator interface, such as the resource kind check, the parsing
 * functions and the check across several parameters, are called directly, with small lambdas to
 * catch their exceptions where needed. File system cases work on a temporary directory, and the
 * expected resource name error is taken from the parser itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "base/LineSeparator.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/AllParametersValidator.h"
#include "platform/cli/validators/BooleanValidator.h"
#include "platform/cli/validators/EnableDisableValidator.h"
#include "platform/cli/validators/KeyValueMapValidator.h"
#include "platform/cli/validators/LongOrKeyWordOffValidator.h"
#include "platform/cli/validators/NonNegativeFloatNumberValidator.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/OneLineKeyValueMapValidator.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"
#include "platform/cli/validators/PathIsExistsValidator.h"
#include "platform/cli/validators/PathToDirectoryValidator.h"
#include "platform/cli/validators/PathToFileOrUrlValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "platform/cli/validators/PermissionEntityTypeValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/cli/validators/ResourceLinkAvailabilityParamValidator.h"
#include "platform/cli/validators/UrlValidator.h"
#include "platform/cli/validators/ValidationUtils.h"
#include "platform/cli/validators/ZriResourceValidator.h"
#include "platform/cli/validators/ZriValidator.h"
#include "support/TempDir.h"

namespace validators_test {

using namespace ostrel::platform::cli;
using ostrel::zri::PrincipalEnum;
using ostrel::zri::ZRI;

namespace {

// Used where a validator breaks its message with the library's separator. The --state message has
// a literal "\n" instead, so the expected texts must keep the two apart.
const std::string LS = base::LINE_SEPARATOR;

// One value given to one validator: the message of its ParameterException, or "" when it accepts the value.
struct Case {
    std::shared_ptr<const IParameterValidator> validator;
    std::string name;
    std::string value;
    std::string message;
};

// Exceptions other than ParameterException are not caught, so they fail the test and are not
// mistaken for a refusal.
std::string refusal(const IParameterValidator& validator, const std::string& name, const std::string& value) {
    try {
        validator.validate(name, value);
    } catch (const ParameterException& e) {
        return e.what();
    }
    return "";
}

// A mismatch does not stop the loop. The brackets around the value make empty text and stray
// spaces visible in the failure output.
void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(*c.validator, c.name, c.value), c.message) << c.name << " [" << c.value << "]";
    }
}

// Needs a default constructor. The result is typed as the interface, so rows with different
// validator classes can share a table.
template <typename V>
std::shared_ptr<const IParameterValidator> make() {
    return std::make_shared<const V>();
}

// These checks look at the shape of the text and not at its meaning. A required value is not
// trimmed, so a single space counts as present. A value is taken for a misplaced option only if it
// starts with two dashes: "-x" and "a--b" pass, "--" does not.
TEST(ValidatorsTest, GenericTextChecks) {
    auto required = make<RequiredFieldValidator>();
    auto notOption = make<ParameterValueNotSupportedValidator>();
    auto keyValue = make<KeyValueMapValidator>();
    auto oneLine = make<OneLineKeyValueMapValidator>();
    // In one-line metadata, pairs are parted by spaces, by a real line break, or by a backslash
    // followed by the letter n, which is what "\\n" stands for in the source. Quotes keep a space
    // inside a value. Reading stops at the first piece that is no pair and the message quotes the
    // rest: from "a=b c =d e= f" the pair a=b is used up and "c =d e= f" is reported. The --config
    // check is looser, as even "=" passes.
    check({
        {required, "--catalog", "x", ""},
        {required, "--catalog", " ", ""},
        {required, "--catalog", "", "--catalog parameter cannot be empty"},
        {notOption, "--layer", "-x", ""},
        {notOption, "--layer", "a--b", ""},
        {notOption, "--layer", "--catalog", "Unsupported parameter value '--catalog' for the parameter '--layer'"},
        {notOption, "--layer", "--", "Unsupported parameter value '--' for the parameter '--layer'"},
        {keyValue, "--config", "a=b", ""},
        {keyValue, "--config", "a=", ""},
        {keyValue, "--config", "=", ""},
        {keyValue, "--config", "ab", "ab is not a valid key=value pair"},
        {oneLine, "--metadata", "a=b c=d", ""},
        {oneLine, "--metadata", "a=b\\nc='x y'", ""},
        {oneLine, "--metadata", "a=b=c", ""},
        {oneLine, "--metadata", "   ", "\"   \" is not valid key value data"},
        {oneLine, "--metadata", "", "\"\" is not valid key value data"},
        {oneLine, "--metadata", "a=b c =d e= f", "\"c =d e= f\" is not valid key value data"},
        {oneLine, "--metadata", "a=b\nnovalue", "\"novalue\" is not valid key value data"},
    });
}

// Contrasts validators that explain why a number failed with those that have one message for every
// cause.
TEST(ValidatorsTest, NumbersAndKeywords) {
    auto nonNegative = make<NonNegativeNumberValidator>();
    auto nonNegativeFloat = make<NonNegativeFloatNumberValidator>();
    auto longOrOff = make<LongOrKeyWordOffValidator>();
    auto boolean = make<BooleanValidator>();
    auto enableDisable = make<EnableDisableValidator>();
    // The same text serves overflow, fractions, stray spaces and misspelled keywords, because the
    // value might have been meant as either form.
    const std::string offMessage = "Could not parse --limit. Please provide valid long or \"off\".";
    // --retry tells a negative number from text that cannot be parsed, and twenty digits count as
    // the latter. --cost makes no such difference, and it refuses "NaN" and the suffix in "1.5f".
    // For --limit, spaces are ignored around the keyword but not around a number: " OFF " passes
    // and " 42" fails. Negative limits are allowed. Boolean and enable/disable keywords ignore
    // case.
    check({
        {nonNegative, "--retry", "0", ""},
        {nonNegative, "--retry", "12", ""},
        {nonNegative, "--retry", "-1", "Parameter --retry should be positive (found -1)"},
        {nonNegative, "--retry", "x", "Cannot parse --retry parameter. For input string: \"x\""},
        {nonNegative, "--retry", "99999999999999999999",
         "Cannot parse --retry parameter. For input string: \"99999999999999999999\""},
        {nonNegativeFloat, "--cost", "0", ""},
        {nonNegativeFloat, "--cost", "1.5", ""},
        {nonNegativeFloat, "--cost", ".5", ""},
        {nonNegativeFloat, "--cost", "2e3", ""},
        {nonNegativeFloat, "--cost", "-0.1", "--cost parameter value should be non-negative"},
        {nonNegativeFloat, "--cost", "abc", "--cost parameter value should be non-negative"},
        {nonNegativeFloat, "--cost", "NaN", "--cost parameter value should be non-negative"},
        {nonNegativeFloat, "--cost", "1.5f", "--cost parameter value should be non-negative"},
        {nonNegativeFloat, "--cost", "", "--cost parameter value should be non-negative"},
        {longOrOff, "--limit", "off", ""},
        {longOrOff, "--limit", " OFF ", ""},
        {longOrOff, "--limit", "-42", ""},
        {longOrOff, "--limit", "9223372036854775807", ""},
        {longOrOff, "--limit", "9223372036854775808", offMessage},
        {longOrOff, "--limit", " 42", offMessage},
        {longOrOff, "--limit", "4.2", offMessage},
        {longOrOff, "--limit", "of", offMessage},
        {boolean, "--flag", "true", ""},
        {boolean, "--flag", "FaLsE", ""},
        {boolean, "--flag", "", "--flag parameter cannot be empty"},
        {boolean, "--flag", "yes", "Unsupported boolean type: yes" + LS + "Supported values are: [true, false]"},
        {enableDisable, "--state", "Enable", ""},
        {enableDisable, "--state", "DISABLE", ""},
        {enableDisable, "--state", "on", "Unsupported value on for --state\nSupported values are [enable, disable]"},
    });
}

// Uses one real file, one real directory and a name that is never created, so each path validator
// sees all the situations it must tell apart.
TEST(ValidatorsTest, PathsAndUrls) {
    qev::test::TempDir dir;
    std::string file = dir.write("data.txt", "x").string();
    std::string folder = dir.path().string();
    std::string missing = (dir.path() / "missing.txt").string();
    // Resolved against the working directory of the test run, so no file of this name may exist
    // there.
    std::string relative = "no-such-file-here.txt";
    // The refusal shows the absolute path even when the user typed a relative one, so the expected
    // text is resolved in the same way.
    std::string relativeAbsolute = std::filesystem::absolute(relative).string();
    auto toFile = make<PathToFileValidator>();
    auto toDirectory = make<PathToDirectoryValidator>();
    auto exists = make<PathIsExistsValidator>();
    auto url = make<UrlValidator>();
    auto fileOrUrl = make<PathToFileOrUrlValidator>();
    const std::string neither = " is neither a valid file nor URL. Please specify the correct URL or path to the file";
    check({
        {toFile, "--file", "-", ""},
        {toFile, "--file", file, ""},
        {toFile, "--file", missing, "File " + missing + " does not exist" + LS + "Please specify the correct path"},
        {toFile, "--file", relative,
         "File " + relativeAbsolute + " does not exist" + LS + "Please specify the correct path"},
        {toFile, "--file", folder, folder + " is a directory. A file was expected"},
        {toDirectory, "--dir", folder, ""},
        {toDirectory, "--dir", file,
         "Given path: " + file + " is invalid" + LS + "Please specify the correct path to the directory"},
        {toDirectory, "--dir", missing,
         "Given path: " + missing + " is invalid" + LS + "Please specify the correct path to the directory"},
        {exists, "--path", file, ""},
        {exists, "--path", folder, ""},
        {exists, "--path", missing, "Path " + missing + " does not exist" + LS + "Please specify the correct path"},
        {url, "--url", "-", ""},
        {url, "--url", "https://example.com/docs?x=1", ""},
        {url, "--url", "HTTP://host:8080", ""},
        {url, "--url", "ftp://host/file", ""},
        {url, "--url", "file:///tmp/x.md", ""},
        {url, "--url", "docs/readme.md", "docs/readme.md is malformed URL. Please specify the correct URL"},
        {url, "--url", "mailto:someone", "mailto:someone is malformed URL. Please specify the correct URL"},
        {url, "--url", "http://", "http:// is malformed URL. Please specify the correct URL"},
        {url, "--url", "http://a b", "http://a b is malformed URL. Please specify the correct URL"},
        {url, "--url", "", " is malformed URL. Please specify the correct URL"},
        {fileOrUrl, "--doc", "-", ""},
        {fileOrUrl, "--doc", file, ""},
        {fileOrUrl, "--doc", "https://example.com/a.md", ""},
        {fileOrUrl, "--doc", missing, "Value " + missing + neither},
        {fileOrUrl, "--doc", folder, "Value " + folder + neither},
    });
    EXPECT_TRUE(UrlValidator::isUrl("https://example.com"));
    // The dash is accepted by validate but is not a URL. Code that calls isUrl directly must
    // therefore deal with "-" itself.
    EXPECT_FALSE(UrlValidator::isUrl("-"));
}

// Resource names are refused with the parser's own words, so the test first asks the parser for
// its message and then expects the validators to pass it on, alone or at the end of a longer text.
TEST(ValidatorsTest, ResourceNamesAndEntityTypes) {
    auto zriValidator = make<ZriValidator>();
    auto link = make<ResourceLinkAvailabilityParamValidator>();
    auto entity = make<PermissionEntityTypeValidator>();
    std::string parserMessage;
    // If the parser accepted "project-1", the message would stay empty, and the --catalog row
    // would then expect acceptance. The last check of this test rules that out.
    try {
        ZRI::fromString("project-1");
    } catch (const std::invalid_argument& e) {
        parserMessage = e.what();
    }
    // Has to be built after the parser call above, since it ends with the captured message.
    const std::string linkMessage = "Unsupported value for required parameter \"--available-to\", " + LS +
                                    "The value can either be \"all-projects\" or a valid project ZRI to which "
                                    "resource is made available for linking, but the value provided was "
                                    "\"project-1\". Exception encountered: " +
                                    parserMessage;
    const std::string entityMessage = LS + "Supported values are: [user, app, group]";
    // The link validator looks at the option name as well. Under --available-to the value must be
    // "all-projects" in any case or a resource name, but under --actions any non-empty text
    // passes. Entity types ignore case but are not trimmed, so the message for " user" has two
    // spaces: one from the sentence and one from the value.
    check({
        {zriValidator, "--catalog", "zri:ostrel:data::org:c", ""},
        {zriValidator, "--catalog", "project-1", parserMessage},
        {link, "--available-to", "ALL-projects", ""},
        {link, "--available-to", "zri:ostrel:authorization::org:project/p", ""},
        {link, "--available-to", "", "--available-to parameter cannot be empty"},
        {link, "--available-to", "project-1", linkMessage},
        {link, "--actions", "anything", ""},
        {link, "--actions", "", "--actions parameter cannot be empty"},
        {entity, "--entity-type", "user", ""},
        {entity, "--entity-type", "APP", ""},
        {entity, "--entity-type", "Group", ""},
        {entity, "--entity-type", "", "--entity-type parameter cannot be empty"},
        {entity, "--entity-type", "role", "Unsupported entity type: role" + entityMessage},
        {entity, "--entity-type", " user", "Unsupported entity type:  user" + entityMessage},
    });
    // rfind with position 0 can match only at the start, so this is a prefix test. It also fails
    // on an empty message, which guards the expectations built from it.
    EXPECT_EQ(parserMessage.rfind("requirement failed: ", 0), 0u);
}

// The check has two forms. Given a set of kinds it throws when the resource is none of them; given
// a single kind it answers with a bool and does not throw.
TEST(ValidatorsTest, ZriResourceKinds) {
    ZRI user = ZRI::fromString("zri:p:account::r:user/u-1");
    ZRI realm = ZRI::fromString("zri:p:account::r:realm/r");
    ZRI catalog = ZRI::fromString("zri:p:data::r:catalog-1");
    ZRI upper = ZRI::fromString("zri:p:account::r:User/u-1");
    // Acceptance shows simply in the absence of an exception: one thrown here would end the test
    // as a failure.
    ZriResourceValidator::validateZriResource(user, {PrincipalEnum::USER, PrincipalEnum::APP});
    // The set type is written out because a braced list with one enumerator would also fit the
    // single-kind form. That form returns a bool, which would be dropped here without testing
    // anything.
    ZriResourceValidator::validateZriResource(realm, std::set<PrincipalEnum>{PrincipalEnum::REALM});
    // The user resource was accepted above and is refused here, so the outcome depends on the
    // kinds asked for and not on the resource alone.
    for (const ZRI& refused : {catalog, upper, user}) {
        try {
            ZriResourceValidator::validateZriResource(refused, {PrincipalEnum::REALM, PrincipalEnum::ROLE});
            // Reached only if the call returns normally; without it a missing exception would go
            // unnoticed.
            ADD_FAILURE() << refused.toString();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Unexpected ZRI entity type for requested resource : " + refused.toString());
        }
    }
    // A resource that is not a principal, such as the catalog, gives false in this form and not an
    // error.
    EXPECT_TRUE(ZriResourceValidator::validateZriResource(user, PrincipalEnum::USER));
    EXPECT_FALSE(ZriResourceValidator::validateZriResource(user, PrincipalEnum::APP));
    EXPECT_FALSE(ZriResourceValidator::validateZriResource(catalog, PrincipalEnum::USER));
}

// These functions take the start of the error message from the caller and return the parsed value,
// so both the results and the texts are checked.
TEST(ValidatorsTest, ValidationUtils) {
    auto message = [](const std::function<void()>& action) -> std::string {
        try {
            action();
        } catch (const ParameterException& e) {
            return e.what();
        }
        return "";
    };
    // Only the lower-case words are parsed, which is stricter than BooleanValidator, where "FaLsE"
    // passes. The given message is used whole, with nothing added to it.
    EXPECT_TRUE(ValidationUtils::parseBoolean("true", "m"));
    EXPECT_FALSE(ValidationUtils::parseBoolean("false", "m"));
    EXPECT_EQ(message([] { ValidationUtils::parseBoolean("TRUE", "Bad boolean"); }), "Bad boolean");
    // The lowest 32-bit value. The range ends at 2147483647, so 2147483648 is refused below and is
    // not wrapped round to a negative number.
    EXPECT_EQ(ValidationUtils::parseInteger("-2147483648", "m"), -2147483648);
    // One leading plus sign is allowed, but a second sign is not, as "+-1" shows for parseLong.
    EXPECT_EQ(ValidationUtils::parseInteger("+7", "m"), 7);
    EXPECT_EQ(message([] { ValidationUtils::parseInteger("2147483648", "Bad int: "); }),
              "Bad int: For input string: \"2147483648\"");
    EXPECT_EQ(message([] { ValidationUtils::parseInteger("1.5", "Bad int: "); }), "Bad int: For input string: \"1.5\"");
    // Empty text is a parse error and not zero; the quotes in the message then have nothing
    // between them.
    EXPECT_EQ(message([] { ValidationUtils::parseInteger("", "Bad int: "); }), "Bad int: For input string: \"\"");
    EXPECT_EQ(ValidationUtils::parseLong("9223372036854775807", "m"), 9223372036854775807);
    EXPECT_EQ(message([] { ValidationUtils::parseLong("9223372036854775808", "Bad long: "); }),
              "Bad long: For input string: \"9223372036854775808\"");
    EXPECT_EQ(message([] { ValidationUtils::parseLong("+-1", "Bad long: "); }), "Bad long: For input string: \"+-1\"");
}

// Tests rules that span several parameters. What matters is how many are present, and a missing
// optional, an empty string and an empty list all count as absent.
TEST(ValidatorsTest, AllParameters) {
    auto message = [](const std::function<void()>& action) -> std::string {
        try {
            action();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    };
    const std::optional<std::string> none;
    const std::vector<std::string> empty, some{"x"};
    // Builds a fresh validator for each check, with parameters in the fixed order in which the
    // messages list them. The third is a list, so that form of withParameter is covered as well.
    auto three = [&](std::optional<std::string> a, std::optional<std::string> b, const std::vector<std::string>& c) {
        AllParametersValidator v;
        v.withParameter("--a", a).withParameter("--b", b).withParameter("--c", c);
        return v;
    };
    EXPECT_EQ(message([&] { three("1", none, empty).validateOnlyOnePresent(); }), "");
    EXPECT_EQ(message([&] { three(none, none, some).validateOnlyOnePresent(); }), "");
    // The second parameter is an empty string and does not count, so just one is present and the
    // check passes.
    EXPECT_EQ(message([&] { three("1", "", empty).validateOnlyOnePresent(); }), "");
    EXPECT_EQ(message([&] { three("1", "2", empty).validateOnlyOnePresent(); }),
              "Only one of --a, --b, --c is allowed");
    // None present and more than one present have different messages. The optional argument is put
    // in front of the text as it stands, so it must bring its own colon and space.
    EXPECT_EQ(message([&] { three("", none, empty).validateOnlyOnePresent("Group: "); }),
              "Group: One of --a, --b, --c must be provided");
    EXPECT_EQ(message([&] { three(none, none, empty).validateAtLeastOnePresent(); }),
              "At least one of --a, --b, --c must be provided");
    // All three are present: this rule has no upper limit, and the prefix has no effect when
    // nothing is refused.
    EXPECT_EQ(message([&] { three("1", "2", some).validateAtLeastOnePresent("P "); }), "");
    // Fails although its one parameter is present, because choosing among parameters needs at
    // least two of them.
    EXPECT_EQ(message([&] { AllParametersValidator().withParameter("--a", "1").validateOnlyOnePresent(); }),
              "Too few parameters to check");
    // A null C string counts as absent, and an optional number counts as present when it holds a
    // value, so exactly one remains. The cast gives the null pointer the type const char*, which
    // selects the matching overload.
    EXPECT_EQ(message([&] {
                  AllParametersValidator()
                      .withParameter("--a", static_cast<const char*>(nullptr))
                      .withParameter("--n", std::optional<int>(3))
                      .validateOnlyOnePresent();
              }),
              "");
    EXPECT_THROW(three("1", "2", some).validateOnlyOnePresent(), ParameterException);
}

}  // namespace

}  // namespace validators_test
