/*
 * Answers the catalog lookup from the fake platform with base URLs on that same fake, so a blob
 * request resolved through the catalog lands on a route the test registered under /blob/v1 or
 * /blob/v2. Tests then finish a future through await for its value or rethrow for its failure.
 */
#pragma once

#include <string>

#include "platform/data/client/pipeline/PipelineFixture.h"

namespace ostrel::platform::data::client::testing {

// The pipeline fixture with the catalog's blob APIs looked up at the fake platform.
struct BlobServiceFixture : PipelineFixture {
    void SetUp() override {
        PipelineFixture::SetUp();
        const std::string u = fake.url();
        fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis",
                support::Reply::json(
                    "[{\"api\":\"blob\",\"version\":\"v1\",\"baseURL\":\"" + u +
                    "/blob/v1\",\"parameters\":{}},{\"api\":\"blob\",\"version\":\"v2\",\"baseURL\":\"" + u +
                    "/blob/v2\",\"parameters\":{}},{\"api\":\"volatile-blob\",\"version\":\"v1\","
                    "\"baseURL\":\"" +
                    u + "/volatile-blob/v1\",\"parameters\":{}}]"));
    }

    // The reference is backed by held_, which the next await replaces, so callers copy a result
    // they still need.
    template <class T>
    const T& await(base::runtime::Future<T> f) {
        held_ = std::make_shared<base::runtime::Future<T>>(drive(f));
        return std::static_pointer_cast<base::runtime::Future<T>>(held_)->get();
    }

    // The failure of a future, rethrown for EXPECT_THROW and friends.
    template <class T>
    void rethrow(base::runtime::Future<T> f) {
        // Returns normally when the future succeeded, so callers put FAIL() after it or wrap it in
        // EXPECT_THROW.
        drive(f);
        if (auto e = f.error()) std::rethrow_exception(e);
    }

    std::shared_ptr<void> held_;
};

inline std::string readBody(const ResponseEntity& e) {
    return base::runtime::toString(e.body->readAll());
}

}  // namespace ostrel::platform::data::client::testing
