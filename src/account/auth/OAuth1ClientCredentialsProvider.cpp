/*
 * Checks the settings of an app's credentials once, at construction, and turns them into a signer
 * and a token endpoint. Later calls hand out that signer and make token requests carrying the
 * stored scope. The shorter constructor supplies a clock and delegates, so both go through the
 * same checks.
 */
#include "account/auth/OAuth1ClientCredentialsProvider.h"

#include <cstdio>

#include "account/util/SettableSystemClock.h"
#include "base/text/TypeName.h"

namespace ostrel::account {

// Gives the type name, "@" and the object's address in hex, such as "@7f10" for address 0x7f10.
// Two objects alive at once therefore print differently even with equal settings.
std::string ClientAuthorizationRequestProvider::toString() const {
    char id[32];
    std::snprintf(id, sizeof(id), "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(static_cast<const void*>(this))));
    // typeid of the dereferenced object names the derived class, not this base.
    return base::text::printedTypeName(typeid(*this)) + "@" + id;
}

namespace {
// Returns a reference into the optional, so the result is valid only as long as the caller's
// optional is.
template <class T>
const T& required(const std::optional<T>& value, const char* message) {
    if (!value) throw NullValueException(message);
    return *value;
}
}  // namespace

OAuth1ClientCredentialsProvider::OAuth1ClientCredentialsProvider(std::shared_ptr<base::runtime::Clock> clock,
                                                                 std::optional<std::string> tokenEndpointUrl,
                                                                 std::optional<std::string> accessKeyId,
                                                                 std::optional<std::string> accessKeySecret,
                                                                 std::optional<std::string> scope)
    : clock_(std::move(clock)), scope_(std::move(scope)) {
    // The order of the checks decides the message when several settings are missing: clock, URL,
    // key id, then secret. A missing scope is accepted.
    if (!clock_) throw NullValueException("clock is required");
    tokenEndpointUrl_ = required(tokenEndpointUrl, "tokenEndpointUrl is required");
    const auto& id = required(accessKeyId, "accessKeyId is required");
    const auto& secret = required(accessKeySecret, "accessKeySecret is required");
    // The signer shares the clock that getClock returns, so its timestamps follow any adjustment
    // made to that clock.
    oauth1Signer_ = std::make_shared<OAuth1Signer>(clock_, id, secret, SignatureMethod::HMACSHA256);
}

OAuth1ClientCredentialsProvider::OAuth1ClientCredentialsProvider(std::optional<std::string> tokenEndpointUrl,
                                                                 std::optional<std::string> accessKeyId,
                                                                 std::optional<std::string> accessKeySecret,
                                                                 std::optional<std::string> scope)
    : OAuth1ClientCredentialsProvider(std::make_shared<SettableSystemClock>(), std::move(tokenEndpointUrl),
                                      std::move(accessKeyId), std::move(accessKeySecret), std::move(scope)) {}

// The caller owns a fresh request each time, and changing it leaves the provider as it was.
std::unique_ptr<AccessTokenRequest> OAuth1ClientCredentialsProvider::getNewAccessTokenRequest() const {
    auto request = std::make_unique<ClientCredentialsGrantRequest>();
    request->setScope(scope_);
    return request;
}

}  // namespace ostrel::account
