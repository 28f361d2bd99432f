/*
 * Builds, prints and hashes the settings that say how requests to the platform are signed. Account
 * settings come either from a config, read in one go, or from a builder that collects optional
 * slots and tests for the required ones only when the settings are built. The free toString and
 * hashOf take the variant and pick the code for the held type through std::visit. The text forms
 * hide the access key secret and the fixed token, while equality and the hash work on the real
 * values.
 */
#include "platform/data/client/auth/RequestSignerSettings.h"

#include <stdexcept>

#include "platform/data/client/DataClientException.h"
#include "platform/data/client/utils/ConfigOps.h"

namespace ostrel::platform::data::client {

namespace {
// The mask has a fixed length, so the text form doesn't give away how long the hidden value is.
constexpr const char* Mask = "****";

// Null is refused before the slot is touched, so a failed call leaves an earlier value in place. A
// second successful call replaces the first.
void setSlot(std::optional<std::string>& slot, const std::string* value, const char* field) {
    if (value == nullptr) throw std::invalid_argument(std::string("requirement failed: ") + field + " cannot be null");
    slot = *value;
}
}  // namespace

std::string optionalText(const std::optional<std::string>& v) {
    return v ? "Some(" + *v + ")" : "None";
}

OstrelAccountRequestSignerSettings OstrelAccountRequestSignerSettings::fromConfig(const base::config::Config& config) {
    OstrelAccountRequestSignerSettings s;
    s.ostrelClientId = config.getString(clientIdKey);
    s.ostrelAccessKeyId = config.getString(accessKeyIdKey);
    s.ostrelAccessKeySecret = config.getString(accessSecretKey);
    s.ostrelTokenEndpointUrl = ConfigOps::getOption(config, urlEndPointKey);
    s.ostrelTokenScope = ConfigOps::getOption(config, scopeKey);
    return s;
}

// With client id "c", key id "k" and no optional fields this gives
// OstrelAccountRequestSignerSettings(c,k,****,None,None).
std::string OstrelAccountRequestSignerSettings::toString() const {
    return "OstrelAccountRequestSignerSettings(" + ostrelClientId + "," + ostrelAccessKeyId + "," + Mask + "," +
           optionalText(ostrelTokenEndpointUrl) + "," + optionalText(ostrelTokenScope) + ")";
}

using Builder = OstrelAccountRequestSignerSettings::Builder;

Builder& Builder::withOstrelTokenEndpointUrl(const std::string* v) {
    setSlot(url_, v, "ostrelTokenEndpointUrl");
    return *this;
}
Builder& Builder::withOstrelClientId(const std::string* v) {
    setSlot(clientId_, v, "ostrelClientId");
    return *this;
}
Builder& Builder::withOstrelAccessKeyId(const std::string* v) {
    setSlot(keyId_, v, "ostrelAccessKeyId");
    return *this;
}
Builder& Builder::withOstrelAccessKeySecret(const std::string* v) {
    setSlot(secret_, v, "ostrelAccessKeySecret");
    return *this;
}
Builder& Builder::withOstrelTokenScope(const std::string* v) {
    setSlot(scope_, v, "ostrelTokenScope");
    return *this;
}

// The slots are tested in a fixed order, so with several missing the client id is named first. The
// dereferences in the return rely on requiredFieldError not coming back. The builder itself is
// unchanged and can build again.
OstrelAccountRequestSignerSettings Builder::build() const {
    if (!clientId_) ExceptionUtils::requiredFieldError("ostrelClientId");
    if (!keyId_) ExceptionUtils::requiredFieldError("ostrelAccessKeyId");
    if (!secret_) ExceptionUtils::requiredFieldError("ostrelAccessKeySecret");
    // The values are matched to the struct's fields by position. The first three are plain
    // strings, so swapping two here or in the struct would still compile.
    return {*clientId_, *keyId_, *secret_, url_, scope_};
}

std::string OstrelTokenRequestSignerSettings::toString() const {
    return std::string("OstrelTokenRequestSignerSettings(") + Mask + ")";
}

std::string RefreshingOstrelTokenRequestSignerSettings::toString() const {
    return "RefreshingOstrelTokenRequestSignerSettings(" + ostrelTokenPath + ")";
}

std::string toString(const RequestSignerSettings& s) {
    return std::visit([](const auto& v) { return v.toString(); }, s);
}

// Must agree with operator==: each field that equality compares goes into the hash, so equal
// settings hash alike. A field added to a struct is compared automatically but has to be added
// here by hand.
std::size_t hashOf(const RequestSignerSettings& s) {
    std::hash<std::string> h;
    // An absent field adds a fixed number, so it still takes its place in the mix.
    auto opt = [&](const std::optional<std::string>& v) { return v ? h(*v) : 0x9e3779b9u; };
    return std::visit(
        [&](const auto& v) -> std::size_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, OstrelAccountRequestSignerSettings>) {
                // Multiplying by 31 before each addition makes the order count: field hashes 2 and
                // 3 give 2 * 31 + 3 = 65, but 3 and 2 give 95. Overflow just wraps, as std::size_t
                // is unsigned.
                std::size_t x = h(v.ostrelClientId);
                x = x * 31 + h(v.ostrelAccessKeyId);
                x = x * 31 + h(v.ostrelAccessKeySecret);
                x = x * 31 + opt(v.ostrelTokenEndpointUrl);
                return x * 31 + opt(v.ostrelTokenScope);
            } else if constexpr (std::is_same_v<T, OstrelTokenRequestSignerSettings>) {
                // The added 1 here and 2 below keep a token and a path with the same text apart: a
                // string hash of 10 gives 71 and 72.
                return h(v.ostrelToken) * 7 + 1;
            } else {
                return h(v.ostrelTokenPath) * 7 + 2;
            }
        },
        s);
}

}  // namespace ostrel::platform::data::client
