/*
 * Prepares the files that tell the TLS library which certificates to trust. With pinning on, the
 * constructor reads the PEM text from the configuration, counts its certificates, and writes it to
 * a private file beside which an empty private folder is made. With pinning off, both paths stay
 * empty. The object owns the file and the folder, so it must outlive the connections that use
 * them.
 */
#include "platform/data/client/http/DataClientSSLConfig.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <stdexcept>

#include "base/fs/TempFiles.h"
#include "base/text/Text.h"

namespace ostrel::platform::data::client {

namespace {

// Reads every certificate of the text; fails on anything that is not a sequence of PEM certificates.
std::size_t countCertificates(const std::string& pem) {
    // The BIO reads the string's own memory without copying it, so the string must stay unchanged
    // until the BIO is freed.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    std::size_t n = 0;
    for (;;) {
        X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
        if (!cert) break;
        X509_free(cert);
        ++n;
    }
    // The loop ends on a failed read, which leaves an entry in OpenSSL's error queue; clearing it
    // keeps later calls on this thread from reporting it.
    ERR_clear_error();
    BIO_free(bio);
    if (n == 0) throw std::runtime_error("Could not parse certificate: no PEM certificate found in the trust store");
    return n;
}
}  // namespace

DataClientSSLConfigExt::DataClientSSLConfigExt(const base::config::Config& config)
    : log_(base::log::getLogger("DataClientSSLConfigExt")) {
    pinCertificates_ =
        config.hasPath("ssl-config.pin-ostrel-certificates") && config.getBool("ssl-config.pin-ostrel-certificates");
    if (pinCertificates_) {
        if (!config.hasPath("ssl-config.trustStore")) {
            std::string missing;
            try {
                // Called only to obtain the configuration library's own message about the missing
                // setting, which is added to the error below.
                config.getString("ssl-config.trustStore");
            } catch (const std::exception& e) {
                missing = e.what();
            }
            throw std::runtime_error("Trust store is not configured although certificate pinning is enabled: " +
                                     missing);
        }
        pem_ = config.getString("ssl-config.trustStore");
        const std::string text(base::text::trim(*pem_));
        // Parsing comes before any file is created, so a store without certificates leaves nothing
        // on disk.
        count_ = countCertificates(text);
        try {
            file_ = base::fs::createPrivateTempFile("qev-truststore-");
        } catch (const std::exception&) {
            std::throw_with_nested(std::runtime_error("cannot create the trust store file"));
        }
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffer, so a write that fails only then still shows in the stream
        // state tested next.
        out.close();
        try {
            if (!out) throw std::runtime_error("cannot write the trust store file");
            dir_ = base::fs::createPrivateTempFolder("qev-truststore-dir-");
        } catch (const std::exception&) {
            std::error_code ec;
            std::filesystem::remove(file_, ec);  // no destructor runs for a failed construction
            // A bad stream means the write failed, and that error goes on unchanged; otherwise the
            // folder failed and its error is nested in a new one.
            if (!out) throw;
            std::throw_with_nested(std::runtime_error("cannot create the trust store folder"));
        }
        log_->debug("Certificates pinning is enabled");
    } else {
        log_->debug("Certificates pinning is disabled - using default trust manager");
    }
}

DataClientSSLConfigExt::~DataClientSSLConfigExt() {
    if (!file_.empty()) {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove(file_, ec);
    }
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove(dir_, ec);
    }
}

}  // namespace ostrel::platform::data::client
