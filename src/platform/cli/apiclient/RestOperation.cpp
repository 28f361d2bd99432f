/*
 * Turns the declaration of a REST operation and the arguments of one call into the URL and the
 * headers to send. RestArgs gathers the values through setters that return the object itself, so
 * that calls chain; expandUrl and expandHeaders then read it without changing it. Path and header
 * templates go through the same placeholder scan and differ in what a missing name does: a path
 * fails, a header keeps the placeholder. Query values are encoded when they are added, query names
 * only when the URL is built.
 */
#include "platform/cli/apiclient/RestOperation.h"

#include <stdexcept>

#include "base/http/HttpClient.h"
#include "base/text/PercentEncoding.h"

namespace ostrel::platform::cli::apiclient {

namespace {

// Replaces every "{name}" of the template by what `valueOf` gives for the name.
template <class ValueOf>
std::string fillPlaceholders(const std::string& text, const ValueOf& valueOf) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        // A "{" without a later "}" is no placeholder: the rest of the text, that brace included,
        // is copied as it stands.
        const std::size_t close = open == std::string::npos ? std::string::npos : text.find('}', open + 1);
        if (close == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        out += valueOf(text.substr(open + 1, close - open - 1));
        // Scanning goes on after the brace, so a filled-in value that itself holds "{x}" is not
        // expanded again.
        at = close + 1;
    }
    return out;
}

}  // namespace

std::string RestOperation::methodKey() const {
    std::string key = interfaceName + "#" + name + "(";
    for (std::size_t i = 0; i < parameterTypes.size(); ++i) {
        if (i > 0) key += ',';
        key += parameterTypes[i];
    }
    return key + ")";
}

// A second value for the same name replaces the first; query parameters, in contrast, are appended
// and may repeat.
RestArgs& RestArgs::path(std::string name, std::string value) {
    path_[std::move(name)] = std::move(value);
    return *this;
}

RestArgs& RestArgs::query(std::string name, std::optional<std::string> value) {
    return encodedQuery(std::move(name), encodeQueryValue(value));
}

RestArgs& RestArgs::encodedQuery(std::string name, std::optional<std::string> value) {
    // An absent value adds nothing, while an empty one is kept and sent as "name=".
    if (value) query_.push_back({std::move(name), std::move(*value)});
    return *this;
}

RestArgs& RestArgs::encodedQueries(const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) query_.push_back({name, value});
    return *this;
}

RestArgs& RestArgs::encodedQueries(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) encodedQuery(name, value);
    return *this;
}

RestArgs& RestArgs::header(std::string name, std::optional<std::string> value) {
    headers_[std::move(name)] = std::move(value);
    return *this;
}

RestArgs& RestArgs::jsonText(std::string text) {
    body_ = JsonBody{std::move(text)};
    return *this;
}

RestArgs& RestArgs::bytes(std::string data) {
    body_ = BytesBody{std::move(data)};
    return *this;
}

RestArgs& RestArgs::file(std::filesystem::path file) {
    body_ = FileBody{std::move(file)};
    return *this;
}

RestArgs& RestArgs::form(std::vector<FormPart> parts) {
    body_ = FormBody{std::move(parts)};
    return *this;
}

RestArgs& RestArgs::formPart(FormPart part) {
    // A body of another kind is dropped here; parts already in a form body stay, and the std::get
    // below cannot throw.
    if (!std::holds_alternative<FormBody>(body_)) body_ = FormBody{};
    std::get<FormBody>(body_).parts.push_back(std::move(part));
    return *this;
}

std::optional<std::string> encodeQueryValue(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return base::text::percentEncode(*value, ".-*_");
}

std::string expandUrl(const std::string& basePath, const RestOperation& operation, const RestArgs& args) {
    std::string path = fillPlaceholders(operation.path, [&](const std::string& name) {
        auto found = args.pathValues().find(name);
        if (found == args.pathValues().end()) {
            throw std::invalid_argument("No value for the path parameter " + name + " of " + operation.methodKey());
        }
        // One segment, encoded like a query value ("*" kept, "~" encoded); a lone "." or ".." never becomes a dot
        // segment.
        const auto& value = found->second;
        if (value == "." || value == "..") return base::http::encodePathSegment(value);
        return *encodeQueryValue(value);
    });
    std::string url = basePath;
    while (!url.empty() && url.back() == '/') url.pop_back();
    // With the base "/api/" and the path "/services/{serviceId}", a serviceId of "a b" gives
    // "/api/services/a%20b"; a path without a leading "/" gets one, and an empty path adds none.
    if (!path.empty() && path.front() != '/') url += '/';
    url += path;
    // A path that brings its own "?" has its query continued with "&".
    char separator = url.find('?') == std::string::npos ? '?' : '&';
    for (const auto& query : args.queries()) {
        url += separator;
        // The name is encoded here, but the value already is; encoding it again would turn "%20"
        // into "%2520".
        url += base::text::percentEncode(query.name, ".-*_") + "=" + query.encodedValue;
        separator = '&';
    }
    return url;
}

std::vector<std::pair<std::string, std::string>> expandHeaders(const RestOperation& operation, const RestArgs& args) {
    std::vector<std::pair<std::string, std::string>> headers;
    for (const auto& [name, value] : operation.headers) {
        headers.emplace_back(name, fillPlaceholders(value, [&](const std::string& key) {
                                 auto found = args.headerValues().find(key);
                                 if (found == args.headerValues().end()) return "{" + key + "}";
                                 return found->second.value_or("");
                             }));
    }
    return headers;
}

}  // namespace ostrel::platform::cli::apiclient
