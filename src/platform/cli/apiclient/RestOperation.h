#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/json/JsonRecords.h"

namespace ostrel::platform::cli::apiclient {

// One operation of a REST interface, declared once: what the request looks like and how it is named in the request
// log and in failure messages. Path parameters are written "{name}"; a header value may hold "{name}" placeholders
// that the call's header arguments fill.
struct RestOperation {
    std::string interfaceName;                                 // simple name of the REST interface: "ServicesApi"
    std::string name;                                          // operation: "getServiceInfoById"
    std::vector<std::string> parameterTypes;                   // simple type names: {"String", "String"}
    std::string method;                                        // "GET", "POST", ...
    std::string path;                                          // "/services/{serviceId}"
    std::vector<std::pair<std::string, std::string>> headers;  // {"X-Correlation-ID", "{xCorrelationID}"}
    // A POST or PATCH whose effect is the same when the service applies it twice (it sets a state, such as a
    // permission or an enabled flag, instead of adding something): repeated on a failure as a PUT is.
    bool repeatable = false;

    // "ServicesApi#getServiceInfoById(String,String)".
    std::string methodKey() const;
};

// An operation with its answer type: a record (read with the JSON record mapper), boost::json::value, std::string
// (the answer body as text), InputStreamHolder (a download streamed to a file) or void (no answer read). With
// parameters it is a declaration of a REST interface (RestInterface.h); without, the request alone.
template <class Answer = void, class... Params>
struct Operation;

// One part of a form body: a value, or a file sent with its name and content type.
struct FormPart {
    std::string name;
    std::string value;
    std::optional<std::filesystem::path> file;
};

// The request body of a call.
struct NoBody {};
struct JsonBody {
    std::string text;
};
struct BytesBody {
    std::string bytes;
};
struct FileBody {
    std::filesystem::path path;
};
struct FormBody {
    std::vector<FormPart> parts;
};
using RequestBody = std::variant<NoBody, JsonBody, BytesBody, FileBody, FormBody>;

// The arguments of one call: path, query and header values and the body. An absent query or header value leaves
// its key or header out.
class RestArgs {
public:
    RestArgs& path(std::string name, std::string value);
    // Sent percent-encoded.
    RestArgs& query(std::string name, std::optional<std::string> value);
    // Sent as given (already encoded, such as page tokens).
    RestArgs& encodedQuery(std::string name, std::optional<std::string> value);
    RestArgs& encodedQueries(const std::map<std::string, std::string>& values);
    // A key without a value is left out.
    RestArgs& encodedQueries(const std::map<std::string, std::optional<std::string>>& values);
    RestArgs& header(std::string name, std::optional<std::string> value);

    template <class T>
    RestArgs& json(const T& record) {
        body_ = JsonBody{base::json::writeRecord(record, false)};
        return *this;
    }
    // A JSON body already written.
    RestArgs& jsonText(std::string text);
    RestArgs& bytes(std::string data);
    RestArgs& file(std::filesystem::path file);
    RestArgs& form(std::vector<FormPart> parts);
    // One more part of a form body.
    RestArgs& formPart(FormPart part);

    struct Query {
        std::string name;
        std::string encodedValue;
    };
    const std::map<std::string, std::string>& pathValues() const { return path_; }
    const std::vector<Query>& queries() const { return query_; }
    const std::map<std::string, std::optional<std::string>>& headerValues() const { return headers_; }
    const RequestBody& body() const { return body_; }

private:
    std::map<std::string, std::string> path_;
    std::vector<Query> query_;
    std::map<std::string, std::optional<std::string>> headers_;
    RequestBody body_;
};

// The request of an operation without parameters.
template <class Answer>
struct Operation<Answer> : RestOperation {
    // The call with no arguments (the client is RestClient).
    template <class Client>
    auto operator()(const Client& client) const {
        return client.template callAs<Answer>(*this, RestArgs{});
    }
};

// The text of a number or boolean argument ("true", "false", decimal); absent stays absent.
template <class T>
std::optional<std::string> argumentText(const std::optional<T>& value) {
    static_assert(std::is_same_v<T, bool> || std::is_integral_v<T>, "a number or a boolean");
    if (!value) return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        return std::string(*value ? "true" : "false");
    } else {
        return std::to_string(*value);
    }
}

// Percent-encodes a query value the way the platform's listings expect it: the HTML form encoding of the UTF-8
// bytes with every blank as "%20" instead of "+". Absent stays absent.
std::optional<std::string> encodeQueryValue(const std::optional<std::string>& value);

// The request line and headers of a call: URL of the base path, the expanded path and the query; the operation's
// headers with their placeholders filled (an absent value fills in as the empty text, so that the empty-header filter
// drops the header; a placeholder the call does not name stays as written). Fails with std::invalid_argument when a
// path parameter has no value.
std::string expandUrl(const std::string& basePath, const RestOperation& operation, const RestArgs& args);
std::vector<std::pair<std::string, std::string>> expandHeaders(const RestOperation& operation, const RestArgs& args);

}  // namespace ostrel::platform::cli::apiclient
