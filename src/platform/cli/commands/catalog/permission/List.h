#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/group/management/api/GrantsApi.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::catalog::permission {

// The query of a listing of the grants on a resource: keys and values percent-encoded as they are set.
class ListGrantsQueryParams : public std::map<std::string, std::string> {
public:
    ListGrantsQueryParams& entityType(const std::optional<std::string>& value) { return put("entityType", value); }
    ListGrantsQueryParams& includeCrossRealmGrants(bool value) {
        return put("includeCrossRealmGrants", std::string(value ? "true" : "false"));
    }
    ListGrantsQueryParams& pageToken(const std::optional<std::string>& value) { return put("pageToken", value); }

private:
    ListGrantsQueryParams& put(const std::string& key, const std::optional<std::string>& value);
};

// "catalog permission list <catalog ZRI>": the users, apps and groups (of every realm) that hold grants on a
// catalog, with their actions; at most --limit of them.
class List final : public JsonCommand {
public:
    static constexpr int DEFAULT_LIMIT = 100;
    static constexpr int COLUMN_MARGIN = 5;
    static constexpr int MIN_COLUMN_WIDTH = 15;

    explicit List(int limit = DEFAULT_LIMIT) : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}), limit_(limit) {}

    std::string getDescription() const override {
        return "Lists grants across all organizations on users, apps or groups for catalogs";
    }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // The grants of the first pages, asked for until `limit` are collected or no page token follows; at most
    // `limit` of them, in the order received. A negative limit fails (std::invalid_argument) after the first page.
    static std::vector<aaa::group::management::model::EntityGrant> getCrossRealmGrants(
        const apiclient::RestClient& client, const std::string& resource, const std::optional<std::string>& entityType,
        int limit);
    // Every permission's "action" replaced by its short word.
    static void formatGrantsJsonWithSimplifiedAction(boost::json::object& grant);
    // The value of an action with "Resource" removed ("readResource" gives "read"); any other word unchanged.
    static std::string getSimplifiedAction(const std::string& word);
    static std::string formatEntityGrantsVerboseOutput(const boost::json::object& result,
                                                       const ConsoleFormatHelper& format);
    static std::string formatEntityGrantsQuietOutput(const boost::json::object& result);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string catalogZri_;
    std::optional<std::string> entityType_;
    int limit_;
};

}  // namespace ostrel::platform::cli::commands::catalog::permission
