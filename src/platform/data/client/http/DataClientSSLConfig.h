#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/config/Config.h"
#include "base/fs/Utf8Path.h"
#include "base/log/Log.h"

namespace ostrel::platform::data::client {

// The trust decision of every HTTPS connection of the data client. With pinning on, only the certificates of
// "ssl-config.trustStore" are trusted (kept in a private file for the TLS library); with pinning off, the system's
// default trust store. Host names are always verified.
class DataClientSSLConfigExt {
public:
    // `dataClientConfig`: the subtree "ostrel.platform.data-client".
    explicit DataClientSSLConfigExt(const base::config::Config& dataClientConfig);
    ~DataClientSSLConfigExt();
    DataClientSSLConfigExt(const DataClientSSLConfigExt&) = delete;
    DataClientSSLConfigExt& operator=(const DataClientSSLConfigExt&) = delete;

    bool pinCertificates() const { return pinCertificates_; }
    const std::optional<std::string>& expectedPinnedCertificatePEM() const { return pem_; }
    // The number of certificates in the pinned trust store (0 when pinning is off).
    std::size_t pinnedCertificateCount() const { return count_; }
    // The PEM bundle file that the HTTP client trusts; empty for the system default.
    std::string trustStoreFile() const { return base::fs::utf8FromPath(file_); }
    // An empty private folder that replaces the TLS library's default certificate folder when pinning is on, so
    // that nothing but the pinned certificates is trusted; empty when pinning is off.
    std::string trustStoreDir() const { return base::fs::utf8FromPath(dir_); }

private:
    bool pinCertificates_ = false;
    std::optional<std::string> pem_;
    std::size_t count_ = 0;
    std::filesystem::path file_;
    std::filesystem::path dir_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::client
