#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"

namespace ostrel::platform::cli::aaa::authentication::api {

using apiclient::RestArgs;

namespace {

RestArgs domainArgs(const std::string& app, const std::string& trustedDomainUri) {
    return RestArgs().path("app", app).path("trustedDomainUri", trustedDomainUri);
}

}  // namespace

void TrustedDomainManagementApi::addMany(const std::string& app, const model::TrustedDomainsRequest& body) const {
    client_.call(addManyTrustedDomains, RestArgs().path("app", app).json(body));
}

void TrustedDomainManagementApi::add(const std::string& app, const std::string& trustedDomainUri) const {
    client_.call(addTrustedDomain, domainArgs(app, trustedDomainUri));
}

std::optional<model::TrustedDomainPartialSuccessResponse> TrustedDomainManagementApi::deleteMany(
    const std::string& app, const std::optional<std::string>& list) const {
    return client_.call(deleteManyTrustedDomains, RestArgs().path("app", app).query("list", list));
}

void TrustedDomainManagementApi::remove(const std::string& app, const std::string& trustedDomainUri) const {
    client_.call(deleteTrustedDomain, domainArgs(app, trustedDomainUri));
}

void TrustedDomainManagementApi::disable(const std::string& app) const {
    client_.call(disableTrustedDomains, RestArgs().path("app", app));
}

void TrustedDomainManagementApi::enable(const std::string& app) const {
    client_.call(enableTrustedDomains, RestArgs().path("app", app));
}

void TrustedDomainManagementApi::get(const std::string& app, const std::string& trustedDomainUri) const {
    client_.call(getTrustedDomain, domainArgs(app, trustedDomainUri));
}

std::optional<model::GetEnableTrustedDomainsResponse> TrustedDomainManagementApi::getEnabled(
    const std::string& app) const {
    return client_.call(getTrustedDomainsEnabled, RestArgs().path("app", app));
}

std::optional<model::TrustedDomainPageWToken> TrustedDomainManagementApi::list(
    const std::string& app, const std::optional<std::string>& pageToken,
    const std::optional<std::int32_t>& limit) const {
    return client_.call(
        listTrustedDomains,
        RestArgs().path("app", app).query("pageToken", pageToken).query("limit", apiclient::argumentText(limit)));
}

std::optional<model::TrustedDomainPageWToken> TrustedDomainManagementApi::list(
    const std::string& app, const std::map<std::string, std::string>& encodedQuery) const {
    return client_.call(listTrustedDomainsWithMap, RestArgs().path("app", app).encodedQueries(encodedQuery));
}

}  // namespace ostrel::platform::cli::aaa::authentication::api
