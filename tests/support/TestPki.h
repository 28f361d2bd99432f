#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <string>

namespace qev::test {

// A test CA and a server certificate it signs for `serverAltName` (for example "IP:127.0.0.1"), made with OpenSSL in
// a temporary folder: ca.pem, server.pem and server.key.
class TestPki {
public:
    explicit TestPki(const std::string& serverAltName);
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    // "sha256//" and the Base64 SHA-256 digest of a key's SubjectPublicKeyInfo.
    static std::string pinOf(EVP_PKEY* key);

    std::filesystem::path caFile() const { return dir / "ca.pem"; }
    std::filesystem::path serverCertFile() const { return dir / "server.pem"; }
    std::filesystem::path serverKeyFile() const { return dir / "server.key"; }

    std::filesystem::path dir;
    EVP_PKEY* caKey = nullptr;
    EVP_PKEY* serverKey = nullptr;
    X509* caCert = nullptr;
    X509* serverCert = nullptr;
};

}  // namespace qev::test
