// Reading identity provider metadata: raw bytes of a file or of an https answer checked against a trust store.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>
#include <thread>

#include "base/http/Connection.h"
#include "base/http/HttpClient.h"
#include "base/text/Base64.h"
#include "platform/cli/commands/identity/IdentityCommandUtil.h"
#include "support/TempDir.h"
#include "support/TestPki.h"

namespace {

namespace fs = std::filesystem;
using ostrel::platform::cli::commands::identity::IdentityCommandUtil;
using ::testing::HasSubstr;

// Mixes "\n" with "\r\n" and breaks a line inside the certificate text, so converting, trimming or
// joining lines anywhere on the way would change the Base64 result.
const std::string METADATA = "<EntityDescriptor\nentityID=\"https://idp\">\r\n<X509Certificate>MIIC\nAQAB</X509Certificate>\n"
                             "</EntityDescriptor>\n";

// Turns a failed read into its message, so that a test can compare it as a string. A read that
// succeeds gives "no failure", and its result is dropped.
std::string failureOf(const std::string& source, base::http::Connection& connection) {
    try {
        IdentityCommandUtil::readMetadataContentsAsBase64(source, connection);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

TEST(IdentityMetadata, UrlValidity) {
    // The check is about form only: http counts as valid here although reading from it is refused
    // later. The scheme must be in lower case, and a space in the host makes the address invalid.
    const struct {
        std::string source;
        bool valid;
    } cases[] = {
        {"https://idp.example/metadata.xml", true}, {"http://idp.example/m", true}, {"https://idp exa mple/m", false},
        {"ftp://idp.example/m", false},             {"metadata.xml", false},        {"HTTPS://idp.example", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IdentityCommandUtil::isUrlValid(c.source), c.valid) << c.source;
}

TEST(IdentityMetadata, FilesAreSentAsTheirBytes) {
    qev::test::TempDir dir;
    const fs::path file = dir.write("idp.xml", METADATA);
    // The function takes a connection for every source, but a file is read without sending a
    // request.
    base::http::HttpConnection unused;
    EXPECT_EQ(IdentityCommandUtil::readMetadataContentsAsBase64(file.string(), unused),
              base::text::base64Encode(METADATA));
    // Made absolute because the message quotes the full path; the directory case below compares
    // against an absolute path for the same reason.
    const fs::path missing = fs::absolute(dir.path() / "none.xml");
    EXPECT_EQ(failureOf(missing.string(), unused),
              "File " + missing.string() + " does not exist" + "\n" + "Please specify the correct path");
    EXPECT_EQ(failureOf(dir.path().string(), unused),
              fs::absolute(dir.path()).string() + " is a directory. A file was expected");
    // Not a valid address: taken as a path.
    EXPECT_THAT(failureOf("https://idp exa mple/m", unused), HasSubstr("does not exist"));
}

// Runs a real TLS server on the loopback address with a certificate from a test authority.
// trusting() builds a client that knows this authority, while a default connection does not, and
// this difference is what the last check of the class relies on.
class HttpsMetadata : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/metadata.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(METADATA, "application/xml");
        });
        server_.Get("/missing.xml", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // The target is plain http, which httpsRedirectsOnly in trusting() rules out.
        server_.Get("/to-http", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://127.0.0.1:1/metadata.xml");
        });
        // One byte over the limit, the smallest answer that must be refused.
        server_.Get("/huge.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(IdentityCommandUtil::MAX_METADATA_BYTES + 1, 'x'), "application/xml");
        });
        // Binding comes first, on a port the system picks, so that url() knows the port before the
        // server thread starts. Listening blocks, hence the thread, and SetUp() waits until the
        // server reports that it is running.
        port_ = server_.bind_to_any_port("127.0.0.1");
        serving_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        // The order matters: stop() makes the listening call return, and without that join() would
        // wait forever. Leaving out join() would end the program when the thread object is
        // destroyed.
        server_.stop();
        serving_.join();
    }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    base::http::HttpConnection trusting() const {
        base::http::ClientSettings settings;
        settings.tls.caFile = pki_.caFile().string();
        settings.httpsRedirectsOnly = true;
        settings.maxRedirects = IdentityCommandUtil::MAX_REDIRECTS;
        return base::http::HttpConnection(settings);
    }

    // Must stay above server_: members are initialized in order of declaration, and the server
    // reads the certificate and key files this object provides. The address has to be the host
    // used in url(), or the certificate check would fail for the trusting client too.
    qev::test::TestPki pki_{"IP:127.0.0.1"};
    httplib::SSLServer server_{pki_.serverCertFile().c_str(), pki_.serverKeyFile().c_str()};
    int port_ = 0;
    std::thread serving_;
};

TEST_F(HttpsMetadata, TheAnswerBytesAreEncodedUnchanged) {
    auto connection = trusting();
    EXPECT_EQ(IdentityCommandUtil::readMetadataContentsAsBase64(url("/metadata.xml"), connection),
              base::text::base64Encode(METADATA));
}

// One connection serves all the refusals, so a failed read must not spoil it for the next one.
TEST_F(HttpsMetadata, AnythingButAVerifiedWholeAnswerFails) {
    auto connection = trusting();
    EXPECT_THAT(failureOf(url("/missing.xml"), connection), HasSubstr("the server answered 404"));
    EXPECT_THAT(failureOf(url("/to-http"), connection), HasSubstr("http"));
    EXPECT_THAT(failureOf(url("/huge.xml"), connection), HasSubstr("is larger than"));
    // Plain http is refused before anything is sent.
    EXPECT_THAT(failureOf("http://127.0.0.1:" + std::to_string(port_) + "/metadata.xml", connection),
                HasSubstr("read over https only"));
    // A server the trust store does not know.
    base::http::HttpConnection systemTrust;
    // Without the test authority's file the handshake fails. Only the fact of a failure is checked
    // here, not its wording.
    EXPECT_NE(failureOf(url("/metadata.xml"), systemTrust), "no failure");
}

}  // namespace
