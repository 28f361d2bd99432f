#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"

namespace ostrel::platform::data::local::dataservice::db::utils {

// Base64 with the standard alphabet and "=" padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// Decodes standard Base64; missing padding is accepted, incomplete padding and characters outside the alphabet
// fail with std::invalid_argument ("Illegal base64 character <hex>").
std::string base64Decode(std::string_view text);

struct Utils {
    // Opaque tokens: a record's compact JSON, in UTF-8, in URL-safe Base64 without "=" fill; the standard
    // alphabet and the fill are read too.
    struct Tokenizer {
        static std::string toToken(const boost::json::value& json);
        // Invalid Base64: std::invalid_argument; bytes that are no UTF-8 JSON: the JSON reader's failure.
        static boost::json::value fromToken(std::string_view token);

        template <class T>
        static std::string toToken(const T& record) {
            return toToken(base::json::toJson(record));
        }
        template <class T>
        static T fromToken(std::string_view token) {
            return base::json::fromJson<T>(fromToken(token));
        }
    };

    // Runs `function` on the resource and closes the resource afterwards, whether the function returned or
    // failed; a failure of the close is raised in place of the result.
    template <class R, class F>
    static auto using_(R& resource, F&& function) -> decltype(function(resource)) {
        using Result = decltype(function(resource));
        std::exception_ptr failure;
        if constexpr (std::is_void_v<Result>) {
            try {
                function(resource);
            } catch (...) {
                failure = std::current_exception();
            }
            resource.close();
            if (failure) std::rethrow_exception(failure);
        } else {
            std::optional<Result> result;
            try {
                result.emplace(function(resource));
            } catch (...) {
                failure = std::current_exception();
            }
            resource.close();
            if (failure) std::rethrow_exception(failure);
            return std::move(*result);
        }
    }
};

}  // namespace ostrel::platform::data::local::dataservice::db::utils
