#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/Command.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/model/LinkableResourceRecords.h"
#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::resource::link::availability {

// "resource link availability": the link availabilities of a resource, each for one project or for every project of
// the realm ("all-projects").
class AvailabilityCommandGroup final : public TableGroup {
public:
    AvailabilityCommandGroup();
};

// The JSON keys of a link availability.
enum class ResourceLinkAvailabilityProperties { RESOURCE, PROJECT_ZRI, REALM_ZRI, ALLOWED_ACTIONS };
BOOST_DESCRIBE_ENUM(ResourceLinkAvailabilityProperties, RESOURCE, PROJECT_ZRI, REALM_ZRI, ALLOWED_ACTIONS)
constexpr auto enumWireTexts(ResourceLinkAvailabilityProperties) {
    return base::text::wireTextsInOrder<ResourceLinkAvailabilityProperties>(
        {"resource", "projectZri", "realmZri", "allowedActions"});
}
std::string_view valueOf(ResourceLinkAvailabilityProperties property);

// What the commands of one resource and one target share: the resource name (the main parameter) and
// --available-to.
class AvailabilityTarget {
public:
    void declareResource(CommandOptions& options);
    void declareAvailableTo(CommandOptions& options, std::string description);
    const std::string& resource() const { return params.at(0); }
    bool toAllProjects() const;

    std::vector<std::string> params;
    std::string availableTo;
};

// The commands that make a resource available: both print the same texts.
class AvailabilityChange : public JsonCommand {
public:
    AvailabilityChange() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The bold title and the allowed actions of the result, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    AvailabilityTarget target_;
    std::vector<std::string> listOfAllowedActions_;
    bool styled_ = false;
};

// "resource link availability create <resource ZRI> --available-to <project ZRI>|all-projects [--actions ...]".
class Create final : public AvailabilityChange {
public:
    std::string getDescription() const override {
        return "Makes a resource available to link to a project or all projects in the organization";
    }
    boost::json::object executeJson(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

// "resource link availability update <resource ZRI> --available-to ... --actions ...": not for schemas or artifacts.
class Update final : public AvailabilityChange {
public:
    std::string getDescription() const override {
        return "Updates the actions on the resource that is made available to link to a project or all projects in "
               "the organization";
    }
    boost::json::object executeJson(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

// "resource link availability show <resource ZRI> --available-to ...".
class Show final : public JsonCommand {
public:
    Show() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override {
        return "Shows the availability of the resource to link to a project or all projects in the organization";
    }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    AvailabilityTarget target_;
    bool styled_ = false;
};

// "resource link availability delete <resource ZRI> --available-to ...".
class Delete final : public TextCommand {
public:
    Delete() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override {
        return "Makes a resource unavailable to link to a project or all projects in the organization";
    }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    AvailabilityTarget target_;
};

// "resource link availability list <resource ZRI> [--limit n]": at most n (10 unless given) link availabilities.
class List final : public ReadFirstCsvCommand<aaa::project::management::model::DetailedLinkableResource> {
public:
    using Linkable = aaa::project::management::model::DetailedLinkableResource;

    static constexpr std::int32_t DEFAULT_LIMIT = 10;

    explicit List(std::int32_t limit = DEFAULT_LIMIT)
        : ReadFirstCsvCommand({.scope = ScopeFeature::OPTION, .json = true}), limit_(limit) {}
    std::string getDescription() const override {
        return "Lists the availability of the resource to link to a project or all projects in the organization";
    }
    // Reads the rows: the widths of the columns follow them.
    Listing readListing(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::int32_t limit_;
};

}  // namespace ostrel::platform::cli::commands::resource::link::availability
