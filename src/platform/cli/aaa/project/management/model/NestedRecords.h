#pragma once

#include <boost/describe.hpp>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Records of the project-management service that the project, realm-member and resource records extend or nest:
// the two page bases, an app, a compact realm, the link options of a resource and the project patch.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// A page record that extends the page base `Base`.
template <class Page, class Base>
concept DerivedPage = std::derived_from<Page, Base> && !std::same_as<Page, Base>;

// Base of the pages with "total", "pageToken", "count" and their items under "data".
struct PageWToken {
    static constexpr std::string_view className = "PageWToken";
    std::optional<std::int32_t> total;
    std::optional<std::string> pageToken;
    std::optional<std::int32_t> count;
    bool operator==(const PageWToken&) const = default;
    // Never equal to a page that derives from it.
    template <DerivedPage<PageWToken> Page>
    friend bool operator==(const PageWToken&, const Page&) {
        return false;
    }
};
BOOST_DESCRIBE_STRUCT(PageWToken, (), (total, pageToken, count))

// Base of the pages with "limit", "pageToken", "total" and their items under "items".
struct PageWithToken {
    static constexpr std::string_view className = "PageWithToken";
    std::optional<std::int32_t> limit;
    std::optional<std::string> pageToken;
    std::optional<std::int32_t> total;
    bool operator==(const PageWithToken&) const = default;
    // Never equal to a page that derives from it.
    template <DerivedPage<PageWithToken> Page>
    friend bool operator==(const PageWithToken&, const Page&) {
        return false;
    }
};
BOOST_DESCRIBE_STRUCT(PageWithToken, (), (limit, pageToken, total))

// A page of `PageWithToken` with its items under "items" (absent when the answer has none); it keeps its name as an
// alias.
template <class Item, base::text::FixedText Name>
struct TokenPage : PageWithToken {
    static constexpr std::string_view className = Name.view();
    std::optional<std::vector<Item>> items;
    bool operator==(const TokenPage&) const = default;
    BOOST_DESCRIBE_CLASS(TokenPage, (PageWithToken), (items), (), ())
};

// An app.
struct AppInfo {
    static constexpr std::string_view className = "AppInfo";
    enum class StatusEnum { ACTIVE, EXPIRED, BLACKLISTED, DEACTIVATED, MONITORING, QUOTA_EXCEEDED };
    BOOST_DESCRIBE_NESTED_ENUM(StatusEnum, ACTIVE, EXPIRED, BLACKLISTED, DEACTIVATED, MONITORING, QUOTA_EXCEEDED)
    friend constexpr auto enumWireTexts(StatusEnum) { return base::text::wireTextsInLowerCase<StatusEnum>(); }

    std::optional<std::string> clientId;
    std::optional<std::string> clientZri;
    std::optional<std::string> realm;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> ownerId;
    std::optional<std::string> ownerZri;
    std::optional<std::string> defaultScope;
    std::optional<bool> isRestrictedScope;
    std::optional<bool> appCreationEnabled;
    std::optional<bool> alwaysProjectScope;
    std::optional<StatusEnum> status;
    std::optional<std::vector<std::string>> roles;
    bool operator==(const AppInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(AppInfo, (),
                      (clientId, clientZri, realm, name, description, ownerId, ownerZri, defaultScope,
                       isRestrictedScope, appCreationEnabled, alwaysProjectScope, status, roles))

// The fields of one way of signing in to a realm, here and in the group service's records.
struct AllowedLoginFields {
    using FieldSetOf = AllowedLoginFields;
    enum class MethodEnum { PASSWORD, SAML, MTLS };
    BOOST_DESCRIBE_NESTED_ENUM(MethodEnum, PASSWORD, SAML, MTLS)
    friend constexpr auto enumWireTexts(MethodEnum) { return base::text::wireTextsInLowerCase<MethodEnum>(); }

    std::optional<MethodEnum> method;
    std::optional<std::string> url;  // HTTPS callback; the service wants it for "saml"
    bool operator==(const AllowedLoginFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(AllowedLoginFields, (), (method, url))

// One way of signing in to a realm.
struct CompactRealmInfoAllowedLogins : AllowedLoginFields {
    static constexpr std::string_view className = "CompactRealmInfoAllowedLogins";
    bool operator==(const CompactRealmInfoAllowedLogins&) const = default;
};
BOOST_DESCRIBE_STRUCT(CompactRealmInfoAllowedLogins, (AllowedLoginFields), ())

// The fields of a realm in short, with its sign-in ways as `AllowedLogins` records; here and in the group service's
// records.
template <class AllowedLogins>
struct CompactRealmInfoFields {
    using FieldSetOf = CompactRealmInfoFields;
    enum class RealmTypeEnum { QEV, AUTO, CONSUMER };
    BOOST_DESCRIBE_NESTED_ENUM(RealmTypeEnum, QEV, AUTO, CONSUMER)
    friend constexpr auto enumWireTexts(RealmTypeEnum) { return base::text::wireTextsInLowerCase<RealmTypeEnum>(); }

    std::optional<std::string> realmId;
    std::optional<std::string> realm;
    std::optional<std::string> name;
    std::optional<RealmTypeEnum> realmType;
    std::optional<bool> inviteOnly;
    std::optional<bool> enabled;
    std::optional<std::vector<AllowedLogins>> allowedLogins;
    bool operator==(const CompactRealmInfoFields&) const = default;

    BOOST_DESCRIBE_CLASS(CompactRealmInfoFields, (),
                         (realmId, realm, name, realmType, inviteOnly, enabled, allowedLogins), (), ())
};

// A realm in short.
struct CompactRealmInfo : CompactRealmInfoFields<CompactRealmInfoAllowedLogins> {
    static constexpr std::string_view className = "CompactRealmInfo";
    bool operator==(const CompactRealmInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(CompactRealmInfo, (CompactRealmInfoFields<CompactRealmInfoAllowedLogins>), ())

// The fields of a way to link a resource, in a link that exists and in one that the realm offers.
struct LinkOptionFields {
    using FieldSetOf = LinkOptionFields;
    std::optional<std::string> externalId;
    std::optional<std::vector<std::string>> allowedActions;
    std::optional<std::vector<std::string>> subresources;
    bool operator==(const LinkOptionFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(LinkOptionFields, (), (externalId, allowedActions, subresources))

// One existing link of a resource in a project.
struct LinkedOption : LinkOptionFields {
    static constexpr std::string_view className = "LinkedOption";
    std::optional<bool> active;
    bool operator==(const LinkedOption&) const = default;
};
BOOST_DESCRIBE_STRUCT(LinkedOption, (LinkOptionFields), (active))

// One way in which a resource can be linked in the realm.
using LinkOption = records::NamedRecord<LinkOptionFields, "LinkOption">;

// Body of the project patch.
struct PatchProject {
    static constexpr std::string_view className = "PatchProject";
    std::optional<std::string> name;
    std::optional<std::string> description;
    bool operator==(const PatchProject&) const = default;
};
BOOST_DESCRIBE_STRUCT(PatchProject, (), (name, description))

}  // namespace ostrel::platform::cli::aaa::project::management::model
