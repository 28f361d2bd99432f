/*
 * Reads a response body as text after checking that its content type is JSON, and wraps that read
 * in a future for callers that work with unmarshallers.
 */
#include "platform/data/client/json/JsonMarshalling.h"

#include "base/text/Text.h"

namespace ostrel::platform::data::client {

UnsupportedContentTypeException::UnsupportedContentTypeException(const std::optional<std::string>& contentType)
    : std::runtime_error("Unsupported Content-Type " +
                         (contentType ? "[" + *contentType + "]" : std::string("(none)")) +
                         ", supported: application/json") {}

namespace JsonMarshalling {

bool isJsonContentType(const std::optional<std::string>& contentType) {
    if (!contentType) {
        return false;
    }
    const std::string_view type(*contentType);
    // "Application/JSON; charset=utf-8" is cut at the semicolon and then compared. Without a
    // semicolon, find gives npos and substr keeps the whole text.
    return base::text::equalsIgnoreCase(base::text::trim(type.substr(0, type.find(';'))), "application/json");
}

std::string readJsonText(const ResponseEntity& entity) {
    if (!isJsonContentType(entity.contentType)) {
        // The body will not be read on this path, so it is cancelled before the exception leaves.
        entity.body->cancel();
        throw UnsupportedContentTypeException(entity.contentType);
    }
    return base::runtime::toString(entity.body->readAll());
}

Unmarshaller<std::string> unmarshallerJson() {
    return [](const ResponseEntity& entity) {
        base::runtime::Promise<std::string> promise;
        // The lambda holds entity by reference, so it must run while the caller's entity is still
        // alive.
        promise.setWith([&] { return readJsonText(entity); });
        return promise.future();
    };
}

}  // namespace JsonMarshalling

}  // namespace ostrel::platform::data::client
