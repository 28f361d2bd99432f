/*
 * Reads the partition pages of the metadata answers. The streaming parser delivers the body as
 * labeled values, and parsePrematerialized gathers them into one page, passing each value labeled
 * "partitions" to ReferencePartitionSerializer. The small helpers above that reader settle how a
 * missing, null or wrongly typed field is treated, so each field needs just one call.
 */
#include "platform/data/client/json/MetadataClientJsonFormats.h"

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "base/json/JsonRecords.h"
#include "base/json/JsonTree.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/json/PartitionPageParser.h"
#include "platform/data/client/json/StreamingJsonParser.h"

namespace ostrel::platform::data::client {

namespace {

using base::json::JsonRecordException;

// A null member is treated like a missing one, and the helpers below rely on this single nullptr
// answer for both.
const boost::json::value* member(const boost::json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    return v == nullptr || v->is_null() ? nullptr : v;
}

std::string requiredText(const boost::json::object& o, const char* key) {
    const auto* v = member(o, key);
    if (v == nullptr) throw JsonRecordException(key, "missing required field");
    if (!v->is_string()) throw JsonRecordException(key, "expected a text, found " + base::json::textOf(*v));
    return std::string(v->get_string());
}

// Optional covers absence only: a number under the key still fails, through requiredText.
std::optional<std::string> optionalText(const boost::json::object& o, const char* key) {
    if (member(o, key) == nullptr) return std::nullopt;
    return requiredText(o, key);
}

std::optional<std::int64_t> optionalInt(const boost::json::object& o, const char* key) {
    const auto* v = member(o, key);
    if (v == nullptr) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    // An unsigned value is taken up to 9223372036854775807. One more would turn negative in the
    // cast, so it falls through to the exception, as does a floating-point number such as 5.0.
    if (v->is_uint64() && v->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
        return static_cast<std::int64_t>(v->get_uint64());
    }
    throw JsonRecordException(key, "expected an integer, found " + base::json::textOf(*v));
}

}  // namespace

model::ReferencePartition ReferencePartitionSerializer::read(const boost::json::value& json) const {
    if (!json.is_object())
        throw JsonRecordException("", "expected a partition object, found " + base::json::textOf(json));
    const auto& o = json.get_object();
    model::ReferencePartition p;
    // There is no helper for a required integer, so an absent or null version is refused here.
    // Since version is read first, its error wins when several fields are bad.
    auto version = optionalInt(o, "version");
    if (!version) throw JsonRecordException("version", "missing required field");
    p.version = *version;
    p.partition = requiredText(o, "partition");
    p.layer = requiredText(o, "layer");
    p.dataHandle = requiredText(o, "dataHandle");
    p.checksum = optionalText(o, "checksum");
    p.crc = optionalText(o, "crc");
    p.dataSize = optionalInt(o, "dataSize");
    p.compressedDataSize = optionalInt(o, "compressedDataSize");
    return p;
}

PartitionPage PartitionPageParser::parsePrematerialized(base::runtime::SourcePtr body,
                                                        const std::optional<std::string>& contentType,
                                                        const std::optional<std::string>& description) {
    // The type is checked before the parser pulls anything from the body. An absent type is
    // refused too and appears as '' in the message.
    if (!JsonMarshalling::isJsonContentType(contentType)) {
        throw DataClientException("The request's Content-Type '" + contentType.value_or("") +
                                  "' is not supported. Expected: application/json");
    }
    PartitionPage page;
    // The body is parsed as it arrives, but the page is returned only when all of it has been
    // read. A failure halfway therefore gives no partial page.
    auto values = StreamingJsonParser::flow(std::move(body), description);
    while (auto value = values->next()) {
        // Values without a name come from a body whose top level is an array or a scalar, which
        // cannot be a page.
        if (!value->name) {
            throw DataClientException("Json parse error: unexpected token (," + base::json::textOf(value->value) + ")");
        }
        if (*value->name == "partitions") {
            page.partitions.push_back(MetadataClientJsonFormats::JsonFormats.readPartition(value->value));
        } else if (*value->name == "next" && value->value.is_string()) {
            // The first string "next" decides; any other member (a limit, a null "next") is dropped.
            if (!page.next) page.next = std::string(value->value.get_string());
        }
    }
    return page;
}

}  // namespace ostrel::platform::data::client
