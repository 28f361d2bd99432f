#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/cli/aaa/project/management/model/NestedRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The realm members of the app listings: users and apps only, their details an app record with the member's roles.
namespace ostrel::platform::cli::aaa::project::management::model::app {

// The details of a member. Its own `roles` takes the JSON key "roles" over from the app record, whose own roles
// stay absent.
struct RealmMemberInfo : aaa::project::management::model::AppInfo {
    static constexpr std::string_view className = "RealmMemberInfo";
    std::optional<std::vector<std::string>> roles;
    bool operator==(const RealmMemberInfo&) const = default;

    struct Format {
        boost::json::value write(const RealmMemberInfo& info) const {
            AppInfo app = info;
            app.roles = info.roles;
            return base::json::toJson(app);
        }
        RealmMemberInfo read(const boost::json::value& json) const {
            RealmMemberInfo info;
            base::json::readJson(json, static_cast<AppInfo&>(info));
            info.roles = std::move(info.AppInfo::roles);
            info.AppInfo::roles.reset();
            return info;
        }
    };
    friend Format jsonFormat(base::json::FormatTag<RealmMemberInfo>) { return {}; }
};
BOOST_DESCRIBE_STRUCT(RealmMemberInfo, (aaa::project::management::model::AppInfo), (roles))

// One member of a realm.
struct RealmMember {
    static constexpr std::string_view className = "RealmMember";
    enum class EntityTypeEnum { USER, APP };
    BOOST_DESCRIBE_NESTED_ENUM(EntityTypeEnum, USER, APP)
    friend constexpr auto enumWireTexts(EntityTypeEnum) { return base::text::wireTextsInLowerCase<EntityTypeEnum>(); }
    friend records::LenientEnumFormat<EntityTypeEnum> jsonFormat(base::json::FormatTag<std::optional<EntityTypeEnum>>) {
        return {};
    }

    std::optional<std::string> memberZri;
    std::optional<EntityTypeEnum> entityType;
    std::optional<RealmMemberInfo> info;
    bool operator==(const RealmMember&) const = default;
};
BOOST_DESCRIBE_STRUCT(RealmMember, (), (memberZri, entityType, info))

// One page of members.
struct RealmMemberPageWToken : aaa::project::management::model::PageWToken {
    static constexpr std::string_view className = "RealmMemberPageWToken";
    std::optional<std::vector<RealmMember>> data;
    bool operator==(const RealmMemberPageWToken&) const = default;
};
BOOST_DESCRIBE_STRUCT(RealmMemberPageWToken, (aaa::project::management::model::PageWToken), (data))

}  // namespace ostrel::platform::cli::aaa::project::management::model::app
