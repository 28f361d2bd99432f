/*
 * Fetches the signed-in app's permissions and prints them grouped by resource. executeJson asks
 * the service, applies the optional ZRI filter and returns a JSON object; formatJson and
 * formatJsonAsQuiet work from that object alone. Both pass it through prepareForFormat, so table
 * and quiet output agree on which permissions count and in which order resources appear.
 */
#include "platform/cli/commands/permission/PermissionList.h"

#include <algorithm>

#include "base/LineSeparator.h"
#include "base/console/Padding.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/app/authorization/management/api/AuthorizationManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/permission/JsonFields.h"
#include "platform/cli/util/SafeMath.h"

namespace ostrel::platform::cli::commands::permission {

using aaa::app::authorization::management::api::AuthorizationManagementApi;
using aaa::model::AuthorizationResponse;
using aaa::model::PermissionsResponse;

namespace {

int lengthOf(const std::string& text) {
    // Capped before the cast, so that a huge length cannot turn into a negative width.
    return static_cast<int>(std::min<std::size_t>(base::console::displayLength(text), INT32_MAX));
}

// The widest cell of the actions: their lengths plus one per action; the default size when there are none.
int actionsWidth(const std::map<std::string, std::vector<std::string>>& actions) {
    // The default size is also the lower bound. "read" and "write" need 2 + 4 + 5 = 11, one per
    // action covering the commas, which is below 40, so the column becomes 40 + 5 = 45 wide.
    int widest = PermissionList::DEFAULT_ROW_SIZE;
    for (const auto& [resource, list] : actions) {
        int width = static_cast<int>(list.size());
        for (const auto& action : list) width = SafeMath::addExact(width, lengthOf(action));
        widest = std::max(widest, width);
    }
    return SafeMath::addExact(widest, PermissionList::PAD);
}

std::string joined(const std::map<std::string, std::vector<std::string>>& actions, const std::string& resource) {
    const auto found = actions.find(resource);
    // A resource without actions of this effect gets an empty cell, as when it has denied actions
    // but no allowed ones.
    return found == actions.end() ? std::string() : base::text::join(found->second, ",");
}

const boost::json::array& permissionsOf(const boost::json::object& result) {
    // Static because a reference is returned; a missing or non-array "permissions" thus reads as
    // an empty list.
    static const boost::json::array none;
    const auto* permissions = result.if_contains("permissions");
    return permissions && permissions->is_array() ? permissions->as_array() : none;
}

}  // namespace

void PermissionList::declareOptions(CommandOptions& options) {
    options.mainParameter(zriFilter_).arity(1).placeholder("ZRI filter").description("[ZRI filter]");
}

std::string PermissionList::getExtendedHelp() const {
    return ConsoleFormatHelper(true).formatNoteMessage(
        "An app can receive access to resources also through a membership in a group or a realm-wide policy");
}

boost::json::object PermissionList::executeJson(ExecutionContext& context) {
    const auto client =
        apiclient::restClient<apiclient::AppAuthorizationManagementClientFactory, AuthorizationManagementApi>(context);
    AuthorizationResponse answer =
        AuthorizationManagementApi::introspectApplicationAuthorization(client, true).value_or(AuthorizationResponse{});
    if (!zriFilter_.empty()) {
        std::vector<PermissionsResponse> kept;
        for (const auto& permission : answer.permissions.value_or(std::vector<PermissionsResponse>{})) {
            // A case-sensitive substring match on the resource. Permissions without a resource are
            // dropped while a filter is set.
            if (permission.resource && permission.resource->find(zriFilter_) != std::string::npos) {
                kept.push_back(permission);
            }
        }
        // Rebuilt from the app and the kept permissions; the other two members are not carried
        // over. When nothing matches, the permissions are an empty list rather than absent.
        answer = AuthorizationResponse{answer.app, std::move(kept), std::nullopt, std::nullopt};
    }
    // The record writes its required fields as null when absent; the command's object leaves absent values out.
    return json_fields::withoutNulls(toJSON(answer));
}

PermissionList::Grouping PermissionList::prepareForFormat(const boost::json::object& result) {
    Grouping grouping;
    for (const auto& element : permissionsOf(result)) {
        // Elements that are not objects or lack the resource key are passed over. A key that is
        // present with a null value gets past this check and fails in requiredText below.
        if (!element.is_object() || !element.as_object().contains(RESOURCE_KEY)) continue;
        const auto& permission = element.as_object();
        const std::string resource = json_fields::requiredText(permission, RESOURCE_KEY);
        const std::string effect = json_fields::requiredText(permission, "effect");
        const std::string action = json_fields::requiredText(permission, "action");
        // The maps sort by key, so the order of first appearance has to be kept in this separate
        // list.
        if (std::find(grouping.resources.begin(), grouping.resources.end(), resource) == grouping.resources.end()) {
            grouping.resources.push_back(resource);
        }
        // The effect is compared exactly. With any other effect the resource is still listed, but
        // the action goes into neither map.
        if (effect == ALLOW_EFFECT) {
            grouping.allowed[resource].push_back(action);
        } else if (effect == DENY_EFFECT) {
            grouping.denied[resource].push_back(action);
        }
    }
    return grouping;
}

std::string PermissionList::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const Grouping grouping = prepareForFormat(result);
    int resourceWidth = DEFAULT_ROW_SIZE;
    // With a longest resource of 52 columns the width becomes 52 + 5 = 57; when all are shorter
    // than 40 it is 45.
    for (const auto& resource : grouping.resources) resourceWidth = std::max(resourceWidth, lengthOf(resource));
    resourceWidth = SafeMath::addExact(resourceWidth, PAD);
    const int allowWidth = actionsWidth(grouping.allowed);
    const int denyWidth = actionsWidth(grouping.denied);
    // The deny column, header and cells alike, is left out when no resource has a denied action.
    const bool withDeny = !grouping.denied.empty();

    std::string text = format.bold(ConsoleFormatHelper::padRight("ZRI", resourceWidth)) +
                       format.bold(ConsoleFormatHelper::padRight(ALLOW_EFFECT, allowWidth));
    if (withDeny) text += format.bold(ConsoleFormatHelper::padRight(DENY_EFFECT, denyWidth));
    for (const auto& resource : grouping.resources) {
        text += base::LINE_SEPARATOR;
        // Padded first and styled second, so that the padding is measured on the plain text.
        text += format.formatZri(ConsoleFormatHelper::padRight(resource, resourceWidth));
        text += ConsoleFormatHelper::padRight(joined(grouping.allowed, resource), allowWidth);
        if (withDeny) text += ConsoleFormatHelper::padRight(joined(grouping.denied, resource), denyWidth);
    }
    return text;
}

std::string PermissionList::formatJsonAsQuiet(const boost::json::object& result) {
    const Grouping grouping = prepareForFormat(result);
    std::vector<std::string> lines;
    for (const auto& resource : grouping.resources) {
        // A blank follows the resource and every action, so "r" with read allowed and write denied
        // gives "r allow:read deny:write " with a blank at the end.
        std::string line = resource + " ";
        for (const auto* effect : {ALLOW_EFFECT, DENY_EFFECT}) {
            // Converted to std::string to compare the characters; comparing the two char pointers
            // would compare addresses.
            const auto& actions = std::string(effect) == ALLOW_EFFECT ? grouping.allowed : grouping.denied;
            if (const auto found = actions.find(resource); found != actions.end()) {
                for (const auto& action : found->second) line += std::string(effect) + ":" + action + " ";
            }
        }
        lines.push_back(std::move(line));
    }
    return base::text::join(lines, base::LINE_SEPARATOR);
}

}  // namespace ostrel::platform::cli::commands::permission
