#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Stored secrets. The service never shows a secret's contents again: a stored secret carries only their SHA-256
// digest. Times are RFC 3339 texts, kept as written. The request bodies mask the contents in their text forms.
namespace ostrel::platform::cli::aaa::authentication::model {

using records::jsonFormat;

// What a creation and a change of a secret give: `secret` holds the contents in URL-safe Base64 (masked in the text
// forms), `type` the folder into which the runtime writes the secret file: ".aws" or ".ostrel" of its home
// directory.
struct SecretContentFields {
    using FieldSetOf = SecretContentFields;
    enum class TypeEnum { AWS, CUSTOM };
    BOOST_DESCRIBE_NESTED_ENUM(TypeEnum, AWS, CUSTOM)
    friend constexpr auto enumWireTexts(TypeEnum) { return base::text::wireTextsInLowerCase<TypeEnum>(); }
    static constexpr std::string_view textMasked[] = {"secret"};

    std::optional<std::string> secret;
    std::optional<TypeEnum> type;
    std::optional<std::string> filename;
    std::optional<std::string> name;
    std::optional<bool> enabled;
    std::optional<std::string> expires;
    bool operator==(const SecretContentFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(SecretContentFields, (), (secret, type, filename, name, enabled, expires))

struct Secret {
    static constexpr std::string_view className = "Secret";
    using TypeEnum = SecretContentFields::TypeEnum;
    std::optional<std::string> id;
    std::optional<TypeEnum> type;
    std::optional<std::string> filename;  // the service uses "credentials" when none was given
    std::optional<std::string> name;
    std::optional<std::string> zri;
    std::optional<std::string> sha256;  // hexadecimal digest of the contents last given
    std::optional<bool> enabled;
    std::optional<std::string> created;
    std::optional<std::string> modified;
    std::optional<std::string> expires;  // absent: never
    bool operator==(const Secret&) const = default;
};
BOOST_DESCRIBE_STRUCT(Secret, (), (id, type, filename, name, zri, sha256, enabled, created, modified, expires))

using SecretPageWToken = records::LimitedPage<Secret, "SecretPageWToken", records::AbsentFields::WRITTEN_AS_NULL>;

// The id that a creation gives its secret, before its contents.
struct SecretIdField {
    using FieldSetOf = SecretIdField;
    std::optional<std::string> id;
    bool operator==(const SecretIdField&) const = default;
};
BOOST_DESCRIBE_STRUCT(SecretIdField, (), (id))

// Body of the creation of a secret.
struct CreateSecretRequest : SecretIdField, SecretContentFields {
    static constexpr std::string_view className = "CreateSecretRequest";
    static constexpr std::string_view jsonAlwaysWritten[] = {"id", "secret", "type"};
    bool operator==(const CreateSecretRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(CreateSecretRequest, (SecretIdField, SecretContentFields), ())

// Body of the change of a secret: only the fields that hold a value are sent.
struct UpdateSecretRequest : SecretContentFields {
    static constexpr std::string_view className = "UpdateSecretRequest";
    bool operator==(const UpdateSecretRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdateSecretRequest, (SecretContentFields), ())

}  // namespace ostrel::platform::cli::aaa::authentication::model
