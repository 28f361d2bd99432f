#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/httpserver/PathTemplate.h"
#include "base/runtime/Source.h"

namespace base::httpserver {

// A request body too large to be read whole (answered 413).
class RequestBodyTooLargeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request body that ended early or was malformed: nothing of it may be kept (answered 400).
class IncompleteRequestBodyException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A request body in a format or a content coding that the route does not read (answered 415).
class UnsupportedMediaTypeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The query parameters of a request target: pairs split at "&", each split at its first "=" (a value may hold
// "=" unencoded), both percent-decoded with "+" read as a blank; pairs with an empty name are left out.
httplib::Params queryParameters(std::string_view target);

// The Content-Length of a request: 0 without one, the largest value for one that is no number.
std::uint64_t announcedBodyLength(const httplib::Request& request);

// Logs an answer's body cut short after `sent` bytes (of `length`, when it was announced) and why: the client sees
// only its connection close.
void logCutBody(const std::string& method, const std::string& path, std::uint64_t sent,
                std::optional<std::uint64_t> length, const std::string& reason);

// The first value of the header `name` (in any case), as the library's lookup gives it; null without one. A scan of
// the few headers, whose names mostly differ in length, costs less than the library's search, which folds the case
// of every byte it compares.
const std::string* firstHeader(const httplib::Headers& headers, std::string_view name);

// One request on its way through the router: the request and the answer being built, the path after the
// rewrite rules, its decoded segments and the parameters that the matched route bound.
class Exchange {
public:
    Exchange(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader* reader);

    const httplib::Request& request() const { return request_; }
    httplib::Response& response() { return response_; }

    // The method as the client sent it ("HEAD" also when a GET route answers it).
    const std::string& method() const { return request_.method; }
    // The path (still percent-encoded, no query) after the rewrite rules, and its decoded segments.
    const std::string& path() const { return path_; }
    const std::vector<std::string>& segments() const { return segments_; }
    void setPath(std::string rawPath);

    // The context path under which the matched handler is mounted ("" for the root) and the route's template.
    const std::string& contextPath() const { return contextPath_; }
    const std::string& routeTemplate() const { return routeTemplate_; }

    // The rest of the path bound to the template's "*", decoded, as the client sent it: where only repeated
    // slashes were folded before routing, the folded ones after the routed segments are kept ("keys/a//b" gives
    // "a//b"), so that a path value that is data arrives byte for byte. std::out_of_range without a "*".
    std::string verbatimRest() const;
    // A decoded parameter of the route's template; std::out_of_range for a name the template does not bind.
    const std::string& pathParam(std::string_view name) const;
    const PathTemplate::Parameters& pathParams() const { return parameters_; }

    // The first value of the query parameter `name`, decoded ("+" a blank); each "name=value" pair splits at its
    // first "=", so that a value may hold more. A name without "=" has the empty value. None when the query does not
    // name it.
    std::optional<std::string> query(std::string_view name) const;
    // Every value of the query parameter `name`, in the order of the request.
    std::vector<std::string> queryValues(std::string_view name) const;

    std::string header(const std::string& name) const { return request_.get_header_value(name); }
    bool hasHeader(const std::string& name) const { return request_.has_header(name); }

    // Streams the request body to the receiver chunk by chunk, as it arrives; false when the client broke off or
    // the receiver answered false. The body can be read once.
    bool readBody(const std::function<bool(const char* data, std::size_t length)>& receiver);
    // The same for a body that must arrive whole: IncompleteRequestBodyException when it ended early or was
    // malformed; false only when the receiver answered false.
    bool readWholeBody(const std::function<bool(const char* data, std::size_t length)>& receiver);
    // The whole request body, for small bodies: one of more than MAX_BODY_BYTES is refused with
    // RequestBodyTooLargeException, before any of it is read when its length is announced; one that ends early
    // with IncompleteRequestBodyException.
    static constexpr std::size_t MAX_BODY_BYTES = 8 * 1024 * 1024;
    std::string body();
    bool bodyRead() const { return bodyRead_; }
    // Whether the body was read to its end (false before it is read, and when reading stopped early).
    bool bodyComplete() const { return bodyComplete_; }

    // Answers with the chunks of a pull source, pulled only as the connection takes them: with a
    // Content-Length when the length is known, chunked otherwise.
    void sendSource(runtime::SourcePtr source, const std::string& contentType,
                    std::optional<std::uint64_t> length = std::nullopt);

    // Set by the router when a route matched.
    void bind(std::string contextPath, std::string routeTemplate, PathTemplate::Parameters parameters);

private:
    const httplib::Request& request_;
    httplib::Response& response_;
    const httplib::ContentReader* reader_;
    std::string path_;
    std::string sentPath_;
    std::vector<std::string> segments_;
    std::string contextPath_;
    std::string routeTemplate_;
    PathTemplate::Parameters parameters_;
    bool bodyRead_ = false;
    bool bodyComplete_ = false;
};

using RouteAction = std::function<void(Exchange& exchange)>;

// The routes of one handler object, given to it while it is mounted; templates are relative to the handler's
// context path.
class Routes {
public:
    virtual ~Routes() = default;
    virtual void add(const std::string& method, std::string_view pathTemplate, RouteAction action) = 0;

    void get(std::string_view pathTemplate, RouteAction action) { add("GET", pathTemplate, std::move(action)); }
    void head(std::string_view pathTemplate, RouteAction action) { add("HEAD", pathTemplate, std::move(action)); }
    void post(std::string_view pathTemplate, RouteAction action) { add("POST", pathTemplate, std::move(action)); }
    void put(std::string_view pathTemplate, RouteAction action) { add("PUT", pathTemplate, std::move(action)); }
    void patch(std::string_view pathTemplate, RouteAction action) { add("PATCH", pathTemplate, std::move(action)); }
    void del(std::string_view pathTemplate, RouteAction action) { add("DELETE", pathTemplate, std::move(action)); }
    void options(std::string_view pathTemplate, RouteAction action) { add("OPTIONS", pathTemplate, std::move(action)); }
};

// A handler object: registers its routes once, when mounted, and may wrap every one of its route actions (to set
// common headers or to turn failures into answers).
class RequestHandler {
public:
    virtual ~RequestHandler() = default;
    virtual void addRoutes(Routes& routes) = 0;
    virtual void handle(Exchange& exchange, const RouteAction& action) { action(exchange); }
};

// Routes requests by method and path template. The most specific template wins (segment by segment a literal
// before a parameter before "*"), then the one registered first. A HEAD request without a HEAD route goes to the
// GET route of its path. Mount everything before the server starts; matching is then read-only.
class Router {
public:
    // Mounts a handler under a context path ("/catalogs", or "" or "/" for the root).
    void mount(std::string_view contextPath, std::shared_ptr<RequestHandler> handler);
    // A route of its own, outside any handler.
    void add(const std::string& method, std::string_view pathTemplate, RouteAction action);

    enum class Outcome { Handled, NotFound, MethodNotAllowed };

    // Matches the exchange's method and segments and runs the route (through its handler's wrapper). For
    // MethodNotAllowed, `allowed` receives the methods that the path has routes for.
    Outcome dispatch(Exchange& exchange, std::vector<std::string>* allowed = nullptr) const;

private:
    struct Route {
        std::string method;
        std::string contextPath;
        PathTemplate pathTemplate;
        RouteAction action;
        std::shared_ptr<RequestHandler> handler;
    };

    void insert(Route route);
    const Route* find(const std::string& method, const std::vector<std::string>& segments,
                      PathTemplate::Parameters& parameters) const;

    // A list: a route inserted among the others moves none of them.
    std::map<std::string, std::list<Route>> routes_;
    std::vector<std::shared_ptr<RequestHandler>> handlers_;
};

}  // namespace base::httpserver
