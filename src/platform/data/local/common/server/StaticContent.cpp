/*
 * Serves the files of one resource folder under the URL path of the same name, from the global
 * resources or a single zip archive. The constructor normalizes the folder and checks that it
 * exists; asRule then wraps a copy of the object as a rewrite rule that calls apply for each
 * exchange. There, a false result means nothing was written and the request is left to others,
 * while true means that a file, a redirect or a refusal has been set as the response.
 */
#include "platform/data/local/common/server/StaticContent.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "base/httpserver/PathTemplate.h"
#include "platform/data/local/common/server/ErrorResponse.h"

namespace ostrel::platform::data::local::common::server {

namespace {

db::ResourceLocator locatorFor(const std::optional<std::string>& archive) {
    if (!archive) return db::ResourceLocator::global();
    return db::ResourceLocator({db::ResourceRoot{db::ResourceRoot::Kind::ZipArchive, *archive}});
}

// An empty location counts as no folder, so a missing resource and a plain file give the same
// result here.
bool isFolder(const std::optional<db::ResourceLocation>& location) {
    return location && !std::holds_alternative<db::OtherLocation>(*location);
}

}  // namespace

StaticContent::StaticContent(std::string resourcePath, std::optional<std::string> archive)
    : folder_(std::move(resourcePath)), locator_(locatorFor(archive)) {
    // Brings the name to one form, with a leading slash and no trailing one: "inspector/" becomes
    // "/inspector". The later concatenations rely on this.
    if (folder_.empty() || folder_.front() != '/') folder_ = "/" + folder_;
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    mountSegments_ = base::httpserver::splitPath(folder_);
    // Checked at construction, so a wrong folder setting fails the build of the server instead of
    // its later requests.
    if (!isFolder(locator_.resolve(folder_ + "/"))) {
        throw std::invalid_argument("requirement failed: Resource folder " + folder_ + " does not exist" +
                                    (archive ? " in " + *archive : std::string()));
    }
}

std::string StaticContent::contentType(const std::string& name) {
    static const std::pair<const char*, const char*> TYPES[] = {
        {".html", "text/html; charset=UTF-8"},
        {".htm", "text/html; charset=UTF-8"},
        {".js", "application/javascript"},
        {".mjs", "application/javascript"},
        {".css", "text/css"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=UTF-8"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".map", "application/json"},
    };
    // The comparison is case-sensitive: "app.js.map" gives application/json, but "APP.JS" falls
    // through to the default.
    for (const auto& [extension, type] : TYPES) {
        if (name.ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

bool StaticContent::apply(base::httpserver::Exchange& exchange) const {
    if (exchange.method() != "GET" && exchange.method() != "HEAD") return false;
    // Served under the folder's own name: "/inspector/app.js" is the file "app.js" of the folder "/inspector".
    const auto& segments = exchange.segments();
    // The size test must come first, since std::equal reads as many request segments as the mount
    // path has.
    if (segments.size() < mountSegments_.size() ||
        !std::equal(mountSegments_.begin(), mountSegments_.end(), segments.begin())) {
        return false;
    }
    std::string relative;
    for (auto it = segments.begin() + static_cast<std::ptrdiff_t>(mountSegments_.size()); it != segments.end(); ++it) {
        const auto& segment = *it;
        if (segment.empty()) continue;  // the last one of a path ending in "/"
        // The segments are joined into a resource path below, where a parent step or an embedded
        // separator could lead out of the folder. Such requests are left before any lookup.
        if (segment == "." || segment == ".." || segment.find('/') != std::string::npos ||
            segment.find('\\') != std::string::npos || segment.find('\0') != std::string::npos) {
            return false;
        }
        // For the folder "/inspector", a request for "/inspector/js/app.js" builds "/js/app.js".
        relative += "/" + segment;
    }
    auto& response = exchange.response();
    const bool folderAsked = relative.empty() || exchange.path().ends_with("/");
    if (relative.empty() && !exchange.path().ends_with("/")) {
        // The folder itself: its start page is served below the folder's path, where its relative links resolve.
        std::string target = folder_ + "/";
        const auto& requested = exchange.request().target;
        // The query survives the redirect: "/inspector?x=1" leads to "/inspector/?x=1".
        if (const auto query = requested.find('?'); query != std::string::npos) target += requested.substr(query);
        response.set_redirect(target, 302);
        return true;
    }
    const std::string resource = folder_ + relative;
    const auto location = locator_.resolve(folderAsked ? resource + "/" : resource);
    if (!location) return false;
    std::string file = resource;
    if (isFolder(location)) {
        const auto start = locator_.resolve(resource + "/" + StartPage);
        // A subfolder asked for without its final slash gets 403 even if it has a start page; only
        // the mounted folder itself is redirected. With the slash, the start page must exist and
        // be a file.
        if (!folderAsked || !start || isFolder(start)) {
            ErrorResponse{"Directory listing is not allowed"}.writeTo(response, 403);
            return true;
        }
        // From here on the start page is the file, so the content type follows its extension and
        // not the folder's name.
        file = resource + "/" + StartPage;
    }
    const auto bytes = locator_.read(file);
    response.status = 200;
    // Caches may keep the file but must regard their copy as stale at once.
    response.set_header("Cache-Control", "max-age=0");
    response.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(), contentType(file));
    return true;
}

base::httpserver::RewriteRule StaticContent::asRule() const {
    // The rule shares ownership of a copy because it outlives this object: ServerBase calls asRule
    // on a temporary.
    auto self = std::make_shared<StaticContent>(*this);
    return base::httpserver::RewriteRule(
        [self](base::httpserver::Exchange& exchange) { return self->apply(exchange); });
}

}  // namespace ostrel::platform::data::local::common::server
