/*
 * Lists the grants on a catalog together with the entities that hold them. listRows() checks the
 * catalog ZRI, getCrossRealmGrants() collects pages up to the limit, and rowsOf() shortens the
 * action words and gathers them per entity before columns() renders the rows. Table and JSON
 * differ: the table shows the gathered actions of the entity, while JSON writes each grant with
 * its own permissions.
 */
#include "platform/cli/commands/catalog/permission/List.h"

#include <algorithm>
#include <stdexcept>

#include "base/json/JsonRecords.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/auth/Action.h"
#include "platform/cli/commands/LimitOption.h"
#include "platform/cli/commands/catalog/permission/PermissionCommandGroup.h"
#include "platform/cli/commands/project/ResourceCommandUtil.h"
#include "platform/cli/validators/PermissionEntityTypeValidator.h"

namespace ostrel::platform::cli::commands::catalog::permission {

using aaa::group::management::api::GrantsApi;

namespace model = aaa::group::management::model;

namespace {

// The field of the row's entity; the JSON reader's not-found failure when the entity or the field is missing.
const std::string& required(const GrantRow& row, const std::optional<std::string> model::EntityId::*field,
                            std::string_view name) {
    if (!row.grant.entityId) throw std::out_of_range("JSONObject[\"entityId\"] not found.");
    // `field` selects the member to read, while `name` serves just the error message, so callers
    // must pass a matching pair. The returned reference lives as long as the row.
    const auto& value = (*row.grant.entityId).*field;
    if (!value) throw std::out_of_range("JSONObject[\"" + std::string(name) + "\"] not found.");
    return *value;
}

}  // namespace

// Setting a parameter to no value removes an earlier one instead of sending it empty. Returning
// the object lets calls be chained.
ListGrantsQueryParams& ListGrantsQueryParams::put(const std::string& key, const std::optional<std::string>& value) {
    if (auto encoded = apiclient::encodeQueryValue(value)) {
        (*this)[key] = *encoded;
    } else {
        erase(key);
    }
    return *this;
}

void List::declareOptions(CommandOptions& options) {
    options.mainParameter(catalogZri_).arity(1).required().placeholder("catalog ZRI");
    options.option("--type", entityType_)
        .description("Specifies the type of entity to list")
        .validateWith<PermissionEntityTypeValidator>();
    // The 100 repeats DEFAULT_LIMIT, the constructor's default; change them together.
    declareLimit(options, limit_, "entities returned in the result", 100);
}

const Columns<GrantRow>& List::columns() const {
    // The entity ZRI and type go through required() and throw when missing, whereas a missing
    // realm ZRI gives an empty cell. The JSON form bypasses these cell callbacks, so it does not
    // fail on such a grant.
    static const Columns<GrantRow> columns =
        Columns<GrantRow>("entityGrants")
            .column("entity ZRI", "zri",
                    [](const GrantRow& row) { return required(row, &model::EntityId::zri, "zri"); })
            .fit(COLUMN_MARGIN, MIN_COLUMN_WIDTH)
            .style(zriStyle())
            .column("type", "type", [](const GrantRow& row) { return required(row, &model::EntityId::type, "type"); })
            .fit(COLUMN_MARGIN, MIN_COLUMN_WIDTH)
            .column(
                "realm ZRI", "realmZri",
                [](const GrantRow& row) { return row.grant.entityId ? row.grant.entityId->realmZri.value_or("") : ""; })
            .fit(COLUMN_MARGIN, MIN_COLUMN_WIDTH)
            .style(zriStyle())
            .column("actions", "actions", [](const GrantRow& row) { return base::text::join(row.actions, ", "); })
            .boldEachTitle()
            .rowJson([](const GrantRow& row) { return base::json::toJson(row.grant); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<GrantRow>& rows) {
    project::ResourceCommandUtil::validateResourceZri(catalogZri_, "catalog");
    const auto client = PermissionCommandGroup::buildGrantsApi(context);
    rows.addAll(rowsOf(getCrossRealmGrants(client, catalogZri_, entityType_, limit_)));
}

// Works in two passes because a later grant can add actions to an earlier row. Grants A [read], B
// [read], A [write, read] give three rows: both A rows show "read, write" and B shows "read". Rows
// are never merged.
std::vector<GrantRow> List::rowsOf(const std::vector<model::EntityGrant>& grants) {
    std::vector<GrantRow> rows;
    std::vector<std::pair<std::string, std::vector<std::string>>> actionsByZri;
    // Finds or creates the entity's list, searching linearly. A reference it returns can dangle
    // once another entity is added, so use it before the next call.
    const auto actionsOf = [&actionsByZri](const std::string& zri) -> std::vector<std::string>& {
        for (auto& entry : actionsByZri) {
            if (entry.first == zri) return entry.second;
        }
        return actionsByZri.emplace_back(zri, std::vector<std::string>{}).second;
    };
    for (const auto& grant : grants) {
        // The row is added before the entity check, so a grant without an entity ZRI still
        // appears, with no gathered actions.
        rows.push_back(GrantRow{withSimplifiedActions(grant), {}});
        if (!grant.entityId || !grant.entityId->zri) continue;
        auto& actions = actionsOf(*grant.entityId->zri);
        // Both dereferences rely on withSimplifiedActions(), which throws when permissions are
        // missing and sets an action on each permission.
        for (const auto& permission : *rows.back().grant.permissions) {
            const std::string& word = *permission.action;
            if (std::find(actions.begin(), actions.end(), word) == actions.end()) actions.push_back(word);
        }
    }
    for (auto& row : rows) {
        if (row.grant.entityId && row.grant.entityId->zri) row.actions = actionsOf(*row.grant.entityId->zri);
    }
    return rows;
}

std::vector<model::EntityGrant> List::getCrossRealmGrants(const apiclient::RestClient& client,
                                                          const std::string& resource,
                                                          const std::optional<std::string>& entityType, int limit) {
    ListGrantsQueryParams query;
    query.includeCrossRealmGrants(true);
    if (entityType) {
        // Lower-casing makes the type word case-insensitive; an unknown word throws before any
        // request is sent.
        const std::string lower = base::text::toLower(*entityType);
        using Identity = aaa::project::management::model::ProjectMember::IdentityTypeEnum;
        const auto type = base::text::findEnum<Identity>(lower);
        if (!type) throw std::invalid_argument("Unexpected value '" + lower + "'");
        query.entityType(std::string(base::text::enumText(*type)));
    }
    std::vector<model::EntityGrant> collected;
    // This request is sent whatever the limit, so a limit of 0 still costs one call and then
    // returns nothing.
    auto page = GrantsApi::listGrants.withQuery(client, resource, query);
    if (!page || !page->data) {
        if (limit < 0) throw std::invalid_argument("The limit must not be negative: " + std::to_string(limit));
        return collected;
    }
    collected = *page->data;
    // A page without grants ends the paging, so that a service repeating its page token cannot keep it going.
    while (static_cast<long long>(collected.size()) < limit && page && page->pageToken && page->data &&
           !page->data->empty()) {
        // Copying the base query keeps the realm and entity type filters on each page; just the
        // token changes. With a limit of 100 and pages of 40, the loop stops at 120 grants and the
        // excess is cut below.
        ListGrantsQueryParams next = query;
        next.pageToken(page->pageToken);
        page = GrantsApi::listGrants.withQuery(client, resource, next);
        if (page && page->data) collected.insert(collected.end(), page->data->begin(), page->data->end());
    }
    // Must come before the cast below, which would turn a negative limit into a huge unsigned
    // number and skip the cut.
    if (limit < 0) throw std::invalid_argument("The limit must not be negative: " + std::to_string(limit));
    // The size test matters because resize() on a shorter list would append default-constructed
    // grants up to the limit.
    if (collected.size() > static_cast<std::size_t>(limit)) collected.resize(static_cast<std::size_t>(limit));
    return collected;
}

std::string List::getSimplifiedAction(const std::string& word) {
    // Compares the word with the text of each known action, so a word the enum lacks passes
    // through instead of failing.
    for (const auto action : base::text::enumValues<auth::Action>()) {
        if (auth::toString(action) == word) return PermissionCommandGroup::shortWord(action);
    }
    return word;
}

// Takes the grant by value, so the caller's copy keeps its original action words.
model::EntityGrant List::withSimplifiedActions(model::EntityGrant grant) {
    if (!grant.permissions) throw std::out_of_range("JSONObject[\"permissions\"] not found.");
    for (auto& permission : *grant.permissions) permission.action = getSimplifiedAction(permission.action.value_or(""));
    return grant;
}

}  // namespace ostrel::platform::cli::commands::catalog::permission
