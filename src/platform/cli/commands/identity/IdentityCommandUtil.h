#pragma once

#include <cstddef>
#include <string>

namespace base::http {
class Connection;
struct ClientSettings;
}  // namespace base::http

namespace ostrel::platform::cli {
class ExecutionContext;
}

namespace ostrel::platform::cli::commands::identity {

// Reading the SAML metadata of an identity provider from an https address or a local file.
class IdentityCommandUtil {
public:
    // The most bytes of metadata read from an address.
    static constexpr std::size_t MAX_METADATA_BYTES = 4 * 1024 * 1024;
    static constexpr int MAX_REDIRECTS = 5;

    // True when the text begins with "http://" or "https://" and parses as a URI.
    static bool isUrlValid(const std::string& source);

    // The Base64 form of the metadata's bytes, exactly as read. An address must be https (verified against the
    // run's trust store; redirects only to https, at most MAX_REDIRECTS) and answer 200 with at most
    // MAX_METADATA_BYTES; anything else fails with a message naming the address. A file path that names no file,
    // or a folder, fails with its absolute path.
    static std::string readMetadataContentsAsBase64(const std::string& source, base::http::Connection& connection);

    // The settings of the connection that fetches metadata for the run: its proxy and user agent, the limits above.
    static base::http::ClientSettings metadataClientSettings(ExecutionContext& context);
    // readMetadataContentsAsBase64 over a connection of the run made with those settings (made only for an address).
    static std::string readMetadataContentsAsBase64(const std::string& source, ExecutionContext& context);
};

}  // namespace ostrel::platform::cli::commands::identity
