#pragma once

// The data engine of a test runtime against the fake platform: the runtime's own data client, blob client and engine
// extensions, built from the program's configuration with the lookup at the fake and a fixed token, over one catalog
// whose configuration document a test sets.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/config/ConfigLoader.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/facade/FacadeFixture.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace ostrel::platform::data::client::engine::testing {

using support::RecordedRequest;
using support::Reply;

inline const std::string kPrefix = "ostrel.platform.data-client.";
inline const std::string kConfigPath = "/config/v1/catalogs/zri:ostrel:data:::demo";

// One layer of a configuration document; `extra` starts with a comma.
inline std::string layerDoc(const std::string& id, const std::string& type, const std::string& volume = "durable",
                            const std::string& extra = "") {
    return R"({"id":")" + id + R"(","layerType":")" + type + R"(","volume":{"volumeType":")" + volume +
           R"("},"partitioning":{"scheme":"generic"},"name":"n","summary":"s","description":"d",)"
           R"("contentType":"application/octet-stream","created":"2021-03-04T05:06:07Z")" +
           (type == "index" ? R"(,"indexProperties":{"ttl":"1.month","indexDefinitions":[{"name":"a","type":"int"}]})"
                            : std::string()) +
           (type == "stream" ? R"(,"ttl":600000)" : std::string()) + extra + "}";
}

inline std::string catalogDoc(const std::vector<std::string>& layers) {
    std::string joined;
    for (const auto& l : layers) joined += (joined.empty() ? "" : ",") + l;
    return R"({"version":3,"zri":"zri:ostrel:data:::demo","id":"demo","name":"N","summary":"S","description":"D",)"
           R"("created":"2021-03-04T05:06:07Z","layers":[)" +
           joined + "]}";
}

// Layers with the digest and CRC algorithms.
inline const std::string kAlgorithms = R"(,"digest":"SHA-256","crc":"CRC-32C")";

inline std::string bytesText(const std::vector<std::byte>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
inline std::vector<std::byte> bytesOf(const std::string& text) {
    const auto* p = reinterpret_cast<const std::byte*>(text.data());
    return std::vector<std::byte>(p, p + text.size());
}

struct EngineFixture : client::testing::FacadeFixture {
    qev::test::TempDir home;  // no default credentials file
    std::unique_ptr<qev::test::ScopedEnv> homeEnv;
    std::mutex docMutex;
    std::string doc = catalogDoc({});
    // Further settings of the data client section for the runtime ("key = value" after the prefix).
    std::vector<std::pair<std::string, std::string>> extraSettings;

    void SetUp() override {
        FacadeFixture::SetUp();
        homeEnv = std::make_unique<qev::test::ScopedEnv>("HOME", home.path().string());
        fake.on("GET", kConfigPath, [this](const RecordedRequest&) {
            std::lock_guard lock(docMutex);
            return Reply::json(doc);
        });
    }

    void TearDown() override {
        FacadeFixture::TearDown();
        DataClientSettingsExt::setConfigurationOverrides({});
        homeEnv.reset();
    }

    void setLayers(const std::vector<std::string>& layers) {
        std::lock_guard lock(docMutex);
        doc = catalogDoc(layers);
    }

    // Sets the run's configuration before the runtime's first data client is made.
    void configure() {
        if (configured_) return;
        configured_ = true;
        base::config::ConfigOverrides overrides;
        overrides.setString(kPrefix + "request-signer.credentials.ostrel-token", "engine-token");
        overrides.setString(kPrefix + "endpoint-locator.discovery-service-env", "custom");
        overrides.setString(kPrefix + "endpoint-locator.discovery-service-url", fake.url());
        for (const auto& [key, value] : extraSettings) overrides.setString(kPrefix + key, value);
        DataClientSettingsExt::setConfigurationOverrides(overrides);
    }

    DataEngineExt& ext() {
        configure();
        return DataEngineExt::get(runtime);
    }
    Settings engineSettings() {
        configure();
        return DataClientSettingsExt::get(runtime).defaultSettings();
    }
    std::shared_ptr<ReadEngineImpl> readEngine(const Settings& s) {
        return std::dynamic_pointer_cast<ReadEngineImpl>(ext().readEngine(demo(), s));
    }
    std::shared_ptr<ReadEngineImpl> readEngine() { return readEngine(engineSettings()); }
    std::shared_ptr<WriteEngineImpl> writeEngine(
        const Settings& s, std::shared_ptr<BlobIdGenerator> ids = std::make_shared<UUIDBlobIdGenerator>()) {
        return std::dynamic_pointer_cast<WriteEngineImpl>(ext().writeEngine(demo(), std::move(ids), s));
    }
    std::shared_ptr<WriteEngineImpl> writeEngine() { return writeEngine(engineSettings()); }

    // The requests to the data APIs other than the configuration read.
    std::vector<RecordedRequest> dataRequests() {
        std::vector<RecordedRequest> out;
        for (auto& r : fake.apiRequests()) {
            if (r.path.rfind("/config/", 0) != 0) out.push_back(r);
        }
        return out;
    }

    template <class T>
    T await(base::runtime::Future<T> f) {
        drive(f);
        return f.get();
    }
    // Waits for the future without moving the manual clock (time-outs of held requests stay far away).
    template <class T>
    std::string failure(base::runtime::Future<T> f) {
        try {
            f.get();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }

private:
    bool configured_ = false;
};

// The text of what `f` throws, or "no failure".
template <class F>
std::string thrown(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

}  // namespace ostrel::platform::data::client::engine::testing
