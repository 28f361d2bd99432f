// The schema group's children and the build-tool options that the schema project commands share.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/schema/CommonMVNWParams.h"
#include "platform/cli/commands/schema/SchemaCommandGroup.h"
#include "platform/cli/commands/schema/SchemaProperties.h"
#include "support/CommandHarness.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::commands::schema;
using ::testing::ElementsAre;

// A schema project command that prints how the build tool's output would be shown and the options it would get.
template <class Base>
class Probe final : public Base {
public:
    std::string getDescription() const override { return "probe"; }
    std::string executeVerbose(ExecutionContext& context) override {
        const char* names[] = {"DEFAULT", "INHERIT_MVN_OUTPUT", "OMIT_ALL"};
        return std::string(names[static_cast<int>(this->resolveOutputType(context))]) + " [" + this->mvnOptions() +
               "] " + this->getScope().value_or("-");
    }
    std::string formatVerboseAsQuiet(const std::string& text) override { return text; }
};

void probes(CommandRegistry& registry) {
    registry.add("probe", [] { return std::make_unique<Probe<CommonMVNWParams>>(); });
    registry.add("scoped", [] { return std::make_unique<Probe<CommonMVNWParamsScoped>>(); });
}

TEST(SchemaGroupTest, ChildrenAndPropertyNames) {
    SchemaCommandGroup group;
    std::vector<std::string> names;
    for (const auto& [name, command] : group.createChildCommands()) names.push_back(name);
    EXPECT_THAT(names, ElementsAre("delete", "generate", "get", "list", "package", "permission", "put", "show"));
    EXPECT_EQ(toString(SchemaProperties::SCHEMA_VALIDATION_RESULTS), "schemaValidationResults");
    EXPECT_EQ(toString(SchemaProperties::ARTIFACT_ID), "artifactId");
}

TEST(SchemaGroupTest, BuildToolOutputFollowsTheOutputFormat) {
    const qev::test::CommandHarness harness(probes);
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> output;  // QEV_OUTPUT
        std::string out;
    } cases[] = {
        {{"probe"}, std::nullopt, "DEFAULT [] -\n"},
        {{"probe", "--mvn-output"}, std::nullopt, "INHERIT_MVN_OUTPUT [] -\n"},
        {{"probe", "--mvn-output", "--quiet"}, std::nullopt, "OMIT_ALL [] -\n"},
        {{"probe", "--mvn-output"}, "quiet", "OMIT_ALL [] -\n"},
        {{"probe"}, "json", "DEFAULT [] -\n"},
        {{"probe", "--mvn-options=-X -q"}, std::nullopt, "DEFAULT [-X -q] -\n"},
        {{"scoped", "--scope", "zri:ostrel:authorization::r:project/p"}, std::nullopt,
         "DEFAULT [] zri:ostrel:authorization::r:project/p\n"},
    };
    for (const auto& c : cases) {
        const auto result = harness.run(c.args, {{"QEV_OUTPUT", c.output}});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << c.args.back();
    }
    EXPECT_EQ(harness.run({"probe", "--scope", "s"}).exitCode, 1);
}

}  // namespace
