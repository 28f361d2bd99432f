#pragma once

#include <exception>
#include <memory>
#include <string>

#include "base/http/HttpClient.h"
#include "platform/data/client/pipeline/PipelineFixture.h"

namespace ostrel::platform::data::local::servertest {

// The data client's own pipeline against a local service on 127.0.0.1: the lookup of a catalog answers one API
// whose base address is on the local service.
struct LocalClientFixture : client::testing::PipelineFixture {
    // Answers the lookup of `resource` with the API `api`/`version` at `baseUrl`.
    void lookupAt(const std::string& api, const std::string& version, const std::string& baseUrl,
                  const std::string& resource = "zri:ostrel:data:::demo") {
        serviceUrl_ = baseUrl;
        fake.on("GET", "/lookup/v1/resources/" + resource + "/apis",
                ::support::Reply::json(R"([{"api":")" + api + R"(","version":")" + version + R"(","baseURL":")" +
                                       baseUrl + R"(","parameters":{}}])"));
    }

    // The fixture's handler, shared without ownership, as the services take it.
    std::shared_ptr<client::HttpHandler> sharedHandler() const {
        return std::shared_ptr<client::HttpHandler>(handler.get(), [](client::HttpHandler*) {});
    }

    // The client side ends before the local service stops, which waits for kept connections: the pipeline and its
    // connections go, then requests that ask to close end those that the program's shared connection cache keeps.
    // A test resets its service clients before it calls this.
    void TearDown() override {
        PipelineFixture::TearDown();
        locator.reset();
        discovery.reset();
        executor.reset();
        if (serviceUrl_.empty()) return;
        for (int i = 0; i < 8; ++i) {
            base::http::Request request;
            request.url = serviceUrl_;
            request.headers.add("Connection", "close");
            try {
                base::http::HttpClient().execute(request);
            } catch (const std::exception&) {
                return;
            }
        }
    }

    template <class T>
    T await(base::runtime::Future<T> f) {
        drive(f);
        if (auto e = f.error()) std::rethrow_exception(e);
        return f.get();
    }

private:
    std::string serviceUrl_;
};

}  // namespace ostrel::platform::data::local::servertest
