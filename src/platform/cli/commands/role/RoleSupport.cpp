/*
 * Holds the name check and the table layout that the role commands share. Commands call
 * parseOfKind before they send a request, and the listings obtain their columns through
 * roleColumns.
 */
#include "platform/cli/commands/role/RoleSupport.h"

#include "platform/cli/validators/ZriResourceValidator.h"

namespace ostrel::platform::cli::commands::role {

zri::ZRI parseOfKind(const std::string& text, const std::set<zri::PrincipalEnum>& kinds) {
    // Parsing comes first, so malformed text fails before its kind is looked at.
    zri::ZRI parsed = zri::ZRI::fromString(text);
    ZriResourceValidator::validateZriResource(parsed, kinds);
    return parsed;
}

Columns<aaa::project::management::model::Role> roleColumns(bool ofAnEntity) {
    using Role = aaa::project::management::model::Role;
    Columns<Role> columns("roles");
    columns.column("ZRI", "zri", &Role::zri).fit(10).style(zriStyle());
    if (ofAnEntity) {
        columns.column("resource", "resource", &Role::resource).fit(10);
        columns.whenEmpty([](const ListingFrame&) { return std::vector<std::string>{}; });
    }
    // The name column is added last in both layouts, after the optional resource column. The empty
    // first footer string makes the blank line above the hint.
    return columns.column("name", "name", &Role::name)
        .boldEachTitle()
        .footer([](const ListingFrame& frame) -> std::vector<std::string> {
            return {"", hintLine(frame.format, "qev role show <role ZRI>", "to display more information about a role")};
        })
        .rowJson([](const Role& role) { return base::json::toJson(role); });
}

}  // namespace ostrel::platform::cli::commands::role
