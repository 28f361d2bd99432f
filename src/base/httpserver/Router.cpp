/*
 * Picks the route for a request and gives its action an Exchange to read the request and answer
 * it. Routes come in through mount or add, and both end in insert, which keeps each method's
 * routes ordered by how specific they are. dispatch relies on that order, since find takes the
 * first match. It binds the route to the Exchange before the action runs, and pathParam and
 * verbatimRest read what was bound. The body is read through readBody, which works once per
 * Exchange; readWholeBody and body build on it.
 */
#include "base/httpserver/Router.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <stdexcept>

#include "base/log/Log.h"
#include "base/runtime/FailureText.h"
#include "base/text/PercentEncoding.h"
#include "base/text/Text.h"

namespace base::httpserver {

namespace {

// Gives a context that can stand in front of a template: "app/" becomes "/app", while "/" and ""
// both become "", so joining does not double a slash.
std::string normalizedContext(std::string_view contextPath) {
    std::string context(contextPath);
    while (!context.empty() && context.back() == '/') {
        context.pop_back();
    }
    if (!context.empty() && context.front() != '/') {
        context.insert(context.begin(), '/');
    }
    return context;
}

// The root template of a context is the context itself: "/app" and "/" give "/app", and "/app" and
// "items" give "/app/items". Without a context the root stays "/".
std::string joinTemplate(const std::string& context, std::string_view pathTemplate) {
    std::string joined = context;
    if (pathTemplate.empty() || pathTemplate == "/") {
        return joined.empty() ? "/" : joined;
    }
    if (pathTemplate.front() != '/') {
        joined += '/';
    }
    joined += pathTemplate;
    return joined;
}

}  // namespace

namespace {

// Percent escapes decoded and "+" read as a blank; a "%" that starts no escape stays as it is.
std::string decodeQueryText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a "%" or "%4" at the end is copied as it
        // stands. Text is decoded in one pass: "%2B" gives a plus that is not turned into a blank,
        // and "%2541" gives "%41".
        const int high = text[i] == '%' && i + 2 < text.size() ? text::hexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? text::hexDigitValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

}  // namespace

httplib::Params queryParameters(std::string_view target) {
    httplib::Params params;
    const auto question = target.find('?');
    if (question == std::string_view::npos) return params;
    const auto query = target.substr(question + 1);
    std::size_t begin = 0;
    // Runs once more when begin equals the size, for an empty query or after a final "&"; that
    // pair has an empty name and is skipped. The loop ends because begin then moves one past the
    // size.
    while (begin <= query.size()) {
        const auto end = std::min(query.find('&', begin), query.size());
        const auto pair = query.substr(begin, end - begin);
        const auto equals = pair.find('=');
        const auto name = pair.substr(0, equals);
        if (!name.empty()) {
            // Only the first "=" separates: "a=b=c" is "a" with "b=c". A name without "=" gets an
            // empty value, and a name sent twice is kept twice.
            const auto value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
            params.emplace(decodeQueryText(name), decodeQueryText(value));
        }
        begin = end + 1;
    }
    return params;
}

// The pointer leads into `headers` and is valid only while that entry is; a header that is absent
// gives null, one that is present but empty does not.
const std::string* firstHeader(const httplib::Headers& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() && base::text::equalsIgnoreCase(key, name)) return &value;
    }
    return nullptr;
}

void logCutBody(const std::string& method, const std::string& path, std::uint64_t sent,
                std::optional<std::uint64_t> length, const std::string& reason) {
    base::log::getLogger("HttpServer")
        ->error("{} {}: the body ended after {}{} bytes: {}", method, path, sent,
                length ? " of " + std::to_string(*length) : std::string(), reason);
}

// Without the header the answer is 0, which is also what a chunked body gives. Text that is not
// wholly a number, or one too large for 64 bits, gives the largest value, so a size limit refuses
// it.
std::uint64_t announcedBodyLength(const httplib::Request& request) {
    const std::string* found = firstHeader(request.headers, "Content-Length");
    if (!found) return 0;
    const std::string& text = *found;
    std::uint64_t length = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), length);
    return read.ec == std::errc() && read.ptr == text.data() + text.size() ? length : UINT64_MAX;
}

Exchange::Exchange(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader* reader)
    : request_(request), response_(response), reader_(reader) {
    const auto query = request.target.find('?');
    // The path as sent is kept aside because rewrite rules replace path_ through setPath;
    // verbatimRest needs both. Without a query, find gives npos and the whole target is taken.
    sentPath_ = request.target.substr(0, query);
    setPath(sentPath_);
}

// Gives the rest of the path with the repeated slashes that a rewrite has folded. Needs a bound
// route with a "*" parameter, for pathParam throws otherwise. Where the sent path cannot be
// matched to the routed one, the bound value is returned.
std::string Exchange::verbatimRest() const {
    const std::string& rest = pathParam("*");
    const auto position = PathTemplate(routeTemplate_).restPosition();
    // Together with the size comparison below this keeps the index *position - 1 inside `kept`.
    if (!position || *position > segments_.size()) return rest;
    const auto sent = splitPath(sentPath_);
    // Where each routed segment stands among the sent ones, when folding repeated slashes is all that changed the
    // path (only a last segment stays empty); another rewrite's rest stands as it is.
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (!sent[i].empty() || i + 1 == sent.size()) kept.push_back(i);
    }
    if (kept.size() != segments_.size()) return rest;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (sent[kept[i]] != segments_[i]) return rest;
    }
    // Starting right after the segment before the rest, not at the first kept one of it, saves
    // slashes at its front. Sent segments "files", "", "a", "", "b" give kept 0, 2, 4; with the
    // rest at position 1, from is 1 and the result is "/a//b".
    const std::size_t from = *position == 0 ? 0 : kept[*position - 1] + 1;
    std::string verbatim;
    for (std::size_t i = from; i < sent.size(); ++i) {
        if (i > from) verbatim += '/';
        verbatim += sent[i];
    }
    return verbatim;
}

// Path and segments change together, because routing looks only at the segments. Parameters
// already bound stay as they are, so a rewrite has to come before dispatch.
void Exchange::setPath(std::string rawPath) {
    path_ = std::move(rawPath);
    segments_ = splitPath(path_);
}

namespace {

// Calls `found` with the decoded value of each pair of the request's query that names `name`, until it answers false.
void forEachQueryValue(const std::string& target, std::string_view name,
                       const std::function<bool(std::string value)>& found) {
    const auto mark = target.find('?');
    if (mark == std::string::npos) return;
    const std::string_view text = std::string_view(target).substr(mark + 1);
    // The plus signs go first: decoded the other way round, the plus from "%2B" would become a
    // blank too.
    const auto decoded = [](std::string_view part) {
        std::string blanks(part);
        std::replace(blanks.begin(), blanks.end(), '+', ' ');
        return percentDecode(blanks);
    };
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find('&', start), text.size());
        const std::string_view pair = text.substr(start, end - start);
        const auto equals = pair.find('=');
        // The name is decoded before it is compared, so "a%62=1" is found under "ab". A value is
        // decoded only once its name matches.
        if (!pair.empty() && decoded(pair.substr(0, equals)) == name &&
            !found(equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1)))) {
            return;
        }
        start = end + 1;
    }
}

}  // namespace

// Tells an absent name from an empty value: "?x" and "?x=" both give an empty string for "x",
// while "y" gives nothing. Answering false after the first match ends the search.
std::optional<std::string> Exchange::query(std::string_view name) const {
    std::optional<std::string> first;
    forEachQueryValue(request_.target, name, [&first](std::string value) {
        first = std::move(value);
        return false;
    });
    return first;
}

std::vector<std::string> Exchange::queryValues(std::string_view name) const {
    std::vector<std::string> values;
    forEachQueryValue(request_.target, name, [&values](std::string value) {
        values.push_back(std::move(value));
        return true;
    });
    return values;
}

// The reference points into the bound parameters and lasts until bind replaces them. An unknown
// name is a mistake in the route or its action, not in the request, so it throws.
const std::string& Exchange::pathParam(std::string_view name) const {
    for (const auto& [key, value] : parameters_) {
        if (key == name) {
            return value;
        }
    }
    throw std::out_of_range("The route " + routeTemplate_ + " has no path parameter " + std::string(name));
}

void Exchange::bind(std::string contextPath, std::string routeTemplate, PathTemplate::Parameters parameters) {
    contextPath_ = std::move(contextPath);
    routeTemplate_ = std::move(routeTemplate);
    parameters_ = std::move(parameters);
}

// False means either that the receiver stopped or that the body broke off; readWholeBody tells the
// two apart.
bool Exchange::readBody(const std::function<bool(const char* data, std::size_t length)>& receiver) {
    if (bodyRead_) {
        throw std::logic_error("The request body has been read already");
    }
    // Set before the first byte is read, so a read that fails or is stopped cannot be started
    // again halfway through the body.
    bodyRead_ = true;
    if (reader_ == nullptr) {
        // A body already held in the request is handed over in one piece, and an empty one counts
        // as complete without a call of the receiver.
        bodyComplete_ = request_.body.empty() || receiver(request_.body.data(), request_.body.size());
    } else {
        bodyComplete_ = (*reader_)([&](const char* data, std::size_t length) { return receiver(data, length); });
    }
    return bodyComplete_;
}

bool Exchange::readWholeBody(const std::function<bool(const char* data, std::size_t length)>& receiver) {
    bool stopped = false;
    const bool whole = readBody([&](const char* data, std::size_t length) {
        stopped = !receiver(data, length);
        return !stopped;
    });
    // A stop the receiver asked for is reported as false, since the caller knows of it; a body
    // that ended early throws, so it cannot pass for a whole one.
    if (!whole && !stopped) throw IncompleteRequestBodyException("The request body ended before its end");
    return whole;
}

std::string Exchange::body() {
    const auto tooLarge = [] {
        return RequestBodyTooLargeException("The request body is larger than " + std::to_string(MAX_BODY_BYTES) +
                                            " bytes");
    };
    // Refuses by the announced length before anything is read. A chunked body announces none and
    // passes, which is why the receiver below counts again.
    if (announcedBodyLength(request_) > MAX_BODY_BYTES) {
        throw tooLarge();
    }
    std::string body;
    bool whole = true;
    readWholeBody([&](const char* data, std::size_t size) {
        // A body of exactly MAX_BODY_BYTES is accepted. The piece that would go over is not
        // appended, and returning false stops the reading.
        whole = body.size() + size <= MAX_BODY_BYTES;
        if (whole) body.append(data, size);
        return whole;
    });
    if (!whole) throw tooLarge();
    return body;
}

// The library calls the providers while it writes the response, after this method has returned.
// What they need therefore lives in a shared State, with its own copies of the method and path for
// the log.
void Exchange::sendSource(runtime::SourcePtr source, const std::string& contentType,
                          std::optional<std::uint64_t> length) {
    struct State {
        runtime::SourcePtr source;
        runtime::Chunk pending;
        // How much of the pending chunk has been handed on. Equal to its size, as at the start
        // with both 0, it means that the next chunk is due.
        std::size_t pendingOffset = 0;
        std::string method;
        std::string path;
        std::optional<std::uint64_t> length;

        // A body cut for want of its next bytes, after `sent` bytes.
        bool cut(std::size_t sent, const std::string& reason) const {
            logCutBody(method, path, sent, length, reason);
            return false;
        }
    };
    auto state = std::make_shared<State>();
    state->source = std::move(source);
    state->method = request_.method;
    state->path = path_;
    state->length = length;
    if (length) {
        response_.set_content_provider(
            static_cast<std::size_t>(*length), contentType,
            [state](std::size_t sent, std::size_t remaining, httplib::DataSink& sink) {
                try {
                    // A loop and not a single test, because a source may deliver empty chunks,
                    // which are passed over until there is a byte to send or the source ends.
                    while (state->pendingOffset == state->pending.size()) {
                        auto chunk = state->source->next();
                        if (!chunk) {
                            // Shorter than announced: the connection is closed.
                            return state->cut(sent, "its source ended");
                        }
                        state->pending = std::move(*chunk);
                        state->pendingOffset = 0;
                    }
                } catch (...) {
                    return state->cut(sent, runtime::failureText(std::current_exception()));
                }
                const auto* data = reinterpret_cast<const char*>(state->pending.data()) + state->pendingOffset;
                // Keeps to the announced length even if the source has more: with 10 bytes pending
                // and 4 remaining, 4 are sent. A chunk larger than that stays pending for the next
                // call.
                const std::size_t size = std::min(state->pending.size() - state->pendingOffset, remaining);
                state->pendingOffset += size;
                return sink.write(data, size);
            });
    } else {
        response_.set_chunked_content_provider(contentType, [state](std::size_t sent, httplib::DataSink& sink) {
            std::optional<runtime::Chunk> chunk;
            try {
                chunk = state->source->next();
            } catch (...) {
                // Returning false without done() leaves out the closing chunk, so the client can
                // see that the body is incomplete.
                return state->cut(sent, runtime::failureText(std::current_exception()));
            }
            if (!chunk) {
                sink.done();
                return true;
            }
            // An empty chunk is passed over because in chunked coding a chunk of size 0 marks the
            // end of the body.
            return chunk->empty() || sink.write(reinterpret_cast<const char*>(chunk->data()), chunk->size());
        });
    }
}

void Router::mount(std::string_view contextPath, std::shared_ptr<RequestHandler> handler) {
    // Handed to the handler while it registers: it puts the context in front of each template and
    // ties the handler to each route. It refers to the router and lives only until mount returns,
    // so a handler must not hold on to it.
    class HandlerRoutes final : public Routes {
    public:
        HandlerRoutes(Router& router, std::string context, std::shared_ptr<RequestHandler> handler)
            : router_(router), context_(std::move(context)), handler_(std::move(handler)) {}
        void add(const std::string& method, std::string_view pathTemplate, RouteAction action) override {
            router_.insert(
                {method, context_, PathTemplate(joinTemplate(context_, pathTemplate)), std::move(action), handler_});
        }

    private:
        Router& router_;
        std::string context_;
        std::shared_ptr<RequestHandler> handler_;
    };
    HandlerRoutes routes(*this, normalizedContext(contextPath), handler);
    handler->addRoutes(routes);
    handlers_.push_back(std::move(handler));
}

void Router::add(const std::string& method, std::string_view pathTemplate, RouteAction action) {
    // The null handler makes dispatch call the action directly.
    insert({method, "", PathTemplate(joinTemplate("", pathTemplate)), std::move(action), nullptr});
}

void Router::insert(Route route) {
    auto& routes = routes_[route.method];
    // Keep the most specific first; among equals, the one registered first.
    const auto position = std::find_if(routes.begin(), routes.end(), [&](const Route& existing) {
        return route.pathTemplate.compareSpecificity(existing.pathTemplate) < 0;
    });
    routes.insert(position, std::move(route));
}

// The first match is the most specific one thanks to the order insert keeps. `parameters` is
// written only on a match. The pointer leads into routes_, so a route added later may invalidate
// it.
const Router::Route* Router::find(const std::string& method, const std::vector<std::string>& segments,
                                  PathTemplate::Parameters& parameters) const {
    const auto it = routes_.find(method);
    if (it == routes_.end()) {
        return nullptr;
    }
    for (const auto& route : it->second) {
        if (auto bound = route.pathTemplate.match(segments)) {
            parameters = std::move(*bound);
            return &route;
        }
    }
    return nullptr;
}

Router::Outcome Router::dispatch(Exchange& exchange, std::vector<std::string>* allowed) const {
    PathTemplate::Parameters parameters;
    const Route* route = find(exchange.method(), exchange.segments(), parameters);
    // A HEAD route of its own comes first; only without one does the GET route answer.
    if (route == nullptr && exchange.method() == "HEAD") {
        route = find("GET", exchange.segments(), parameters);
    }
    if (route == nullptr) {
        // No route fits the method, so the path is tried against those of each method to tell an
        // unknown path from a wrong method. A set keeps the names sorted and free of duplicates.
        std::set<std::string> methods;
        for (const auto& entry : routes_) {
            PathTemplate::Parameters ignored;
            if (find(entry.first, exchange.segments(), ignored) != nullptr) {
                methods.insert(entry.first);
            }
        }
        // A catch-all OPTIONS route alone does not make the path known.
        if (methods.empty() || (methods.size() == 1 && methods.contains("OPTIONS"))) {
            return Outcome::NotFound;
        }
        // HEAD is listed along with GET because the fallback above would serve it: with GET and
        // POST routes, a DELETE reports GET, HEAD and POST.
        if (methods.contains("GET")) {
            methods.insert("HEAD");
        }
        // The list is filled only for MethodNotAllowed; with the other outcomes the caller's
        // vector keeps what it had.
        if (allowed != nullptr) {
            allowed->assign(methods.begin(), methods.end());
        }
        return Outcome::MethodNotAllowed;
    }
    // Has to come before the action, which may ask for its path parameters at once.
    exchange.bind(route->contextPath, route->pathTemplate.pattern(), std::move(parameters));
    if (route->handler) {
        // A mounted handler receives the action and runs it in its own way, which lets it wrap
        // work around the routes it registered.
        route->handler->handle(exchange, route->action);
    } else {
        route->action(exchange);
    }
    return Outcome::Handled;
}

}  // namespace base::httpserver
