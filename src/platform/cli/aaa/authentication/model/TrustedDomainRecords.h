#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/cli/aaa/model/ItemRecords.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The trusted domains of an app: the bodies and answers of TrustedDomainManagementApi.
namespace ostrel::platform::cli::aaa::authentication::model {

using records::jsonFormat;

// Body of addManyTrustedDomains: the domain URIs travel under the key "data".
struct TrustedDomainsRequest {
    static constexpr std::string_view className = "TrustedDomainsRequest";
    static constexpr base::json::Rename jsonNames[] = {{"domains", "data"}};
    std::optional<std::vector<std::string>> domains;
    bool operator==(const TrustedDomainsRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(TrustedDomainsRequest, (), (domains))

// The outcome for one domain: 204 when it was added or deleted, else an error code of the service.
struct TrustedDomainError {
    static constexpr std::string_view className = "TrustedDomainError";
    static constexpr std::string_view jsonAlwaysWritten[] = {"trustedDomain", "status"};
    std::optional<std::string> trustedDomain;
    std::optional<std::int32_t> status;
    bool operator==(const TrustedDomainError&) const = default;
};
BOOST_DESCRIBE_STRUCT(TrustedDomainError, (), (trustedDomain, status))

// Answer of deleteManyTrustedDomains, one entry per domain of the request.
using TrustedDomainPartialSuccessResponse =
    aaa::model::ItemList<TrustedDomainError, "TrustedDomainPartialSuccessResponse">;

using TrustedDomainPageWToken =
    records::LimitedPage<std::string, "TrustedDomainPageWToken", records::AbsentFields::WRITTEN_AS_NULL>;

struct GetEnableTrustedDomainsResponse {
    static constexpr std::string_view className = "GetEnableTrustedDomainsResponse";
    static constexpr std::string_view jsonAlwaysWritten[] = {"trustedDomainsEnabled"};
    std::optional<bool> trustedDomainsEnabled;
    bool operator==(const GetEnableTrustedDomainsResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(GetEnableTrustedDomainsResponse, (), (trustedDomainsEnabled))

}  // namespace ostrel::platform::cli::aaa::authentication::model
