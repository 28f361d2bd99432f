/*
 * Lists the users and apps that hold a role, given either by its resource name or by its plain
 * name. A plain name is first resolved to the resource names of the roles that carry it, then the
 * entities of each role are read page by page. The entity type filter is applied locally, and the
 * rows are handed over together once every role has been read.
 */
#include "platform/cli/commands/role/assignment/entity/List.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/apiclient/PageSpliterator.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/role/RoleSupport.h"

namespace ostrel::platform::cli::commands::role::assignment::entity {

using aaa::project::management::api::RolesApi;
using aaa::project::management::model::Role;
using aaa::project::management::model::RoleEntityPageWToken;
using aaa::project::management::model::RolePageWToken;

namespace {

// A missing key and a value that is not a string both give empty text, so callers need no checks
// of their own.
std::string textAt(const boost::json::object& object, const char* key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

// The distinct resource names of the roles of that name, in the order first seen.
std::vector<std::string> rolesNamed(const apiclient::RestClient& client, const std::string& roleName) {
    auto roles = apiclient::PageSpliterator<RolePageWToken>::from([&](const std::map<std::string, std::string>& token) {
                     auto query = token;
                     query["count"] = std::to_string(DEFAULT_LIMIT);
                     // The role name is free text and is encoded before it goes into the query,
                     // unlike the page size, which is digits only.
                     query["roleName"] = *apiclient::encodeQueryValue(roleName);
                     return RolesApi::getRoles.withQuery(client, query);
                 }).flatMapItems<Role>([](const RolePageWToken& page) { return page.data; });
    std::vector<std::string> zris;
    for (const auto& role : roles.toList()) {
        // Roles without a resource name are skipped, since their entities could not be requested.
        // A name seen twice is kept once, so A, B, A gives A, B and the entities of A are read
        // only once.
        if (role.zri && std::find(zris.begin(), zris.end(), *role.zri) == zris.end()) zris.push_back(*role.zri);
    }
    return zris;
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(roleNameOrZri_)
        .arity(1)
        .required()
        .placeholder("role ZRI/role name")
        .description("<role ZRI/role name>");
    // Without this option entityType_ stays empty and listRows keeps entities of both types.
    options.option("--entity-type", entityType_)
        .description("Filters the returned list of entities assigned with a role by their type. <user|app>");
}

const Columns<List::RoleEntity>& List::columns() const {
    static const Columns<RoleEntity> columns =
        Columns<RoleEntity>("entities")
            .column("entity ZRI", "entityZri", &RoleEntity::entityZri)
            .fit(10)
            .style(zriStyle())
            .column("name", "name", [](const RoleEntity& entity) { return getEntityName(entity); })
            .boldEachTitle()
            .whenEmpty([](const ListingFrame&) { return std::vector<std::string>{}; })
            .rowJson([](const RoleEntity& entity) { return base::json::toJson(entity); });
    return columns;
}

std::string List::getEntityName(const RoleEntity& entity) {
    // The info is free-form JSON, so it is checked to be an object before any key is read.
    if (!entity.info || !entity.info->is_object()) return "";
    const auto& info = entity.info->as_object();
    // Only users have their name in two parts; an entity of another type, or without one, is read
    // from "name".
    if (entity.entityType == RoleEntity::EntityTypeEnum::USER) {
        return textAt(info, "firstname") + " " + textAt(info, "lastname");
    }
    return textAt(info, "name");
}

void List::listRows(ExecutionContext& context, RowWriter<RoleEntity>& rows) {
    // Printed before the first request, because the user would otherwise see nothing while the
    // pages are collected.
    context.console().printWarning(WAITING_WARNING);
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, RolesApi>(context);
    const std::string& given = roleNameOrZri_.at(0);
    std::vector<std::string> roles;
    bool isName = false;
    // A trial parse decides how the text is read: whatever the parser refuses with
    // invalid_argument is taken as a role name. Other exceptions pass through.
    try {
        zri::ZRI::fromString(given);
    } catch (const std::invalid_argument&) {
        isName = true;
    }
    if (isName) {
        // A name that matches no role leaves the list empty, so the command ends with no rows and
        // no error.
        roles = rolesNamed(client, given);
    } else {
        // A valid resource name of another kind, such as a user's, is refused here and not looked
        // up as a role name.
        parseOfKind(given, {zri::PrincipalEnum::ROLE});
        roles.push_back(given);
    }
    std::vector<RoleEntity> entities;
    for (const auto& role : roles) {
        auto pages = apiclient::PageSpliterator<RoleEntityPageWToken>::from(
                         [&](const std::map<std::string, std::string>& token) {
                             auto query = token;
                             query["count"] = std::to_string(DEFAULT_LIMIT);
                             return RolesApi::getRoleEntities.withQuery(client, role, query);
                         })
                         .flatMapItems<RoleEntity>([](const RoleEntityPageWToken& page) { return page.data; });
        for (auto& entity : pages.toList()) {
            // The type is not part of the request, so every page is read in full even when the
            // filter keeps few entities.
            if (entityType_ && entity.entityType != entityType_) continue;
            entities.push_back(std::move(entity));
        }
    }
    rows.addAll(entities);
}

}  // namespace ostrel::platform::cli::commands::role::assignment::entity
