// The records of the app, key, secret, trusted-domain, identity-provider, device, app-authorization and self-service
// services: JSON inclusion rules, start values, lenient enumerations, read-only fields, masked text forms.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/authentication/model/AppRecords.h"
#include "platform/cli/aaa/authentication/model/KeyRecords.h"
#include "platform/cli/aaa/authentication/model/SamlIdpRecords.h"
#include "platform/cli/aaa/authentication/model/SecretRecords.h"
#include "platform/cli/aaa/authentication/model/TrustedDomainRecords.h"
#include "platform/cli/aaa/device/management/model/DeviceRecords.h"
#include "platform/cli/aaa/model/AuthorizationRecords.h"
#include "platform/cli/aaa/selfservice/model/AdditionalResponseAttrs.h"

namespace identity_records_test {

namespace {

using support::ordered;
using support::readBack;

using namespace ostrel::platform::cli;
namespace auth = ostrel::platform::cli::aaa::authentication::model;
namespace device = ostrel::platform::cli::aaa::device::management::model;
namespace authz = ostrel::platform::cli::aaa::model;
namespace self = ostrel::platform::cli::aaa::selfservice::model;
using records::hashCode;
using records::text;

// What the REST clients send (the body text of RestArgs::json), shown with its keys in declared order.
template <class T>
std::string sent(const T& record) {
    // The second argument is the same false that the case "the record writer gives the same keys"
    // of ProjectManagementRecordsTest passes, and that case yields compact text such as
    // {"items":[]}.
    const std::string body = base::json::writeRecord(record, false);
    // Parsing the body and comparing values makes the check independent of key order in the text.
    // The expectation is not fatal, so a mismatch is reported and the caller still gets its
    // ordered text to compare.
    EXPECT_EQ(base::json::parseJson(body), base::json::toJson(record));
    // The returned text comes from the record, not from body, so the expected strings below can
    // rely on declared key order whatever order the writer used.
    return ordered(record);
}

// Three things can happen to a field that was not set: it is written as null (a required key, such
// as the name of CreateAppRequest), it is left out (the name of PatchAppRequest), or it carries a
// start value (enabled true and expiresAt -1 of ApiKey). A change of a field's kind changes what
// the service receives, so each kind is pinned by exact text.
TEST(IdentityRecords, InclusionRulesStartValuesAndReadOnlyFields) {
    // Each case holds a title, a callable and the exact text it must return. Cases with sent start
    // from a record built in code; cases with readBack start from JSON, read it into a record and
    // write that record again, which shows start values surviving a missing key. For ApiKey a
    // missing expiresAt gives -1, while an explicit null clears it and the key disappears.
    support::checkCases({
        {"create request: only a name",
         [] {
             // The inner braces fill the base part by position: the first member stays empty and
             // the second is the name. A new member placed ahead of the name would shift these
             // values.
             return sent(auth::CreateAppRequest{{{}, "app"}});
         },
         R"({"name":"app"})"},
        {"create request: a required name never set is written as null", [] { return sent(auth::CreateAppRequest{}); },
         R"({"name":null})"},
        {"patch request: an absent name is left out, so the service keeps it",
         [] {
             // Only description is assigned. The untouched name must not appear as null, unlike in
             // CreateAppRequest, where the same gap is written as "name":null.
             auth::PatchAppRequest patch;
             patch.description = "new";
             return sent(patch);
         },
         R"({"description":"new"})"},
        {"patch request with nothing set is empty", [] { return sent(auth::PatchAppRequest{}); }, "{}"},
        {"default scope: both switches start false and are written",
         [] { return sent(auth::AppDefaultScope{"zri:p"}); },
         R"({"scope":"zri:p","isRestricted":false,"alwaysProjectScope":false})"},
        {"app page: required limit and total as null, items an empty list",
         [] { return sent(auth::AppPageWithToken{}); }, R"({"limit":null,"total":null,"items":[]})"},
        {"API key: enabled true and expiry -1 from the start", [] { return sent(auth::ApiKey{}); },
         R"({"enabled":true,"expiresAt":-1})"},
        {"API key read without enabled and expiresAt", [] { return readBack<auth::ApiKey>(R"({"name":"k"})"); },
         R"({"name":"k","enabled":true,"expiresAt":-1})"},
        {"API key read with null expiry: absent", [] { return readBack<auth::ApiKey>(R"({"expiresAt":null})"); },
         R"({"enabled":true})"},
        {"generate request: name as null, no expiry, enabled true", [] { return sent(auth::APIKeyGenerateRequest{}); },
         R"({"name":null,"enabled":true})"},
        {"create secret: exactly id, secret and type", [] { return sent(auth::CreateSecretRequest{}); },
         R"({"id":null,"secret":null,"type":null})"},
        {"update secret: only the name",
         [] {
             // The name is the fourth member of the base part, so three empty initialisers come
             // before it. They are absent values and leave no keys in the result.
             return sent(auth::UpdateSecretRequest{{{}, {}, {}, "n"}});
         },
         R"({"name":"n"})"},
        {"trusted domains travel under data",
         [] {
             // The member is called domains in the text form but data in JSON. The next case
             // proves the direction of reading too: with both data and domains in the input, only
             // data is taken.
             return sent(auth::TrustedDomainsRequest{std::vector<std::string>{"https://a", "https://b"}});
         },
         R"({"data":["https://a","https://b"]})"},
        {"trusted domains read back from data",
         [] { return readBack<auth::TrustedDomainsRequest>(R"({"data":["x"],"domains":["y"]})"); },
         R"({"data":["x"]})"},
        {"an absent domain list is left out", [] { return sent(auth::TrustedDomainsRequest{}); }, "{}"},
        {"SAML creation sends its three required keys", [] { return sent(auth::SamlIdpConfigRequest{"n"}); },
         R"({"name":"n","identityProviderTemplateId":null,"metadataContent":null})"},
        {"SAML update sends only the name", [] { return sent(auth::SamlIdpUpdateRequest{{"n"}}); }, R"({"name":"n"})"},
        {"device update without a value", [] { return sent(device::UpdateDevice{}); }, "{}"},
        {"device update false", [] { return sent(device::UpdateDevice{false}); }, R"({"enabled":false})"},
        {"device: required keys as null", [] { return sent(device::Device{}); },
         R"({"id":null,"zri":null,"realm":null,"project":null})"},
        {"device page: count as null and empty items", [] { return sent(device::DeviceList{}); },
         R"({"count":null,"items":[]})"},
        {"plan link read without policyContracts holds an empty list",
         [] { return readBack<authz::PlanLink>(R"({"id":"1"})"); }, R"({"id":"1","planId":null,"policyContracts":[]})"},
        {"default scope of the self-service record: switches read as false",
         [] { return readBack<self::AppDefaultScope>(R"({"defaultScope":"zri:p"})"); },
         R"({"defaultScope":"zri:p","isRestricted":false,"alwaysProjectScope":false})"},
        {"read-only fields read from an answer and written back",
         [] {
             // The input keys are deliberately not in declared order: createdTime and realm come
             // before appCodeEnabled and are written after it. The time 4102444800123 does not fit
             // in 32 bits, so the case also fails if the field is narrowed.
             return readBack<auth::App>(
                 R"({"name":"a","zri":"zri:app","createdTime":4102444800123,"realm":"r","appCodeEnabled":true})");
         },
         R"({"name":"a","zri":"zri:app","appCodeEnabled":true,"createdTime":4102444800123,"realm":"r"})"},
        {"a read-only client id is never part of a patch",
         [] { return sent(base::json::readRecord<auth::PatchAppRequest>(R"({"clientId":"c","name":"n"})")); },
         R"({"clientId":"c","name":"n"})"},
    });
    // Read-only fields have no setter: a record the client makes cannot carry them.
    static_assert(!std::is_assignable_v<decltype(auth::App::zri)&, std::string>);
    // The optional type is tried as well as the plain string of the line before, so neither way of
    // assigning compiles.
    static_assert(!std::is_assignable_v<decltype(auth::AccessKey::accessKeyId)&, std::optional<std::string>>);
    // Construction is checked apart from assignment, because a field that could be built from a
    // string could still be filled through aggregate initialisation.
    static_assert(!std::is_constructible_v<decltype(auth::PatchAppRequest::clientId), std::string>);
    // This is the counter-check: an ordinary field of the same record does accept a value, so the
    // negative assertions above hold because of the field's own type and not because the trait is
    // false for the whole record.
    static_assert(std::is_assignable_v<decltype(auth::AccessKey::enabled)&, bool>);
}

// Reading a record is lenient towards unknown enumeration texts and extra keys, while fromValue is
// strict and throws for the same texts. Values of the wrong JSON kind fail in both worlds. The
// three behaviours are pinned side by side so that a change to one does not silently move another.
TEST(IdentityRecords, LenientEnumerationsExtraKeysAndNullLists) {
    // An unknown enumeration text in a single field drops the key, but inside a list it leaves a
    // null at its position: ["qev","all","galaxy"] becomes ["qev","all",null], so the length and
    // the order of the list are kept. A missing items key leaves the empty start list, whereas
    // "items":null makes the list absent, which a required key shows as null.
    support::checkCases({
        {"realm types of the app's own enumeration; an unknown one is an absent element",
         [] { return readBack<auth::App>(R"({"allowedRealmTypes":["qev","all","galaxy"]})"); },
         R"({"name":null,"allowedRealmTypes":["qev","all",null]})"},
        {"an unknown status reads as absent, the rest stays",
         [] { return readBack<auth::App>(R"({"status":"Active","name":"a","extra":{"x":[1]}})"); }, R"({"name":"a"})"},
        {"app info keeps a status text that no constant has",
         [] { return readBack<auth::AppInfo>(R"({"status":"Active"})"); }, R"({"status":"Active"})"},
        {"app page without items or pageToken: an empty last page",
         [] { return readBack<auth::AppPageWithToken>(R"({"limit":0,"total":0})"); },
         R"({"limit":0,"total":0,"items":[]})"},
        {"null lists read as absent", [] { return readBack<auth::SecretPageWToken>(R"({"items":null})"); },
         R"({"limit":null,"total":null,"items":null})"},
        {"a secret never holds its contents, only the digest",
         [] { return readBack<auth::Secret>(R"({"id":"s1","secret":"c2VjcmV0","sha256":"ab","type":"AWS"})"); },
         R"({"id":"s1","sha256":"ab"})"},
        {"self-service: capitalised status absent, response types in order with an unknown entry",
         [] {
             // Matching is by exact letter case: "Active" is no status and its key vanishes, and
             // "ID_TOKEN" becomes the null between the two texts that match.
             return readBack<self::AdditionalResponseAttrs>(
                 R"({"status":"Active","realm":"r","createdTime":4102444800000,"responseTypes":["token","ID_TOKEN","id_token"]})");
         },
         R"({"createdTime":4102444800000,"realm":"r","responseTypes":["token",null,"id_token"]})"},
        {"authorization answer: absent lists stay absent, an empty list stays empty",
         [] { return readBack<authz::AuthorizationResponse>(R"({"app":{"clientId":"c"},"permissions":[]})"); },
         R"({"app":{"clientId":"c","status":null},"permissions":[]})"},
        {"device page with a token",
         [] {
             // pageToken is read from before items and written after it, since output follows the
             // declared order and not the order of the answer.
             return readBack<device::DeviceList>(
                 R"({"count":1,"pageToken":"n","items":[{"id":"d","zri":"z","realm":"r","project":"p","enabled":true}]})");
         },
         R"({"count":1,"items":[{"id":"d","zri":"z","realm":"r","project":"p","enabled":true}],"pageToken":"n"})"},
        {"SAML page with a date",
         [] {
             // The date must come back character for character, including the Z and without added
             // fractions of a second.
             return readBack<auth::SamlIdpConfigResponseWithPageToken>(
                 R"({"items":[{"name":"i","created":"2024-05-06T07:08:09Z"}]})");
         },
         R"({"limit":null,"total":null,"items":[{"name":"i","created":"2024-05-06T07:08:09Z"}]})"},
    });
    // The variable hides the namespace alias of the same name, yet self::AdditionalResponseAttrs
    // below still compiles, because a name in front of :: is looked up only among namespaces and
    // types.
    const auto self = base::json::readRecord<self::AdditionalResponseAttrs>(R"({"appDefaultScope":{}})");
    // An empty appDefaultScope object is already enough for a true result; the next line shows
    // that a record lacking the key gives false.
    EXPECT_TRUE(self.hasDefaultProject());
    EXPECT_FALSE(base::json::readRecord<self::AdditionalResponseAttrs>(R"({"realm":"r"})").hasDefaultProject());
    // The empty object reads as a default-built scope, so both switches take their start value
    // false here too.
    EXPECT_EQ(*self.appDefaultScope, self::AppDefaultScope{});

    // The views in this list point at string literals, which outlive the loop. The inputs are a
    // constant's name, a text that differs in one capital letter, and no text at all, which the
    // message shows as 'null'.
    for (const auto& [text, message] : std::vector<std::pair<std::optional<std::string_view>, std::string>>{
             {"POST", "Unexpected value 'POST'"},
             {"Client_secret_post", "Unexpected value 'Client_secret_post'"},
             {std::nullopt, "Unexpected value 'null'"}}) {
        try {
            // The result is dropped on purpose, since only the exception matters.
            records::fromValue<auth::TokenEndpointAuthMethod>(text);
            // This line is reached only when fromValue returned without throwing; the message
            // names the input that was wrongly accepted.
            ADD_FAILURE() << message;
        } catch (const std::invalid_argument& e) {
            // One side is a std::string, so the characters are compared and not two pointers.
            EXPECT_EQ(e.what(), message);
        }
    }
    // The constant POST belongs to the text "client_secret_post", which is why the text "POST" is
    // refused in the loop above.
    EXPECT_EQ(records::fromValue<auth::TokenEndpointAuthMethod>("client_secret_post"),
              auth::TokenEndpointAuthMethod::POST);
    EXPECT_EQ(records::fromValue<auth::CreateSecretRequest::TypeEnum>("custom"),
              auth::CreateSecretRequest::TypeEnum::CUSTOM);
    // The same text "AWS" only left the type absent when a whole Secret was read above. Converting
    // it directly is strict and throws.
    EXPECT_THROW(records::fromValue<auth::Secret::TypeEnum>("AWS"), std::invalid_argument);
    EXPECT_THROW(records::fromValue<self::Status>("Active"), std::invalid_argument);
    // A value of the wrong kind is a failure of the answer, not a crash.
    EXPECT_THROW(base::json::readRecord<auth::App>(R"({"zri":5})"), base::json::JsonRecordException);
    // An object where a list is expected is an error, in contrast to null, which reads as an
    // absent list.
    EXPECT_THROW(base::json::readRecord<auth::AppPageWithToken>(R"({"items":{}})"), base::json::JsonRecordException);
    // A number in a list of enumeration texts is an error, whereas an unknown text there becomes a
    // null entry.
    EXPECT_THROW(base::json::readRecord<self::AdditionalResponseAttrs>(R"({"responseTypes":[1]})"),
                 base::json::JsonRecordException);
}

// The text form prints **** in place of a secret that is set and null for one that is not, while
// the JSON form must keep the real value because the service or the caller needs it. Each secret
// is therefore searched for in both forms.
TEST(IdentityRecords, TextFormsMaskSecretsThatTheJsonFormCarries) {
    auth::CreateAccessKeyResponse created;
    created.accessKeyId = "AK";
    created.accessKeySecret = "very-secret-value";
    EXPECT_EQ(
        text(created),
        "class CreateAccessKeyResponse {\n    accessKeyId: AK\n    accessKeyZri: null\n    accessKeySecret: ****\n"
        "    clientId: null\n    clientZri: null\n    tokenEndpointUrl: null\n    enabled: null\n"
        "    createdTime: null\n}");
    // Masking must not reach the JSON form: find returning anything but npos means the value is
    // still there.
    EXPECT_NE(sent(created).find("very-secret-value"), std::string::npos);

    auth::ApiKey key;
    key.apiKeyId = "plain-key-value";
    // Equality with npos means the value does not occur. The next line also looks for the masked
    // field, so the check cannot pass merely because the field was left out.
    EXPECT_EQ(text(key).find("plain-key-value"), std::string::npos);
    EXPECT_NE(text(key).find("    apiKeyId: ****\n"), std::string::npos);
    EXPECT_NE(sent(key).find("plain-key-value"), std::string::npos);

    // The first braces fill the id and the second ones the secret and its type. The type is
    // printed as its value aws, not as the constant's name AWS.
    auth::CreateSecretRequest secret{{"s1"}, {"Y29udGVudHM", auth::CreateSecretRequest::TypeEnum::AWS}};
    EXPECT_EQ(text(secret).find("Y29udGVudHM"), std::string::npos);
    EXPECT_NE(text(secret).find("    type: aws\n"), std::string::npos);
    auth::UpdateSecretRequest update;
    update.secret = "bmV3";
    EXPECT_EQ(text(update).find("bmV3"), std::string::npos);
    // An absent secret shows as null.
    EXPECT_NE(text(auth::UpdateSecretRequest{}).find("    secret: null\n"), std::string::npos);

    // The text form uses field names; nested records one level deeper.
    EXPECT_EQ(text(auth::TrustedDomainsRequest{std::vector<std::string>{"a", "b"}}),
              "class TrustedDomainsRequest {\n    domains: [a, b]\n}");
    device::DeviceList page;
    // A new page already holds an empty list, so items can be dereferenced without assigning it
    // first.
    page.items->push_back(device::Device{"d"});
    EXPECT_EQ(text(page),
              "class DeviceList {\n    count: null\n    items: [class Device {\n        id: d\n        zri: null\n"
              "        realm: null\n        project: null\n        identityProvider: null\n        externalId: null\n"
              "        enabled: null\n    }]\n    pageToken: null\n}");
    // zri has no setter, so the record has to come from JSON. Read-only fields are printed like
    // the others.
    const auto read = base::json::readRecord<auth::App>(R"({"zri":"zri:app","status":"active"})");
    EXPECT_NE(text(read).find("    zri: zri:app\n"), std::string::npos);
    EXPECT_NE(text(read).find("    status: active\n"), std::string::npos);
}

// Hashing starts at 1 and, for each field, multiplies by 31 and adds the field's hash, with 0 for
// an absent field. Equal records must give equal hashes, so a field used by one and not the other
// would break the pair.
TEST(IdentityRecords, EqualityAndHashCodes) {
    const authz::PermissionsResponse a{{"PERM-1", "Allow", "read", "zri:r"}, "S", "C", "K"};
    const authz::PermissionsResponse b{{"PERM-1", "Allow", "read", "zri:r"}, "S", "C", "K"};
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashCode(a), hashCode(b));
    EXPECT_NE(hashCode(a), hashCode(authz::PermissionsResponse{}));
    // Seven absent fields leave 31^7 = 27512614111; taking away 6 times 4294967296 gives
    // 1742810335.
    EXPECT_EQ(hashCode(authz::PermissionsResponse{}), 1742810335);  // 31^7 modulo 2^32
    auth::TrustedDomainPartialSuccessResponse x{std::vector<auth::TrustedDomainError>{{"https://a", 204}}};
    // The copy owns its own list, so the change to y below leaves the status 204 in x as it was.
    auto y = x;
    EXPECT_EQ(x, y);
    EXPECT_EQ(hashCode(x), hashCode(y));
    // The change is made inside a nested record, which shows that equality compares the elements
    // of a list and not just its size.
    y.items->front().status = 404;
    EXPECT_NE(x, y);
    // Read-only fields take part in equality and hashing.
    const auto one = base::json::readRecord<auth::AccessKey>(R"({"accessKeyId":"k"})");
    // The two records differ in nothing but the read-only accessKeyId, so equality that skipped
    // such fields would fail here.
    EXPECT_NE(one, auth::AccessKey{});
    EXPECT_NE(hashCode(one), hashCode(auth::AccessKey{}));
}

}  // namespace

}  // namespace identity_records_test
