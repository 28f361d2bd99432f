#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::project::resource {

// "project resource list <project ZRI> [--type t] [--relation r] [--limit n]": the resources in and referenced by
// the project, artifacts left out, one table row per way a resource is linked.
class List final : public JsonCommand {
public:
    static constexpr std::int32_t LIMIT = 500;

    explicit List(std::int32_t limit = LIMIT) : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}), limit_(limit) {}
    std::string getDescription() const override { return "Lists all resources in and referenced by the project"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource name of each resource, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // The resource table: columns as wide as their longest cell plus a margin of 5, the columns of the linked
    // options (active, allowed actions, external ID) with the margin twice.
    class ResourceTableFormatter {
    public:
        explicit ResourceTableFormatter(const boost::json::array& resources);
        std::string format(const ConsoleFormatHelper& format) const;

    private:
        std::string formatRecord(const boost::json::object& resource, const boost::json::object& option,
                                 const ConsoleFormatHelper& format) const;

        const boost::json::array& resourcesArray_;
        int maxLengthOfResource_;
        int maxLengthOfType_;
        int maxLengthOfRelation_;
        int maxLengthOfActive_;
        int maxLengthOfAllowedActions_;
        int maxLengthOfExternalId_;
    };

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string projectZri_;
    std::optional<std::string> type_;
    std::optional<std::string> relation_;
    std::int32_t limit_;
};

}  // namespace ostrel::platform::cli::commands::project::resource
