#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/util/Exceptions.h"
#include "base/log/Log.h"
#include "base/runtime/Clock.h"
#include "base/sys/Platform.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace accounttest {

// Collects log lines of every logger while it lives.
class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000)) {
        previous_ = base::log::rootLevel();
        sink_->set_pattern("%l %v");
        base::log::setSink(sink_);
        base::log::setRootLevel(spdlog::level::debug);
    }
    ~LogCapture() {
        base::log::setSink(nullptr);
        base::log::setRootLevel(previous_);
    }
    std::vector<std::string> lines() const { return sink_->last_formatted(); }
    std::string all() const {
        std::string text;
        for (const auto& l : lines()) text += l;
        return text;
    }
    std::size_t count(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& l : lines()) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum previous_;
};

// A temporary folder, removed at the end.
class TempFolder {
    qev::test::TempDir made_;

public:
    std::filesystem::path path = made_.path();
};

// Sets the user's home folder (HOME, USERPROFILE on Windows) for one scope.
class HomeScope {
public:
    explicit HomeScope(const std::filesystem::path& home) : home_(base::sys::HOME_VARIABLE, home.string()) {}

private:
    qev::test::ScopedEnv home_;
};

// The message of the failure nested in e, or "" when none.
inline std::string causeOf(const std::exception& e) {
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& cause) {
        return ostrel::account::textOf(cause);
    }
    return "";
}

}  // namespace accounttest
