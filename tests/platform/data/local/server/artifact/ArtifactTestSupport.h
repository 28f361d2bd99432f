/*
 * Runs the artifact and schema servlets on a test server whose folders lie in a temporary
 * directory and whose cloud is a scripted platform. A test writes its files, calls start() with
 * forwarding on or off, then sends requests through get() or client() and inspects cloudRequests()
 * for what was passed on. start() has to come before the first request, because the client takes
 * its port from the running server. The scripted platform plays both the lookup and the artifact
 * API, so one record holds all the outgoing traffic.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ServerTestSupport.h"
#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactsApiImpl.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactsApiServlet.h"
#include "platform/data/local/dataservice/server/schema/SchemasApiImpl.h"
#include "platform/data/local/dataservice/server/schema/SchemasApiServlet.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace ostrel::platform::data::local::artifacttest {

// The platform access of a signed-in service, over the scripted platform's lookup.
class CloudAccess final : public dataservice::server::ApiAccess {
public:
    explicit CloudAccess(std::string lookup) : lookup_(std::move(lookup)) {}
    std::string apiLookupUrl() override { return lookup_; }
    std::optional<std::string> authToken() override { return "service-token"; }
    std::optional<common::server::utils::ProxyAddress> proxy() const override { return std::nullopt; }
    std::optional<common::server::utils::ProxyUserPassword> proxyCredentials() const override { return std::nullopt; }

private:
    std::string lookup_;
};

// Writes a file (and its folders) below `folder`.
inline std::filesystem::path writeFile(const std::filesystem::path& folder, const std::string& relative,
                                       const std::string& content) {
    const auto file = folder / relative;
    // Opening an output stream does not create missing folders, so without this step the write
    // would be lost without an error.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

using servertest::errorOf;

// The artifact and schema APIs on a test server over two artifact folders (the first under a local directory, the
// second standing for the one under the home folder), with the scripted platform as the cloud.
class ArtifactServiceTest : public ::testing::Test {
protected:
    void start(bool forward) {
        // Lets go of the server of an earlier start() before a new one is set up, so a test can
        // start again with another setting.
        server_.reset();
        // The lookup names the scripted platform itself as the base of the artifact API, so a
        // forwarded request ends up in the same recorder.
        cloud_.on("GET", "/lookup/v1/platform/apis/artifact/v1",
                  support::Reply::json(R"([{"api":"artifact","version":"v1","baseURL":")" + cloud_.url() +
                                       R"(/artifact/v1","parameters":{}}])"));
        auto config = std::make_shared<dataservice::server::LocalDataServiceConfig>();
        config->localDirectory = root_.path() / "local";
        config->forwardRemoteRequests = forward;
        std::shared_ptr<dataservice::server::ApiAccess> access =
            std::make_shared<CloudAccess>(cloud_.url() + "/lookup/v1");
        // The two paths are computed now and kept as copies; the list is built anew at each call.
        const auto folders = [first = first(), second = second()] {
            return std::vector<std::filesystem::path>{first, second};
        };
        // The hook is shared through a static function, so it must be set before the server
        // starts. It captures by value because config, access and folders are locals of start().
        servertest::TestBootstrap::mounter() = [=](common::server::WebAppContext& context) {
            const dataservice::server::ApiScope scope{config, nullptr, context.hostPolicy(), access};
            namespace server = dataservice::server;
            context.mount("/artifact/v1/artifact",
                          std::make_shared<server::artifact::ArtifactsApiServlet>(
                              std::make_shared<server::artifact::ArtifactsApiImpl>(folders, access, scope.dispatch()),
                              scope.hostPolicy));
            context.mount("/artifact/v1/schema",
                          std::make_shared<server::schema::SchemasApiServlet>(
                              std::make_shared<server::schema::SchemasApiImpl>(folders, access, scope.dispatch()),
                              scope.hostPolicy));
        };
        server_ = std::make_unique<servertest::TestServer>();
        server_->start(false);
        // Cleared again so that a server started later in the same process does not mount these
        // APIs.
        servertest::TestBootstrap::mounter() = nullptr;
    }

    std::filesystem::path first() const { return root_.path() / "local" / "artifacts"; }
    std::filesystem::path second() const { return root_.path() / "home" / ".m2" / "repository"; }
    std::filesystem::path outside() const { return root_.path() / "outside"; }

    httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
        return client().Get(path.c_str(), headers);
    }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", server_->port());
        // Paths go out as the tests wrote them; with encoding on, the client could change the
        // escapes that the path tests depend on.
        c.set_url_encode(false);
        return c;
    }

    // The requests that reached the cloud, other than its lookup.
    std::vector<support::RecordedRequest> cloudRequests() const {
        std::vector<support::RecordedRequest> out;
        for (const auto& r : cloud_.requests()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "/lookup/v1/..." is dropped and "/artifact/v1/..." is kept.
            if (r.path.rfind("/lookup/", 0) != 0) out.push_back(r);
        }
        return out;
    }

    // Members are destroyed in reverse order, so the server goes first, while the folders and the
    // scripted platform it uses still exist.
    support::FakePlatform cloud_;
    qev::test::TempDir root_;
    std::unique_ptr<servertest::TestServer> server_;
};

}  // namespace ostrel::platform::data::local::artifacttest
