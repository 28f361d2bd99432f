#pragma once

#include <httplib.h>
#include <spdlog/sinks/ostream_sink.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/log/Log.h"
#include "platform/data/local/common/server/ServerBase.h"

namespace ostrel::platform::data::local::servertest {

// Lines logged while the object lives ("level message"), at warning level and above unless told otherwise.
class LogLines {
public:
    explicit LogLines(spdlog::level::level_enum level = spdlog::level::warn) : previous_(base::log::rootLevel()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
        sink->set_pattern("%l %v");
        base::log::setSink(sink);
        base::log::setRootLevel(level);
    }
    ~LogLines() {
        base::log::setRootLevel(previous_);
        base::log::setSink(nullptr);
    }
    std::string text() const { return out_.str(); }
    std::size_t count(const std::string& part) const {
        std::size_t n = 0;
        const auto all = out_.str();
        for (auto at = all.find(part); at != std::string::npos; at = all.find(part, at + part.size())) ++n;
        return n;
    }

private:
    std::ostringstream out_;
    spdlog::level::level_enum previous_;
};

// A server whose bootstrap mounts the handlers that a test gives it.
struct TestBootstrap : common::server::BootstrapBase {
    using Mounter = std::function<void(common::server::WebAppContext&)>;
    static Mounter& mounter() {
        static Mounter value;
        return value;
    }
    static std::optional<std::string>& received() {
        static std::optional<std::string> value;
        return value;
    }
    using common::server::BootstrapBase::init;
    void init(common::server::WebAppContext& context, const std::optional<std::string>& configuration) override {
        received() = configuration;
        if (mounter()) mounter()(context);
    }
};

class TestServer : public common::server::ServerBase<TestBootstrap, std::string> {
public:
    explicit TestServer(std::optional<int> port = std::nullopt, std::optional<std::string> config = std::nullopt,
                        std::string host = "127.0.0.1", std::vector<base::httpserver::RewriteRule> rules = {},
                        ResourceFolders folders = {})
        : ServerBase(
              "TestServer", port, std::move(config), 2, 16, std::move(rules),
              [](const std::string& text) { return "\"" + text + "\""; }, std::move(folders)),
          host_(std::move(host)) {}
    ~TestServer() override {
        try {
            stop();
            join();
        } catch (...) {
            // a server that could not be built has nothing to wait for
        }
    }
    std::vector<std::string> started;

protected:
    std::string host() const override { return host_; }
    void onStart(const std::string& url) override { started.push_back(url); }

private:
    std::string host_;
};

}  // namespace ostrel::platform::data::local::servertest
