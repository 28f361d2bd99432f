#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "base/http/HttpClient.h"
#include "support/FakePlatform.h"
#include "support/ForwardProxy.h"

using base::http::ClientSettings;
using base::http::HttpClient;
using base::http::Request;

namespace {

// A test CA and a server certificate it signs, made with OpenSSL in a temporary folder.
class TestPki {
public:
    explicit TestPki(const std::string& serverAltName) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qev-tls-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        caKey = EVP_EC_gen("P-256");
        caCert = makeCert(caKey, nullptr, caKey, "qev test CA", "", true);
        serverKey = EVP_EC_gen("P-256");
        serverCert = makeCert(serverKey, caCert, caKey, "qev test server", serverAltName, false);
        writePem(dir / "ca.pem", [&](FILE* f) { PEM_write_X509(f, caCert); });
        writePem(dir / "server.pem", [&](FILE* f) { PEM_write_X509(f, serverCert); });
        writePem(dir / "server.key",
                 [&](FILE* f) { PEM_write_PrivateKey(f, serverKey, nullptr, nullptr, 0, nullptr, nullptr); });
    }
    ~TestPki() {
        X509_free(caCert);
        X509_free(serverCert);
        EVP_PKEY_free(caKey);
        EVP_PKEY_free(serverKey);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // "sha256//" and the Base64 SHA-256 digest of a key's SubjectPublicKeyInfo.
    static std::string pinOf(EVP_PKEY* key) {
        unsigned char* der = nullptr;
        int length = i2d_PUBKEY(key, &der);
        unsigned char digest[32];
        unsigned int digestLength = 0;
        EVP_Digest(der, static_cast<std::size_t>(length), digest, &digestLength, EVP_sha256(), nullptr);
        OPENSSL_free(der);
        unsigned char b64[64];
        int n = EVP_EncodeBlock(b64, digest, static_cast<int>(digestLength));
        return "sha256//" + std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(n));
    }

    std::filesystem::path dir;
    EVP_PKEY* caKey = nullptr;
    EVP_PKEY* serverKey = nullptr;
    X509* caCert = nullptr;
    X509* serverCert = nullptr;

private:
    static X509* makeCert(EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, const std::string& cn,
                          const std::string& altName, bool ca) {
        X509* cert = X509_new();
        X509_set_version(cert, 2);
        static long serial = 1;
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1,
                                   0);
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        auto add = [&](int nid, const std::string& value) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        };
        add(NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
        if (ca) add(NID_key_usage, "critical,keyCertSign,cRLSign");
        if (!altName.empty()) add(NID_subject_alt_name, altName);
        X509_sign(cert, issuerKey, EVP_sha256());
        return cert;
    }

    template <class F>
    static void writePem(const std::filesystem::path& path, F write) {
        FILE* f = std::fopen(path.c_str(), "w");
        write(f);
        std::fclose(f);
    }
};

class TlsServer {
public:
    explicit TlsServer(const TestPki& pki)
        : server_((pki.dir / "server.pem").c_str(), (pki.dir / "server.key").c_str()) {
        server_.set_keep_alive_max_count(1);  // nothing held open when the test ends
        server_.Get("/ping",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
        server_.Get("/down", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", downgradeTarget);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~TlsServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& host = "127.0.0.1") const {
        return "https://" + host + ":" + std::to_string(port_);
    }
    std::string downgradeTarget;

private:
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
};

Request get(const std::string& url) {
    Request r;
    r.url = url;
    return r;
}

TEST(HttpClientTlsTest, TrustStoreAndPinning) {
    TestPki pki("IP:127.0.0.1");
    TlsServer server(pki);
    ClientSettings trusted;
    trusted.tls.caFile = (pki.dir / "ca.pem").string();
    EXPECT_EQ(HttpClient(trusted).execute(get(server.url() + "/ping")).status, 200);

    // The system trust store does not know the test CA.
    EXPECT_THROW(HttpClient().execute(get(server.url() + "/ping")), base::http::TlsError);

    ClientSettings pinned = trusted;
    pinned.tls.pinnedPublicKey = TestPki::pinOf(pki.serverKey);
    EXPECT_EQ(HttpClient(pinned).execute(get(server.url() + "/ping")).status, 200);
    ClientSettings wrongPin = trusted;
    wrongPin.tls.pinnedPublicKey = TestPki::pinOf(pki.caKey);
    EXPECT_THROW(HttpClient(wrongPin).execute(get(server.url() + "/ping")), base::http::TlsError);
}

TEST(HttpClientTlsTest, HostNamesAreVerified) {
    TestPki pki("DNS:other.example");
    TlsServer server(pki);
    ClientSettings trusted;
    trusted.tls.caFile = (pki.dir / "ca.pem").string();
    EXPECT_THROW(HttpClient(trusted).execute(get(server.url() + "/ping")), base::http::TlsError);
}

TEST(HttpClientTlsTest, RedirectFromHttpsToHttpIsRefused) {
    TestPki pki("IP:127.0.0.1");
    TlsServer server(pki);
    support::FakePlatform plain;
    plain.on("GET", "/ping", support::Reply::json("{}"));
    server.downgradeTarget = plain.url() + "/ping";
    ClientSettings trusted;
    trusted.tls.caFile = (pki.dir / "ca.pem").string();
    Request r = get(server.url() + "/down");
    r.headers.add("Authorization", "Bearer secret");
    EXPECT_THROW(HttpClient(trusted).execute(r), base::http::RedirectError);
    EXPECT_TRUE(plain.requests().empty());
}

TEST(HttpClientTlsTest, TunnelThroughAProxyWithCredentials) {
    TestPki pki("IP:127.0.0.1");
    TlsServer server(pki);
    support::ForwardProxy proxy;
    proxy.requireCredentials("u", "p");
    ClientSettings settings;
    settings.tls.caFile = (pki.dir / "ca.pem").string();
    settings.proxy = base::http::ProxySettings{"127.0.0.1", proxy.port(), "u", "p"};
    EXPECT_EQ(HttpClient(settings).execute(get(server.url() + "/ping")).status, 200);
    EXPECT_EQ(proxy.requestLines().at(0).rfind("CONNECT 127.0.0.1:", 0), 0u);

    settings.proxy->password = "wrong";
    EXPECT_THROW(HttpClient(settings).execute(get(server.url() + "/ping")), base::http::ProxyError);
    EXPECT_GE(proxy.challenges(), 1);
}

}  // namespace
