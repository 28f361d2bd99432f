/*
 * Makes a self-signed CA and a server certificate signed by it, both on fresh P-256 keys, and
 * writes them as PEM files for code that loads them by path. The CA has to come first, since its
 * key and subject name go into the server certificate. The object owns keys, certificates and
 * folder until its destructor.
 */
#include "support/TestPki.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <cstdio>

namespace qev::test {
namespace {

// A null issuer makes the certificate its own issuer, so issuerKey must then be the same key. The
// caller frees the result.
X509* makeCert(EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, const std::string& cn, const std::string& altName,
               bool ca) {
    X509* cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, which extensions need.
    X509_set_version(cert, 2);
    // Shared by every TestPki of the process, so serials do not repeat: the first pair gets 1 and
    // 2, the next 3 and 4.
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Valid from an hour ago until a day ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600 * 24);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    auto add = [&](int nid, const std::string& value) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stored a copy, so this one is still ours to free.
        X509_EXTENSION_free(ext);
    };
    add(NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
    if (ca) add(NID_key_usage, "critical,keyCertSign,cRLSign");
    if (!ca) add(NID_ext_key_usage, "serverAuth");
    if (!altName.empty()) add(NID_subject_alt_name, altName);
    // Comes last, as the signature covers all the fields set above.
    X509_sign(cert, issuerKey, EVP_sha256());
    return cert;
}

template <class F>
void writePem(const std::filesystem::path& path, F write) {
    FILE* f = std::fopen(path.c_str(), "w");
    write(f);
    std::fclose(f);
}

}  // namespace

TestPki::TestPki(const std::string& serverAltName) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qev-tls-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, hence the mutable string.
    dir = mkdtemp(pattern.data());
    caKey = EVP_EC_gen("P-256");
    caCert = makeCert(caKey, nullptr, caKey, "qev test CA", "", true);
    serverKey = EVP_EC_gen("P-256");
    serverCert = makeCert(serverKey, caCert, caKey, "qev test server", serverAltName, false);
    writePem(caFile(), [&](FILE* f) { PEM_write_X509(f, caCert); });
    writePem(serverCertFile(), [&](FILE* f) { PEM_write_X509(f, serverCert); });
    writePem(serverKeyFile(),
             [&](FILE* f) { PEM_write_PrivateKey(f, serverKey, nullptr, nullptr, 0, nullptr, nullptr); });
}

TestPki::~TestPki() {
    X509_free(caCert);
    X509_free(serverCert);
    EVP_PKEY_free(caKey);
    EVP_PKEY_free(serverKey);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string TestPki::pinOf(EVP_PKEY* key) {
    unsigned char* der = nullptr;
    // With a null pointer OpenSSL allocates the buffer itself.
    int length = i2d_PUBKEY(key, &der);
    unsigned char digest[32];
    unsigned int digestLength = 0;
    EVP_Digest(der, static_cast<std::size_t>(length), digest, &digestLength, EVP_sha256(), nullptr);
    OPENSSL_free(der);
    // 32 digest bytes become 44 Base64 characters and a terminating zero.
    unsigned char b64[64];
    int n = EVP_EncodeBlock(b64, digest, static_cast<int>(digestLength));
    return "sha256//" + std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(n));
}

}  // namespace qev::test
