#include "platform/data/local/dataservice/server/BaseServlet.h"

#include <algorithm>
#include <boost/json.hpp>
#include <boost/url.hpp>
#include <cctype>
#include <typeinfo>

#include "base/http/HttpClient.h"
#include "base/log/Log.h"
#include "base/text/Text.h"
#include "base/text/TypeName.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/Mount.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/common/server/utils/AutoRangeRequestSupport.h"
#include "platform/data/local/dataservice/db/model/Index.h"

namespace ostrel::platform::data::local::dataservice::server {

bool isJsonContentType(std::string_view contentType) {
    static constexpr std::string_view otherFormats[] = {"application/xml", "application/x-www-form-urlencoded",
                                                        "application/octet-stream", "application/x-protobuf",
                                                        "application/protobuf"};
    const auto type = base::text::toLower(base::text::trim(contentType.substr(0, contentType.find(';'))));
    if (type.starts_with("text/") || type.starts_with("multipart/")) return false;
    for (const auto other : otherFormats) {
        if (type == other) return false;
    }
    return true;
}

namespace {

using common::server::BlobConflictException;
using common::server::DispatchedActionException;
using common::server::NotImplementedException;

ActionResult jsonAnswer(int status, const boost::json::value& body) {
    ActionResult result;
    result.status = status;
    result.body = boost::json::serialize(body);
    result.headers.emplace("Content-Type", "application/json");
    return result;
}

ActionResult errorAnswer(int status, std::optional<std::string> message) {
    return ErrorResponse{std::move(message)}.answer(status);
}

// Streams the body of an answer that carries a source: with its Content-Length when it declares one.
void sendBodySource(base::httpserver::Exchange& exchange, const ActionResult& answer) {
    struct Shared final : base::runtime::Source {
        explicit Shared(std::shared_ptr<base::runtime::Source> s) : source(std::move(s)) {}
        std::optional<base::runtime::Chunk> next() override { return source->next(); }
        std::shared_ptr<base::runtime::Source> source;
    };
    std::optional<std::string> contentType;
    std::optional<std::uint64_t> length;
    bool encoded = false;
    for (const auto& [name, value] : answer.headers) {
        encoded = encoded || base::text::equalsIgnoreCase(name, "Content-Encoding");
        if (base::text::equalsIgnoreCase(name, "Content-Type") && !contentType) contentType = value;
        if (base::text::equalsIgnoreCase(name, "Content-Length") && !length) {
            if (const auto n = base::text::digitsToLong(value)) length = static_cast<std::uint64_t>(*n);
        }
    }
    // A body that is encoded already goes out as it is: the server must not compress it again for the client.
    if (encoded) const_cast<httplib::Request&>(exchange.request()).headers.erase("Accept-Encoding");
    auto& response = exchange.response();
    response.headers.erase("Content-Type");
    exchange.sendSource(std::make_unique<Shared>(answer.bodySource), contentType.value_or(""), length);
    if (!contentType) response.headers.erase("Content-Type");
}

std::string kindOf(const std::exception& failure) {
    return base::text::demangle(typeid(failure));
}

// The failure and its nested causes, one per line, for the log.
void describe(const std::exception& failure, std::string& out) {
    out += (out.empty() ? "" : "\ncaused by: ") + kindOf(failure) + ": " + failure.what();
    try {
        std::rethrow_if_nested(failure);
    } catch (const std::exception& cause) {
        describe(cause, out);
    } catch (...) {
        out += "\ncaused by: an unknown failure";
    }
}

// The outermost of the failure and its nested causes that is of one of the kinds; null when there is none.
template <class... Kinds>
const std::exception* causeOf(const std::exception& failure) {
    if ((... || (dynamic_cast<const Kinds*>(&failure) != nullptr))) return &failure;
    try {
        std::rethrow_if_nested(failure);
    } catch (const std::exception& cause) {
        return causeOf<Kinds...>(cause);
    } catch (...) {
    }
    return nullptr;
}

}  // namespace

void render(const ActionResult& result, httplib::Response& response) {
    // The server frames the body itself: framing headers of a forwarded answer would contradict it.
    const auto framing = [](const std::string& name) {
        using base::text::equalsIgnoreCase;
        return equalsIgnoreCase(name, "Content-Length") || equalsIgnoreCase(name, "Transfer-Encoding") ||
               equalsIgnoreCase(name, "Connection");
    };
    response.status = result.status;
    for (const auto& [name, value] : result.headers) {
        response.headers.erase(name);
    }
    for (const auto& [name, value] : result.headers) {
        if (!framing(name)) response.headers.emplace(name, value);
    }
    response.body = result.body;
}

std::string BaseServlet::readJsonBody(base::httpserver::Exchange& exchange) {
    if (exchange.hasHeader("Content-Type") && !isJsonContentType(exchange.header("Content-Type"))) {
        throw base::httpserver::UnsupportedMediaTypeException("The request body must be JSON, not " +
                                                              exchange.header("Content-Type"));
    }
    return exchange.body();
}

BaseServlet::BaseServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy, bool autoRange)
    : hostPolicy_(hostPolicy ? std::move(hostPolicy) : std::make_shared<const common::server::HostPolicy>("")),
      autoRange_(autoRange) {}

void BaseServlet::addRoutes(base::httpserver::Routes& routes) {
    servletRoutes(routes);
    routes.options("/*", [this](base::httpserver::Exchange& exchange) { options(exchange); });
}

std::vector<std::string> BaseServlet::allowedRequestHeaders() const {
    return {"Accept", "Authorization", "Content-Type", "Range"};
}

void BaseServlet::crossOriginHeaders(base::httpserver::Exchange& exchange) const {
    // The decoded path after the rewrite rules, so that neither "//oauth" nor "/%6Fauth" slips through.
    const auto& segments = exchange.segments();
    if (!segments.empty() && segments.front() == "oauth") return;
    if (!exchange.hasHeader("Origin")) return;
    const auto origin = exchange.header("Origin");
    if (!hostPolicy_->isOwnOrigin(origin, exchange.request().local_port)) return;
    exchange.response().set_header("Access-Control-Allow-Origin", origin);
    exchange.response().set_header("Vary", "Origin");
}

void BaseServlet::options(base::httpserver::Exchange& exchange) const {
    auto& response = exchange.response();
    response.status = 200;
    if (!exchange.hasHeader("Access-Control-Request-Headers")) return;
    const auto allowed = allowedRequestHeaders();
    std::string answer;
    const auto requested = exchange.header("Access-Control-Request-Headers");
    std::size_t begin = 0;
    while (begin <= requested.size()) {
        const auto comma = std::min(requested.find(',', begin), requested.size());
        const auto name = base::text::trim(std::string_view(requested).substr(begin, comma - begin), " \t");
        const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& header) {
            return base::text::equalsIgnoreCase(header, name);
        });
        if (!name.empty() && known) answer += (answer.empty() ? "" : ", ") + std::string(name);
        begin = comma + 1;
    }
    if (!answer.empty()) response.set_header("Access-Control-Allow-Headers", answer);
}

void BaseServlet::handle(base::httpserver::Exchange& exchange, const base::httpserver::RouteAction& action) {
    crossOriginHeaders(exchange);
    auto& response = exchange.response();
    bool succeeded = false;
    // A page of another origin may make a browser send a write without asking first: only the service's own
    // pages may change its state.
    const auto& method = exchange.method();
    const bool changes = method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
    if (changes && exchange.hasHeader("Origin") &&
        !hostPolicy_->isOwnOrigin(exchange.header("Origin"), exchange.request().local_port)) {
        render(errorAnswer(403, "Cross-origin request refused: " + exchange.header("Origin")), response);
        return;
    }
    try {
        // No id holds a NUL: it would cut the texts that quote it.
        for (const auto& [name, value] : exchange.pathParams()) {
            if (value.find('\0') != std::string::npos) {
                throw std::invalid_argument("requirement failed: Path parameter " +
                                            (name == "*" ? restParameterName() : name) +
                                            " must not contain NUL characters");
            }
        }
        action(exchange);
        succeeded = true;
    } catch (...) {
        const auto failure = std::current_exception();
        const auto answer = transformException(failure);
        if (!answer) throw;
        response.body.clear();
        response.content_provider_ = nullptr;
        response.content_length_ = 0;
        response.is_chunked_content_provider_ = false;
        response.headers.erase("Content-Length");
        response.headers.erase("Content-Range");
        render(*answer, response);
        if (answer->bodySource) sendBodySource(exchange, *answer);
    }
    // Answers are JSON unless a route says otherwise; a refusal with no body has no type (no body is no JSON).
    const bool emptyRefusal = response.status >= 400 && response.body.empty() && !response.content_provider_;
    if (!response.has_header("Content-Type") && !emptyRefusal) {
        response.set_header("Content-Type", "application/json");
    }
    if (succeeded && autoRange_) common::server::utils::AutoRangeRequestSupport::renderResponse(exchange);
}

std::optional<ActionResult> BaseServlet::transformException(const std::exception_ptr& failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const common::db::engine::UniqueKeyViolationException& conflict) {
        return errorAnswer(409, std::string(conflict.what()));
    } catch (const common::db::engine::DatabaseLockTimeoutException& conflict) {
        return errorAnswer(409, std::string(conflict.what()));
    } catch (const common::server::ConflictException& conflict) {
        return errorAnswer(409, std::string(conflict.what()));
    } catch (const BlobConflictException& conflict) {
        return jsonAnswer(409, boost::json::object{{"existingObject",
                                                    boost::json::object{{"contentLength", conflict.contentLength()}}}});
    } catch (const common::db::MountAlreadyExists& exists) {
        return errorAnswer(409, "Catalog " + exists.id() + " already exists");
    } catch (const common::db::MountRefused& refused) {
        return errorAnswer(409, std::string(refused.what()));
    } catch (const common::db::engine::DatabaseClosedException& closed) {
        // The catalog was removed while the request ran.
        if (!closed.catalog().empty()) return errorAnswer(404, closed.catalog() + " does not exist");
        return defaultExceptionTransformations(failure);
    } catch (...) {
        return defaultExceptionTransformations(failure);
    }
}

ActionResult BaseServlet::defaultExceptionTransformations(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const NotImplementedException& error) {
        return errorAnswer(501, std::string(error.what()));
    } catch (const common::NoSuchElementException& error) {
        const std::string message = error.what();
        return errorAnswer(404, message.empty() ? std::nullopt : std::optional(message));
    } catch (const base::httpserver::RequestBodyTooLargeException& error) {
        return errorAnswer(413, std::string(error.what()));
    } catch (const base::httpserver::UnsupportedMediaTypeException& error) {
        return errorAnswer(415, std::string(error.what()));
    } catch (const common::server::MethodNotAllowedException& error) {
        auto answer = errorAnswer(405, std::string(error.what()));
        answer.headers.emplace("Allow", error.allowed());
        return answer;
    } catch (const std::invalid_argument& error) {
        return errorAnswer(400, std::string(error.what()));
    } catch (const db::model::UnsupportedOperationException& error) {
        return errorAnswer(400, std::string(error.what()));
    } catch (const db::model::AssertionFailure& error) {
        return errorAnswer(400, std::string(error.what()));
    } catch (const DispatchedActionException& forwarded) {
        return forwarded.action();
    } catch (const std::exception& error) {
        std::string description;
        describe(error, description);
        // Files ran out for a while (many clients at once): the client may repeat the request.
        if (causeOf<common::db::engine::TooManyOpenFilesException>(error) != nullptr) {
            base::log::getLogger("BaseServlet")->warn("Request refused for want of files: {}", description);
            return errorAnswer(503, std::string(TOO_MANY_OPEN_FILES));
        }
        // The platform out of reach (a request to its token endpoint, say, that found no peer or got no answer in
        // time) is a failure upstream, told in plain words.
        if (const auto* unanswered = causeOf<base::http::ConnectError, base::http::TimeoutError>(error)) {
            base::log::getLogger("BaseServlet")->warn("The platform could not be reached: {}", description);
            return errorAnswer(502, "The service could not reach the platform: " + std::string(unanswered->what()));
        }
        // The service's own failure: its kind and causes go to the log; the client reads its message only.
        base::log::getLogger("BaseServlet")->error("Request failed: {}", description);
        return errorAnswer(500, std::string(error.what()));
    } catch (...) {
        base::log::getLogger("BaseServlet")->error("Request failed with an unknown failure");
        return errorAnswer(500, "Internal failure");
    }
}

std::string ServletScope::baseUrl(const base::httpserver::Exchange& exchange) {
    const auto& request = exchange.request();
    return baseUrl(request.get_header_value("Host"), request.local_addr, request.local_port);
}

std::string ServletScope::baseUrl(std::string_view hostHeader, const std::string& localAddress, int localPort) {
    // Only a name or an address and a port go into links: never user information or anything after the port.
    const auto authority = boost::urls::parse_authority(hostHeader);
    if (authority && !authority->has_userinfo() && !authority->encoded_host().empty()) {
        const std::string_view host = authority->encoded_host();  // an IPv6 address in its brackets
        const bool plainName = std::all_of(host.begin(), host.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
        });
        const auto type = authority->host_type();
        const bool address = type == boost::urls::host_type::ipv4 || type == boost::urls::host_type::ipv6;
        const auto port = authority->has_port() ? std::string_view(authority->port()) : std::string_view("80");
        const auto number = base::text::digitsToLong(port);
        if ((address || (type == boost::urls::host_type::name && plainName)) && port.size() <= 5 && number &&
            *number <= 65535) {
            return "http://" + std::string(host) + ":" + std::string(port);
        }
    }
    const bool ipv6 = localAddress.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + localAddress + "]" : localAddress) + ":" + std::to_string(localPort);
}

}  // namespace ostrel::platform::data::local::dataservice::server
