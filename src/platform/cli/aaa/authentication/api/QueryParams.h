#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/cli/apiclient/RestOperation.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// A query map of an operation's map form: key to already encoded value. A key set to nothing stays without a value
// and is left out of the request.
class QueryParams : public std::map<std::string, std::optional<std::string>> {
protected:
    template <class T>
    void store(const std::string& key, const std::optional<T>& value) {
        if constexpr (std::is_same_v<T, std::string>) {
            (*this)[key] = apiclient::encodeQueryValue(value);
        } else {
            (*this)[key] = apiclient::encodeQueryValue(apiclient::argumentText(value));
        }
    }
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
