#pragma once

#include <string>

namespace ostrel::platform::data::client {

// The build of the data client library; its version and toolchain version go into the User-Agent.
struct BuildInfo {
    static constexpr const char* name = "client-core";
    static constexpr const char* version = "1.19.95";
    static constexpr const char* toolchainVersion = "2.12.20";
    static constexpr const char* buildToolVersion = "1.9.3";
    static std::string toString() {
        return std::string("name: ") + name + ", version: " + version + ", toolchainVersion: " + toolchainVersion +
               ", buildToolVersion: " + buildToolVersion;
    }
};

}  // namespace ostrel::platform::data::client
