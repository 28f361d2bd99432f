#include "platform/cli/commands/group/member/List.h"

#include <map>
#include <memory>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/group/GroupPrincipals.h"
#include "platform/cli/commands/group/GroupText.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"

namespace ostrel::platform::cli::commands::group::member {

namespace {
constexpr const char* MEMBERS = "members";
constexpr int TYPE_WIDTH = 15;
constexpr int ZRI_WIDTH = 95;
constexpr int ID_WIDTH = 53;

bool hasText(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value != nullptr && !value->is_null();
}

std::string personName(const boost::json::object& info) {
    return ConsoleFormatHelper::optString(info, "firstname") + " " + ConsoleFormatHelper::optString(info, "lastname");
}
}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(1).required().placeholder("group ID").description("<group ID>");
    options.option("--type", type_, std::make_shared<MemberTypeConverter>())
        .description("The type of group members. <user|app|invite>")
        .validateWith<MemberTypeValidator>();
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const GroupPrincipals principals(context, params_.at(0));
    const auto client = apiclient::restClient<apiclient::GroupManagementClientFactory, api::GroupApi>(context);
    std::map<std::string, std::string> query;
    if (type_) query["entityType"] = toString(*type_);
    const auto page = api::GroupApi::getGroupMembers.withQuery(client, principals.groupZri(), query);
    boost::json::array members;
    if (page && page->data) {
        for (const auto& member : *page->data) members.push_back(toJSON(member));
    }
    return {{MEMBERS, std::move(members)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    using H = ConsoleFormatHelper;
    std::string out = format.bold(H::padRight("type", TYPE_WIDTH)) + format.bold(H::padRight("ZRI", ZRI_WIDTH)) +
                      format.bold(H::padRight("ID", ID_WIDTH)) + format.bold("name");
    for (const auto& entry : result.at(MEMBERS).as_array()) {
        const auto& member = entry.as_object();
        const auto& info = ::base::json::getObject(member, "info");
        out += base::LINE_SEPARATOR;
        out += H::padRight(requiredText(member, "entityType") + " ", TYPE_WIDTH);
        out += format.formatZri(H::padRight(requiredText(member, "memberZri"), ZRI_WIDTH));
        if (hasText(info, "clientId")) {
            out += H::padRight(requiredText(info, "clientId"), ID_WIDTH) + requiredText(info, "name");
        } else if (hasText(info, "inviteId")) {
            out += H::padRight(requiredText(info, "inviteId"), ID_WIDTH) + personName(info);
        } else {
            out += H::padRight(requiredText(info, "userId"), ID_WIDTH) + personName(info);
        }
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::vector<std::string> zris;
    for (const auto& member : result.at(MEMBERS).as_array()) {
        zris.push_back(requiredText(member.as_object(), "memberZri"));
    }
    return joinLines(zris);
}

}  // namespace ostrel::platform::cli::commands::group::member
