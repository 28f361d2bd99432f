#include "platform/cli/commands/project/admin/List.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/project/admin/AdminProject.h"

namespace ostrel::platform::cli::commands::project::admin {

using aaa::project::management::api::RolesApi;

namespace {

const boost::json::object EMPTY;

const boost::json::object& objectAt(const boost::json::object& object, const char* key) {
    const auto* value = object.if_contains(key);
    return value && value->is_object() ? value->as_object() : EMPTY;
}

std::optional<std::string> textAt(const boost::json::object& object, const char* key) {
    const auto* value = object.if_contains(key);
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(value->as_string());
}

const boost::json::array& adminsOf(const boost::json::object& result) {
    static const boost::json::array none;
    const auto* admins = result.if_contains("admins");
    return admins && admins->is_array() ? admins->as_array() : none;
}

// The key of the administrator's resource name in its info, by its type; none for another type.
std::optional<const char*> zriKeyOf(const std::string& type) {
    if (type == "app") return "clientZri";
    if (type == "user") return "userZri";
    return std::nullopt;
}

std::string typeOf(const boost::json::object& admin) {
    const auto type = textAt(admin, "entityType");
    if (!type) throw std::runtime_error("An administrator entry names no entity type");
    return *type;
}

// The resource name of an app or user entry; empty for another type.
std::string zriOf(const boost::json::object& admin) {
    const auto key = zriKeyOf(typeOf(admin));
    if (!key) return "";
    const auto zri = textAt(objectAt(admin, "info"), *key);
    if (!zri) throw std::runtime_error("An administrator entry names no " + std::string(*key));
    return *zri;
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(params_).arity(1).required().placeholder("project ZRI").description("<project ZRI>");
    options.option("--type", type_).description("The type of project administrator. <user|app>");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto roles = apiclient::restClient<apiclient::ProjectsClientFactory, RolesApi>(context);
    const auto role = AdminProject::findProjectAdminRole(roles, params_.at(0));
    boost::json::array admins;
    if (const auto page = RolesApi::getRoleEntities(roles, *role.zri, std::nullopt, std::nullopt); page && page->data) {
        for (const auto& entity : *page->data) {
            if (type_ && entity.entityType != type_) continue;
            admins.emplace_back(toJSON(entity));
        }
    }
    return {{"admins", std::move(admins)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    using H = ConsoleFormatHelper;
    std::string text = format.bold(H::padRight("type", 15)) + format.bold(H::padRight("ZRI", 79)) +
                       format.bold(H::padRight("ID", 43)) + format.bold("name");
    for (const auto& value : adminsOf(result)) {
        const auto& admin = value.as_object();
        const auto& info = objectAt(admin, "info");
        const std::string type = typeOf(admin);
        text += base::LINE_SEPARATOR + H::padRight(type + " ", 15);
        text += zriKeyOf(type) ? format.formatZri(H::padRight(zriOf(admin), 79)) : std::string(79, ' ');
        if (const auto clientId = textAt(info, "clientId")) {
            text += H::padRight(*clientId, 43) + textAt(info, "name").value_or("");
        } else if (const auto userId = textAt(info, "userId")) {
            text += H::padRight(*userId, 43) + textAt(info, "firstname").value_or("") + " " +
                    textAt(info, "lastname").value_or("");
        } else {
            throw std::runtime_error("An administrator entry names no clientId or userId");
        }
    }
    return text;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string text;
    bool first = true;
    for (const auto& admin : adminsOf(result)) {
        if (!first) text += base::LINE_SEPARATOR;
        first = false;
        text += zriOf(admin.as_object());
    }
    return text;
}

}  // namespace ostrel::platform::cli::commands::project::admin
