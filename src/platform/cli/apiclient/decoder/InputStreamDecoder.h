#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>

#include "base/http/HttpClient.h"
#include "base/json/JsonRecords.h"

namespace ostrel::platform::cli::apiclient {

// A download: the answer's headers and the file its body was streamed to (never held in memory).
struct InputStreamHolder {
    base::http::Headers headers;
    std::filesystem::path file;
    std::uint64_t size = 0;
};

// Reads a success answer into the operation's answer type: an absent or empty body is no value (a 204 included);
// std::string takes the body as text, boost::json::value parses it, a record is read by the JSON record mapper
// (unknown keys skipped). Malformed JSON fails with the mapper's failure.
class InputStreamDecoder {
public:
    template <class T>
    static std::optional<T> decode(const base::http::Response& response) {
        if (!response.hasBody || response.body.empty()) return std::nullopt;
        if constexpr (std::is_same_v<T, std::string>) {
            return response.body;
        } else if constexpr (std::is_same_v<T, boost::json::value>) {
            return base::json::parseJson(response.body);
        } else {
            return base::json::readRecord<T>(response.body);
        }
    }
};

}  // namespace ostrel::platform::cli::apiclient
