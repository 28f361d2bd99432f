#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime/Source.h"

// Shared helpers of the JSON format tests.
namespace ostrel::platform::data::client::testing {

// The message of the failure that `run` throws, or "no failure".
inline std::string failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "no failure";
}

// Every way of cutting a text into pieces that the tests feed: whole, at each single byte boundary, and byte by byte.
inline std::vector<std::vector<std::string>> cuts(std::string_view text) {
    std::vector<std::vector<std::string>> all{{std::string(text)}};
    for (std::size_t at = 1; at < text.size(); ++at) {
        all.push_back({std::string(text.substr(0, at)), std::string(text.substr(at))});
    }
    std::vector<std::string> bytes;
    for (const char c : text) {
        bytes.emplace_back(1, c);
    }
    all.push_back(std::move(bytes));
    return all;
}

inline base::runtime::SourcePtr sourceOf(const std::vector<std::string>& pieces) {
    std::vector<base::runtime::Chunk> chunks;
    for (const auto& piece : pieces) {
        chunks.push_back(base::runtime::toChunk(piece));
    }
    return std::make_unique<base::runtime::MemorySource>(std::move(chunks));
}

}  // namespace ostrel::platform::data::client::testing
