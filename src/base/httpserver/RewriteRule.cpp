/*
 * Builds the rules that change or answer a request by its path. Each factory returns a closure
 * over what it needs, and the path travels in the Exchange, so a rule sees what the rules before
 * it have set. Only a redirect that matches returns true and ends the request.
 */
#include "base/httpserver/RewriteRule.h"

#include <re2/re2.h>

#include <stdexcept>

namespace base::httpserver {

namespace {

std::shared_ptr<const re2::RE2> compile(std::string_view pattern) {
    // The group makes the anchors hold for the whole pattern: without it "/a|/b" would mean "^/a"
    // or "/b$". A pattern that does not compile throws here, when the rule is made, not while
    // requests run.
    auto compiled = std::make_shared<const re2::RE2>("^(?:" + std::string(pattern) + ")$");
    if (!compiled->ok()) {
        throw std::invalid_argument("Invalid rewrite pattern " + std::string(pattern) + ": " + compiled->error());
    }
    return compiled;
}

}  // namespace

RewriteRule RewriteRule::compactSlashes() {
    return RewriteRule([](Exchange& exchange) {
        const std::string& path = exchange.path();
        if (path.find("//") != std::string::npos) {
            std::string compacted;
            compacted.reserve(path.size());
            for (const char c : path) {
                if (c != '/' || compacted.empty() || compacted.back() != '/') {
                    compacted += c;
                }
            }
            exchange.setPath(std::move(compacted));
        }
        return false;
    });
}

RewriteRule RewriteRule::rewrite(std::string_view pattern, std::string replacement) {
    auto compiled = compile(pattern);
    return RewriteRule([compiled, replacement = std::move(replacement)](Exchange& exchange) {
        // Replace edits its string in place, so it works on a copy, and setPath then splits the
        // new path.
        std::string path = exchange.path();
        if (re2::RE2::Replace(&path, *compiled, replacement)) {
            exchange.setPath(std::move(path));
        }
        return false;
    });
}

RewriteRule RewriteRule::redirect(std::string_view pattern, std::string replacement, int status) {
    auto compiled = compile(pattern);
    return RewriteRule([compiled, replacement = std::move(replacement), status](Exchange& exchange) {
        std::string path = exchange.path();
        if (!re2::RE2::Replace(&path, *compiled, replacement)) {
            return false;
        }
        const auto& target = exchange.request().target;
        // The path holds no query, so it is taken from the target: "/old?x=1" redirected to "/new"
        // becomes "/new?x=1".
        if (const auto query = target.find('?'); query != std::string::npos) {
            path += target.substr(query);
        }
        exchange.response().set_redirect(path, status);
        return true;
    });
}

}  // namespace base::httpserver
