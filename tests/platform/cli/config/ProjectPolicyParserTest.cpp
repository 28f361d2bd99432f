// The project policy file reader.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "base/LineSeparator.h"
#include "platform/cli/config/CatalogParser.h"
#include "platform/cli/config/ProjectPolicyParser.h"
#include "platform/cli/exception/ParameterException.h"
#include "support/TempDir.h"

namespace project_policy_parser_test {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::config;

namespace {

using Body = ProjectPolicyParser::ProjectPolicyRequestBody;
using Permission = ProjectPolicyParser::ProjectPolicyRequestBodyPermissions;
using Strings = std::vector<std::string>;

// The expected type is a parameter because the reader fails with different types. Classes derived
// from Failure match too, while any other standard exception is returned with a marker that makes
// the comparison fail.
template <class Failure>
std::string failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other failure: ") + e.what();
    }
    return "no failure";
}

}  // namespace

// A Body lists id, name, description and permissions. Absent and null permissions both become an
// empty list, while the other fields stay unset. Numbers are taken as text for description and
// resourceType (5 gives "5", 1 gives "1"), an empty permission object is kept as an entry, and
// repeated actions are not merged.
TEST(ProjectPolicyParserTest, ReadsThePolicy) {
    qev::test::TempDir dir;
    const std::pair<std::string, Body> cases[] = {
        {"{}", Body{std::nullopt, std::nullopt, std::nullopt, std::vector<Permission>{}}},
        {R"({"id": null, "name": "n", "description": 5, "permissions": null, "other": [1]})",
         Body{std::nullopt, "n", "5", std::vector<Permission>{}}},
        {R"({"id": "p", "permissions": [{"resourceType": "catalog"}, {},
            {"resource": "zri:ostrel:data::org:c", "resourceType": 1, "allowedActions": ["read", "read"]}]})",
         Body{"p", std::nullopt, std::nullopt,
              std::vector<Permission>{{std::nullopt, "catalog", Strings{}},
                                      {std::nullopt, std::nullopt, Strings{}},
                                      {"zri:ostrel:data::org:c", "1", Strings{"read", "read"}}}}},
    };
    for (const auto& [content, expected] : cases) {
        const auto path = dir.write("policy.json", content).string();
        EXPECT_EQ(ProjectPolicyParser::getProjectPolicyFromConfig(path), expected) << content;
    }

    std::istringstream input(R"({"name": "from stdin"})");
    // The path "-" makes the reader take standard input, so std::cin is pointed at the prepared
    // text for one call.
    auto* saved = std::cin.rdbuf(input.rdbuf());
    const auto body = ProjectPolicyParser::getProjectPolicyFromConfig(std::string("-"));
    // The old buffer has to be back before input goes out of scope, or std::cin would be left with
    // a pointer to a destroyed buffer.
    std::cin.rdbuf(saved);
    EXPECT_EQ(body.name, "from stdin");
}

// Failures come in three forms: a missing argument is a ParameterException, a missing file has its
// own plain message, and bad content is reported behind a line naming the file.
TEST(ProjectPolicyParserTest, Refusals) {
    qev::test::TempDir dir;
    EXPECT_EQ(failure<ParameterException>([] { ProjectPolicyParser::getProjectPolicyFromConfig(std::nullopt); }),
              "Config file path is mandatory");
    const auto missing = (dir.path() / "none.json").string();
    EXPECT_EQ(failure<std::runtime_error>([&] { ProjectPolicyParser::getProjectPolicyFromConfig(missing); }),
              "File " + missing + " does not exist");

    // The second part is the detail that follows the path and the line separator. Unlike
    // description, id does not accept a number, and a key given twice is refused instead of the
    // last one winning.
    const std::pair<std::string, std::string> wrapped[] = {
        {R"({"id": 5})", R"(JSON key "id" holds a number, not a text)"},
        {R"({"permissions": {}})", R"(JSON key "permissions" holds an object, not an array)"},
        {R"({"permissions": [{"resource": true}]})", R"(JSON key "resource" holds a boolean, not a text)"},
        {R"({"permissions": [{"allowedActions": [1]}]})",
         R"(Element 0 of "allowedActions" holds a number, not a text)"},
        {R"({"id": "a", "id": "b"})", R"(Duplicate JSON key "id")"},
        {R"("policy")", "The definition is a text, not a JSON object"},
    };
    for (const auto& [content, message] : wrapped) {
        const auto path = dir.write("policy.json", content).string();
        EXPECT_EQ(failure<std::runtime_error>([&] { ProjectPolicyParser::getProjectPolicyFromConfig(path); }),
                  "Couldn't parse the project policy configuration " + path + base::LINE_SEPARATOR + message)
            << content;
    }
    // An element of permissions that is not an object is the exception to the wrapping: it
    // surfaces as TypeMismatchException, and its message has neither the path nor the leading
    // line.
    const auto notObject = dir.write("policy.json", R"({"permissions": ["read"]})").string();
    EXPECT_EQ(failure<TypeMismatchException>([&] { ProjectPolicyParser::getProjectPolicyFromConfig(notObject); }),
              R"(An element of "permissions" holds a text, not an object)");
}

}  // namespace project_policy_parser_test
