/*
 * Turns the answer to a started multipart upload into its four action links, and reports a failure
 * with its path below the "links" key.
 */
#include "platform/data/client/json/BlobstoreJsonFormats.h"

#include <stdexcept>

#include "base/json/JsonTree.h"

namespace ostrel::platform::data::client {

boost::json::value UploadLinksSerializer::write(const UploadLinks&) const {
    throw std::logic_error("an implementation is missing");
}

UploadLinks UploadLinksSerializer::read(const boost::json::value& json) const {
    const auto* answer = json.if_object();
    const auto* links = answer == nullptr ? nullptr : answer->if_contains("links");
    if (links == nullptr || !links->is_object()) {
        throw base::json::JsonRecordException("links", links == nullptr ? "the key is missing" : "expected an object");
    }
    // A link that is not there is passed on as null, which fromJson refuses with an empty path.
    // The rethrow puts "links." and the name in front, so the error says which link failed.
    const auto link = [&](std::string_view name) {
        try {
            return JsonFormatSet().fromJson<ActionLink>(
                links->get_object().contains(name) ? links->get_object().at(name) : boost::json::value());
        } catch (const base::json::JsonRecordException& failure) {
            throw base::json::JsonRecordException(
                base::json::detail::joinPath("links." + std::string(name), failure.path()), failure.detail());
        }
    };
    UploadLinks out;
    // Reading stops at the first failure: if both "delete" and "status" are missing, the error
    // names the "delete" link.
    out.deleteLink = link("delete");
    out.complete = link("complete");
    out.status = link("status");
    out.uploadPart = link("uploadPart");
    return out;
}

}  // namespace ostrel::platform::data::client
