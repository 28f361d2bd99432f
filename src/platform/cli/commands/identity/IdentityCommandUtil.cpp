/*
 * Reads identity provider metadata from a web address or a local file and returns its bytes as
 * Base64. isUrlValid picks the route: what it accepts is fetched through a connection, anything
 * else is taken as a path. Failures on either route are thrown as runtime errors whose text names
 * the source.
 */
#include "platform/cli/commands/identity/IdentityCommandUtil.h"

#include <boost/url/parse.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "base/http/Connection.h"
#include "base/http/HttpClient.h"
#include "base/text/Base64.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/RunServices.h"

namespace ostrel::platform::cli::commands::identity {

namespace fs = std::filesystem;

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the very start; the comparison is
    // case-sensitive.
    return text.rfind(prefix, 0) == 0;
}

std::string fromAddress(const std::string& address, base::http::Connection& connection) {
    if (!startsWith(address, "https://")) {
        throw std::runtime_error("Identity provider metadata is read over https only; refused " + address);
    }
    base::http::Request request;
    request.url = address;
    std::string body;
    request.sink = [&body, &address](const char* data, std::size_t size) {
        // Checked before appending, so body never grows past the limit; a total exactly at the
        // limit is still accepted.
        if (body.size() + size > IdentityCommandUtil::MAX_METADATA_BYTES) {
            throw std::runtime_error("The identity provider metadata at " + address + " is larger than " +
                                     std::to_string(IdentityCommandUtil::MAX_METADATA_BYTES) + " bytes");
        }
        body.append(data, size);
    };
    const base::http::Response response = connection.execute(request);
    // Anything but 200 fails, even another success status such as 204.
    if (response.status != 200) {
        throw std::runtime_error("Cannot read the identity provider metadata at " + address + ": the server answered " +
                                 std::to_string(response.status));
    }
    return base::text::base64Encode(body);
}

std::string fromFile(const std::string& source) {
    const fs::path absolute = fs::absolute(base::fs::pathFromUtf8(source));
    std::error_code error;
    // With the error_code overload a failed look-up does not throw, so a missing path reaches the
    // message below.
    const auto status = fs::status(absolute, error);
    if (!fs::exists(status)) {
        throw std::runtime_error("File " + base::fs::utf8FromPath(absolute) + " does not exist" + base::LINE_SEPARATOR +
                                 "Please specify the correct path");
    }
    if (fs::is_directory(status))
        throw std::runtime_error(base::fs::utf8FromPath(absolute) + " is a directory. A file was expected");
    // Binary mode prevents newline translation, so the Base64 matches the file byte for byte:
    // "<a>" becomes "PGE+".
    std::ifstream in(absolute, std::ios::binary);
    if (!in) throw std::runtime_error("File " + base::fs::utf8FromPath(absolute) + " does not exist");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The iterators stop at a read error just as they do at the end of the file; bad() tells the
    // two apart.
    if (in.bad()) throw std::runtime_error("Cannot read " + base::fs::utf8FromPath(absolute));
    return base::text::base64Encode(bytes);
}

}  // namespace

bool IdentityCommandUtil::isUrlValid(const std::string& source) {
    if (!startsWith(source, "http://") && !startsWith(source, "https://")) return false;
    // A malformed address, such as one containing a space, is rejected here and therefore treated
    // as a file path by the callers.
    return boost::urls::parse_uri(source).has_value();
}

std::string IdentityCommandUtil::readMetadataContentsAsBase64(const std::string& source,
                                                              base::http::Connection& connection) {
    // Redirect and time limits belong to the connection passed in; fromAddress checks only the
    // first address.
    return isUrlValid(source) ? fromAddress(source, connection) : fromFile(source);
}

base::http::ClientSettings IdentityCommandUtil::metadataClientSettings(ExecutionContext& context) {
    base::http::ClientSettings settings;
    settings.userAgent = AppInfo::getUserAgent();
    settings.proxy = context.getProxySettings();
    settings.proxyCredentialsOnChallenge = true;
    settings.maxRedirects = MAX_REDIRECTS;
    // Extends the https rule of fromAddress to the redirect targets, which that function never
    // sees.
    settings.httpsRedirectsOnly = true;
    settings.requestTimeout = std::chrono::seconds(60);
    return settings;
}

std::string IdentityCommandUtil::readMetadataContentsAsBase64(const std::string& source, ExecutionContext& context) {
    // A file source returns before any connection is requested or proxy setting is read.
    if (!isUrlValid(source)) return fromFile(source);
    const auto connection = context.services().connection(metadataClientSettings(context));
    return fromAddress(source, *connection);
}

}  // namespace ostrel::platform::cli::commands::identity
