#include "platform/cli/commands/catalog/permission/List.h"

#include <algorithm>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/auth/Action.h"
#include "platform/cli/commands/catalog/permission/PermissionCommandGroup.h"
#include "platform/cli/commands/project/ResourceCommandUtil.h"
#include "platform/cli/validators/PermissionEntityTypeValidator.h"

namespace ostrel::platform::cli::commands::catalog::permission {

using aaa::group::management::api::GrantsApi;

namespace model = aaa::group::management::model;

namespace {

// The object under the key; the JSON reader's not-found failure when it is missing or of another kind.
const boost::json::object& objectAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || !value->is_object()) throw std::out_of_range("JSONObject[\"" + std::string(key) + "\"] not found.");
    return value->as_object();
}

const boost::json::array& arrayAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || !value->is_array()) throw std::out_of_range("JSONObject[\"" + std::string(key) + "\"] not found.");
    return value->as_array();
}

const boost::json::object& asObject(const boost::json::value& value) {
    if (!value.is_object()) throw std::out_of_range("JSONArray element is not a JSONObject.");
    return value.as_object();
}

std::string stringAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || !value->is_string()) throw std::out_of_range("JSONObject[\"" + std::string(key) + "\"] not found.");
    return std::string(value->as_string());
}

// The text of the key; the empty text when missing.
std::string optText(const boost::json::object& object, std::string_view key) {
    return ConsoleFormatHelper::optString(object, key);
}

}  // namespace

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
    options.option("--limit", limit_)
        .description("Specifies the maximum number of entities returned in the result, the default value is 100");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    project::ResourceCommandUtil::validateResourceZri(catalogZri_, "catalog");
    const auto client = PermissionCommandGroup::buildGrantsApi(context);
    boost::json::array grants;
    for (const auto& grant : getCrossRealmGrants(client, catalogZri_, entityType_, limit_)) {
        boost::json::object written = JsonCommand::toJSON(grant);
        formatGrantsJsonWithSimplifiedAction(written);
        grants.push_back(std::move(written));
    }
    return boost::json::object{{"entityGrants", std::move(grants)}};
}

std::vector<model::EntityGrant> List::getCrossRealmGrants(const apiclient::RestClient& client,
                                                          const std::string& resource,
                                                          const std::optional<std::string>& entityType, int limit) {
    ListGrantsQueryParams query;
    query.includeCrossRealmGrants(true);
    if (entityType) {
        const std::string lower = base::text::toLower(*entityType);
        using Identity = aaa::project::management::model::ProjectMember::IdentityTypeEnum;
        const auto type = base::text::findEnum<Identity>(lower);
        if (!type) throw std::invalid_argument("Unexpected value '" + lower + "'");
        query.entityType(std::string(base::text::enumText(*type)));
    }
    std::vector<model::EntityGrant> collected;
    auto page = GrantsApi::listGrants.withQuery(client, resource, query);
    if (!page || !page->data) {
        if (limit < 0) throw std::invalid_argument("The limit must not be negative: " + std::to_string(limit));
        return collected;
    }
    collected = *page->data;
    while (static_cast<long long>(collected.size()) < limit && page && page->pageToken) {
        ListGrantsQueryParams next = query;
        next.pageToken(page->pageToken);
        page = GrantsApi::listGrants.withQuery(client, resource, next);
        if (page && page->data) collected.insert(collected.end(), page->data->begin(), page->data->end());
    }
    if (limit < 0) throw std::invalid_argument("The limit must not be negative: " + std::to_string(limit));
    if (collected.size() > static_cast<std::size_t>(limit)) collected.resize(static_cast<std::size_t>(limit));
    return collected;
}

std::string List::getSimplifiedAction(const std::string& word) {
    for (const auto action : base::text::enumValues<auth::Action>()) {
        if (auth::toString(action) == word) return PermissionCommandGroup::shortWord(action);
    }
    return word;
}

void List::formatGrantsJsonWithSimplifiedAction(boost::json::object& grant) {
    auto* permissions = grant.if_contains("permissions");
    if (!permissions || !permissions->is_array()) throw std::out_of_range("JSONObject[\"permissions\"] not found.");
    for (auto& entry : permissions->as_array()) {
        if (!entry.is_object()) throw std::out_of_range("JSONArray element is not a JSONObject.");
        auto& permission = entry.as_object();
        permission["action"] = getSimplifiedAction(optText(permission, "action"));
    }
}

std::string List::formatEntityGrantsVerboseOutput(const boost::json::object& result,
                                                  const ConsoleFormatHelper& format) {
    std::vector<const boost::json::object*> rows;
    std::vector<std::pair<std::string, std::vector<std::string>>> actionsByZri;
    const auto actionsOf = [&](const std::string& zri) -> std::vector<std::string>* {
        for (auto& entry : actionsByZri) {
            if (entry.first == zri) return &entry.second;
        }
        return nullptr;
    };
    for (const auto& value : arrayAt(result, "entityGrants")) {
        const auto& grant = asObject(value);
        const auto& entity = objectAt(grant, "entityId");
        rows.push_back(&entity);
        const std::string zri = stringAt(entity, "zri");
        for (const auto& permission : arrayAt(grant, "permissions")) {
            const std::string word = getSimplifiedAction(optText(asObject(permission), "action"));
            auto* list = actionsOf(zri);
            if (!list) list = &actionsByZri.emplace_back(zri, std::vector<std::string>{}).second;
            if (std::find(list->begin(), list->end(), word) == list->end()) list->push_back(word);
        }
    }
    const auto widthOf = [&](std::string_view key) {
        int longest = 0;
        for (const auto* row : rows) longest = std::max(longest, static_cast<int>(optText(*row, key).size()));
        return std::max(longest + COLUMN_MARGIN, MIN_COLUMN_WIDTH);
    };
    const int zriWidth = widthOf("zri");
    const int typeWidth = widthOf("type");
    const int realmWidth = widthOf("realmZri");
    std::string out = format.bold(ConsoleFormatHelper::padRight("entity ZRI", zriWidth)) +
                      format.bold(ConsoleFormatHelper::padRight("type", typeWidth)) +
                      format.bold(ConsoleFormatHelper::padRight("realm ZRI", realmWidth)) + format.bold("actions");
    for (const auto* row : rows) {
        const std::string zri = stringAt(*row, "zri");
        const auto* actions = actionsOf(zri);
        if (!actions) throw std::out_of_range("JSONObject[\"" + zri + "\"] not found.");
        out += base::LINE_SEPARATOR + format.formatZri(ConsoleFormatHelper::padRight(zri, zriWidth)) +
               ConsoleFormatHelper::padRight(stringAt(*row, "type"), typeWidth) +
               format.formatZri(ConsoleFormatHelper::padRight(optText(*row, "realmZri"), realmWidth)) +
               base::text::join(*actions, ", ");
    }
    return out;
}

std::string List::formatEntityGrantsQuietOutput(const boost::json::object& result) {
    std::vector<std::string> zris;
    for (const auto& value : arrayAt(result, "entityGrants")) {
        zris.push_back(stringAt(objectAt(asObject(value), "entityId"), "zri"));
    }
    return base::text::join(zris, base::LINE_SEPARATOR);
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return formatEntityGrantsVerboseOutput(result, format);
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    return formatEntityGrantsQuietOutput(result);
}

}  // namespace ostrel::platform::cli::commands::catalog::permission
