#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <thread>

#include "PipelineFixture.h"
#include "base/config/ReferenceConfig.h"
#include "platform/data/client/http/DataClientSSLConfig.h"
#include "platform/data/client/http/PinnedCertificates.h"
#include "support/TempDir.h"

namespace ostrel::platform::data::client::testing {
namespace {

std::string pemOf(X509* cert) {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, cert);
    char* data = nullptr;
    long n = BIO_get_mem_data(b, &data);
    std::string out(data, static_cast<std::size_t>(n));
    BIO_free(b);
    return out;
}

std::string pemOf(EVP_PKEY* key) {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long n = BIO_get_mem_data(b, &data);
    std::string out(data, static_cast<std::size_t>(n));
    BIO_free(b);
    return out;
}

void addExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate of `subject` for `key`, signed by `issuerKey` (self-signed when `issuer` is null).
X509* makeCert(const char* subject, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool ca) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), ca ? 1 : 2);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600 * 24);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(subject), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    if (ca) {
        addExt(cert, issuer ? issuer : cert, NID_basic_constraints, "critical,CA:TRUE");
        addExt(cert, issuer ? issuer : cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExt(cert, issuer, NID_subject_alt_name, "IP:127.0.0.1");
        addExt(cert, issuer, NID_ext_key_usage, "serverAuth");
    }
    X509_sign(cert, issuerKey, EVP_sha256());
    return cert;
}

struct Authority {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert;
    explicit Authority(const char* name) : cert(makeCert(name, key, nullptr, key, true)) {}
    ~Authority() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

struct PinnedTlsTest : PipelineFixture {};

TEST_F(PinnedTlsTest, OnlyThePinnedAuthorityIsTrusted) {
    qev::test::TempDir dir;
    Authority pinned("Test Root"), other("Other Root");
    EVP_PKEY* serverKey = EVP_EC_gen("P-256");
    X509* serverCert = makeCert("127.0.0.1", serverKey, pinned.cert, pinned.key, false);
    auto certFile = (dir.path() / "server.pem").string();
    auto keyFile = (dir.path() / "server.key").string();
    std::ofstream(certFile) << pemOf(serverCert);
    std::ofstream(keyFile) << pemOf(serverKey);
    X509_free(serverCert);
    EVP_PKEY_free(serverKey);

    httplib::SSLServer server(certFile.c_str(), keyFile.c_str());
    server.set_keep_alive_timeout(1);
    server.Get("/pinned",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("trusted", "text/plain"); });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    auto tlsFor = [](const std::string& pem) {
        return std::make_shared<const DataClientSSLConfigExt>(
            base::config::Config::parseString("ssl-config { pin-ostrel-certificates = true\ntrustStore = \"\"\"" + pem +
                                              "\"\"\" }")
                .resolve());
    };
    auto url = "https://127.0.0.1:" + std::to_string(port) + "/pinned";
    HttpRequest r;
    r.uri = url;

    auto good = std::make_shared<StdRequestExecutor>(executorSection().getConfig("request-executor"), ctx,
                                                     tlsFor(pemOf(pinned.cert)));
    auto answer = good->execute(r, std::nullopt).get();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(bodyText(answer), "trusted");

    auto bad = std::make_shared<StdRequestExecutor>(executorSection().getConfig("request-executor"), ctx,
                                                    tlsFor(pemOf(other.cert)));
    EXPECT_THROW(bad->execute(r, std::nullopt).get(), base::http::TlsError);

    server.stop();
    t.join();
}

TEST(DataClientSSLConfigTest, Settings) {
    auto parse = [](const std::string& text) { return base::config::Config::parseString(text).resolve(); };
    DataClientSSLConfigExt off(
        parse("ssl-config.pin-ostrel-certificates = false\nssl-config.trustStore = \"garbage\""));
    EXPECT_FALSE(off.pinCertificates());
    EXPECT_TRUE(off.trustStoreFile().empty());
    DataClientSSLConfigExt absent(parse("x = 1"));
    EXPECT_FALSE(absent.pinCertificates());
    try {
        DataClientSSLConfigExt missing(parse("ssl-config.pin-ostrel-certificates = true"));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Trust store is not configured although certificate pinning is enabled: ", 0),
            0u);
    }
    EXPECT_ANY_THROW(
        DataClientSSLConfigExt(parse("ssl-config { pin-ostrel-certificates = true, trustStore = \"not pem\" }")));
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
