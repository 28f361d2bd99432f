#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/runtime/Future.h"
#include "platform/data/client/http/HttpMessages.h"

namespace ostrel::platform::data::client {

// A response body whose content type the reader does not take.
class UnsupportedContentTypeException : public std::runtime_error {
public:
    explicit UnsupportedContentTypeException(const std::optional<std::string>& contentType);
};

// A reader of a response body into a value; its future fails with the reader's failure.
template <class T>
using Unmarshaller = std::function<base::runtime::Future<T>(const ResponseEntity&)>;

namespace JsonMarshalling {

// Whether a content type is the media type application/json (letter case and parameters such as the charset
// ignored).
bool isJsonContentType(const std::optional<std::string>& contentType);

// The whole body as UTF-8 text, when its content type is application/json; else UnsupportedContentTypeException.
std::string readJsonText(const ResponseEntity& entity);

// The reader of a JSON body as text.
Unmarshaller<std::string> unmarshallerJson();

// The reader of a JSON body into a record of type T with a format set (DataClientJsonFormats and the like); a body
// of another content type, or one that is malformed or does not map onto T, fails the future.
template <class T, class Formats>
Unmarshaller<T> unmarshaller(const Formats& formats) {
    return [formats](const ResponseEntity& entity) {
        base::runtime::Promise<T> promise;
        promise.setWith([&] { return formats.template read<T>(std::string_view(readJsonText(entity))); });
        return promise.future();
    };
}

}  // namespace JsonMarshalling

}  // namespace ostrel::platform::data::client
