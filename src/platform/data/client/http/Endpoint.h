#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/client/http/HttpMessages.h"
#include "platform/data/client/model/ApiType.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/utils/FiniteDuration.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client {

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

// A query in iteration order: each name with its values.
using QueryMap = std::vector<std::pair<std::string, std::vector<std::string>>>;

class Api {
public:
    virtual ~Api() = default;
    virtual const ApiType& apiType() const = 0;
};

// The description of one remote operation shared by both kinds of records.
class Endpoint : public Api {
public:
    virtual std::set<int> acceptableNonSuccessStatusCodes() const { return {}; }
    virtual bool forceStrict() const { return false; }
    virtual std::vector<HttpHeader> headers() const { return {}; }
    virtual std::optional<HttpEntity> httpEntity() const { return std::nullopt; }
    virtual bool isStreamingRequest() const { return false; }
    virtual FiniteDuration maxWaitingTimeBetweenRetries(const RetryPolicyType& t) const {
        return RetryPolicyType::maxWaitingTimeBetweenRetries(t);
    }
    virtual std::string method() const { return "GET"; }
    virtual FiniteDuration perRequestTimeout(const RetryPolicyType& t) const {
        return RetryPolicyType::perRequestTimeout(t);
    }
    virtual std::set<int> retriableHttpStatusCodes() const;
    virtual FiniteDuration retriesDeadline(const RetryPolicyType& t) const {
        return RetryPolicyType::retriesDeadline(t);
    }
    // The record's text form, e.g. "GetBlob(catalog,layer,handle)".
    virtual std::string toString() const = 0;
};

// A request relative to the base URL of its API.
class RestEndpoint : public Endpoint {
public:
    virtual HttpHeader acceptHeader() const { return {"Accept", "application/json"}; }
    // `basePath` immediately followed by `path` (no separator added), the query of `query`, the Accept header
    // first and then `headers`. A joined text that is not a URI fails with std::invalid_argument. Values that a
    // record puts into its path go through UriUtils::pathSegment.
    HttpRequest asHttpRequest(const std::string& basePath) const;
    virtual std::string path() const = 0;
    virtual QueryMap query() const = 0;

    std::vector<std::pair<std::string, std::string>> queryAsSeq() const;
    // The value of a parameter that is sent as its name alone, without "=".
    static const std::string& EmptyQueryValue();
    static QueryMap createParamMap(const std::vector<std::pair<std::string, std::optional<std::string>>>& params);
};

// The base of the requests of one API whose records put nothing into the query unless they say otherwise.
template <const ApiType& api>
class ApiEndpoint : public RestEndpoint {
public:
    const ApiType& apiType() const override { return api; }
    QueryMap query() const override { return {}; }
};

// A request that follows an absolute link that an earlier answer supplied.
class HyperMediaEndpoint : public Endpoint {
public:
    HttpRequest asHttpRequest() const;
    virtual std::string uri() const = 0;
};

// Shared by all attempts of one operation: `id` names it, `operationId` is its idempotency key.
class TemplateId {
public:
    TemplateId();
    const std::string& id() const { return id_; }
    const std::string& operationId() const { return operationId_; }
    // id, "-" and a new random UUID: 43 characters, new on every call.
    std::string requestId() const;
    const std::string& toString() const { return id_; }

private:
    std::string id_;
    std::string operationId_;
};

class TemplateIdGenerator {
public:
    virtual ~TemplateIdGenerator() = default;
    virtual std::shared_ptr<const TemplateId> apply() const = 0;
};

class TemplateIdGeneratorImpl final : public TemplateIdGenerator {
public:
    std::shared_ptr<const TemplateId> apply() const override { return std::make_shared<const TemplateId>(); }
};

struct RequestTemplate {
    std::optional<zri::ZRI> zri;
    std::shared_ptr<const Endpoint> endpoint;
    std::optional<model::ByteRange> byteRange;
    std::shared_ptr<const TemplateId> templateId = std::make_shared<const TemplateId>();

    RequestTemplate(std::optional<zri::ZRI> z, std::shared_ptr<const Endpoint> e,
                    std::optional<model::ByteRange> range = std::nullopt,
                    std::shared_ptr<const TemplateId> id = std::make_shared<const TemplateId>())
        : zri(std::move(z)), endpoint(std::move(e)), byteRange(std::move(range)), templateId(std::move(id)) {}
    explicit RequestTemplate(std::shared_ptr<const Endpoint> e) : RequestTemplate(std::nullopt, std::move(e)) {}

    // Records compare by value (their text form), the template id by identity.
    bool operator==(const RequestTemplate& o) const;
    // "RequestTemplate(Some(zri:...),<record>,None,<id>)"
    std::string toString() const;
};

}  // namespace ostrel::platform::data::client
