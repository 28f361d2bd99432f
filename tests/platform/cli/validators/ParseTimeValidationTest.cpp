// Validators and converters named on options refuse values while the command line is parsed (exit code 1).

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/cli/Command.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/converters/DateTimeToMillisConverter.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/ZriValidator.h"
#include "support/CommandHarness.h"

namespace {

using namespace ostrel::platform::cli;

// Has one option for each way of attaching a check, so that a run through the harness tests the
// wiring between parser and validator, not just the validator.
class ProbeCommand : public TextCommand {
public:
    ProbeCommand() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "probe"; }
    void declareOptions(CommandOptions& options) override {
        // The first two options check the text before it is used; --since has a converter, which
        // refuses bad text while turning it into a number.
        options.option("--catalog", catalog_).validateWith<ZriValidator>();
        options.option("--retry", retry_).validateWith<NonNegativeNumberValidator>();
        options.option("--since", since_, std::make_shared<DateTimeToMillisConverter>());
    }
    // Reached only after parsing succeeds, so "ok" in the output shows that no option was refused.
    std::string executeVerbose(ExecutionContext&) override { return "ok"; }

private:
    // Optional, because most rows give just one of the options.
    std::optional<std::string> catalog_;
    std::optional<int> retry_;
    std::optional<std::int64_t> since_;
};

struct RunResult {
    int exitCode;
    std::string output;
};

RunResult runProbe(std::vector<std::string> args) {
    // The registry gets a factory, so the command is created on request.
    qev::test::CommandHarness harness(
        [](CommandRegistry& registry) { registry.add("probe", [] { return std::make_unique<ProbeCommand>(); }); });
    // The command name must come before its options.
    args.insert(args.begin(), "probe");
    auto run = harness.run(args);
    // Both streams are joined, so a row need not know where its message is printed.
    return {run.exitCode, run.out + run.err};
}

TEST(ParseTimeValidationTest, RefusalsEndTheRunWithExitCodeOne) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // "-1" follows --retry as a separate argument and must still be read as its value.
    const Case cases[] = {
        {{"--catalog", "zri:local:data:::c", "--retry", "2", "--since", "2024-01"}, 0, "ok"},
        {{"--catalog", "not-a-name"}, 1, "requirement failed: a resource name must begin with \"zri:\""},
        {{"--retry", "-1"}, 1, "Parameter --retry should be positive (found -1)"},
        {{"--since", "yesterday"}, 1, "cannot parse date value"},
    };
    for (const auto& c : cases) {
        RunResult result = runProbe(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        // Searches for a fragment, since the output may hold more than the message.
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

}  // namespace
