#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/group/management/api/GrantsApi.h"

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

// One row of a listing of grants: the grant with its actions in their short words, and the short words of the
// actions of every grant of the same entity, each once, in order.
struct GrantRow {
    aaa::group::management::model::EntityGrant grant;
    std::vector<std::string> actions;
};

// "catalog permission list <catalog ZRI>": the users, apps and groups (of every realm) that hold grants on a
// catalog, with their actions; at most --limit of them. A grant without its entity's ZRI (or, in the table, its type)
// fails the text forms.
class List final : public CsvCommand<GrantRow> {
public:
    static constexpr int DEFAULT_LIMIT = 100;
    static constexpr int COLUMN_MARGIN = 5;
    static constexpr int MIN_COLUMN_WIDTH = 15;

    explicit List(int limit = DEFAULT_LIMIT) : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}), limit_(limit) {}

    std::string getDescription() const override {
        return "Lists grants across all organizations on users, apps or groups for catalogs";
    }
    const Columns<GrantRow>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<GrantRow>& rows) override;

    // The grants of the first pages, asked for until `limit` are collected or no page token follows; at most
    // `limit` of them, in the order received. A negative limit fails (std::invalid_argument) after the first page.
    static std::vector<aaa::group::management::model::EntityGrant> getCrossRealmGrants(
        const apiclient::RestClient& client, const std::string& resource, const std::optional<std::string>& entityType,
        int limit);
    // The grant with every permission's action replaced by its short word (an absent one by the empty text); a grant
    // without permissions fails.
    static aaa::group::management::model::EntityGrant withSimplifiedActions(
        aaa::group::management::model::EntityGrant grant);
    // The value of an action with "Resource" removed ("readResource" gives "read"); any other word unchanged.
    static std::string getSimplifiedAction(const std::string& word);
    // The rows of the grants, in order.
    static std::vector<GrantRow> rowsOf(const std::vector<aaa::group::management::model::EntityGrant>& grants);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string catalogZri_;
    std::optional<std::string> entityType_;
    int limit_;
};

}  // namespace ostrel::platform::cli::commands::catalog::permission
