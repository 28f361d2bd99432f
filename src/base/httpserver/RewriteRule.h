#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/httpserver/Router.h"

namespace base::httpserver {

// A step applied to every request before routing, in the order the rules were added. A rule may change the
// exchange's path, or answer the request itself (a redirect), which ends it: `apply` then returns true.
class RewriteRule {
public:
    using Apply = std::function<bool(Exchange& exchange)>;

    explicit RewriteRule(Apply apply) : apply_(std::move(apply)) {}

    bool apply(Exchange& exchange) const { return apply_(exchange); }

    // Repeated slashes in the path become one ("//a///b" is "/a/b").
    static RewriteRule compactSlashes();

    // A path that matches the whole regular expression (RE2 syntax) is replaced by `replacement`, in which \1 to
    // \9 stand for the groups.
    static RewriteRule rewrite(std::string_view pattern, std::string replacement);

    // A path that matches the whole regular expression is answered with a redirect (status 302 unless given) to
    // `replacement` (groups as for rewrite), with the request's query kept.
    static RewriteRule redirect(std::string_view pattern, std::string replacement, int status = 302);

private:
    Apply apply_;
};

}  // namespace base::httpserver
