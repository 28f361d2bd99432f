/*
 * Stores, reads, lists, copies and deletes objects by layer and key, and tells from their metadata
 * whether they exist. A call builds an endpoint, hands it to execute and then either drops the
 * answer, through discarded, or reads a typed result from its body or headers. A multipart upload
 * begins with startUpload; uploadPart and copyPart then both go through partAnswer to pair a part
 * number with the id from the answer, and finalizeUpload sends the collected parts under the same
 * token. Logging of outcomes hangs on the futures and does not change what the caller gets.
 */
#include <boost/json.hpp>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "base/json/JsonRecords.h"
#include "base/runtime/FailureText.h"
#include "base/text/Text.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/service/blobstore/DurableBlobstoreService.h"
#include "platform/data/client/service/blobstore/ObjectStoreEndpoints.h"
#include "platform/data/client/service/blobstore/ObjectStoreService.h"

namespace ostrel::platform::data::client::service::blobstore {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for most negative values,
// which a plain char can hold.
std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads digits [min, max] at `p`; -1 when there are fewer than `min`.
int digits(std::string_view s, std::size_t& p, int min, int max) {
    // Callers ask for at most four digits, so v cannot overflow. On a -1 the position has still
    // moved past the digits found, so callers give up on the text.
    int v = 0, n = 0;
    while (p < s.size() && n < max && std::isdigit(static_cast<unsigned char>(s[p]))) {
        v = v * 10 + (s[p] - '0');
        ++p;
        ++n;
    }
    return n < min ? -1 : v;
}

// Skips plain spaces only; a tab stays and makes the parse fail.
void blanks(std::string_view s, std::size_t& p) {
    while (p < s.size() && s[p] == ' ') ++p;
}

}  // namespace

// Reads a date such as "Sun, 06 Nov 1994 08:49:37 GMT" from left to right with one position p,
// after lowering the case. Text that does not fit gives nullopt rather than an exception, and
// getBlobMetadata then treats the date as missing.
std::optional<model::ZonedDateTime> DefaultObjectStoreService::parseHttpDate(std::string_view text) {
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    auto s = lower(text);
    std::size_t p = 0;
    blanks(s, p);
    // The weekday is optional and is skipped up to the comma without comparing it with the date.
    // Text that begins with a letter and has no comma is refused.
    if (p < s.size() && std::isalpha(static_cast<unsigned char>(s[p]))) {  // day of week
        auto comma = s.find(',', p);
        if (comma == std::string::npos) return std::nullopt;
        p = comma + 1;
        blanks(s, p);
    }
    int day = digits(s, p, 1, 2);
    blanks(s, p);
    if (day < 1 || p + 3 > s.size()) return std::nullopt;
    int month = -1;
    // The index becomes a month from 1 to 12: "nov" is at index 10 and gives 11.
    for (int i = 0; i < 12; ++i) {
        if (s.compare(p, 3, months[i]) == 0) month = i + 1;
    }
    if (month < 0) return std::nullopt;
    p += 3;
    blanks(s, p);
    // Exactly four digits are taken. With a fifth before the space, the leftover digit is read as
    // the hour, which needs two, and the date fails.
    int year = digits(s, p, 4, 4);
    blanks(s, p);
    int hour = digits(s, p, 2, 2);
    if (year < 0 || hour < 0 || p >= s.size() || s[p] != ':') return std::nullopt;
    ++p;
    int minute = digits(s, p, 2, 2);
    int second = 0;
    if (minute < 0) return std::nullopt;
    // Seconds may be left out and then count as 0; a colon without two digits after it is an
    // error.
    if (p < s.size() && s[p] == ':') {
        ++p;
        second = digits(s, p, 2, 2);
        if (second < 0) return std::nullopt;
    }
    blanks(s, p);
    // A zone is required: either "gmt" or a signed offset of four digits. "+0230" gives 2 * 3600 +
    // 30 * 60 = 9000 seconds.
    int offsetSeconds = 0;
    if (s.compare(p, std::string::npos, "gmt") == 0) {
        p += 3;
    } else if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        int sign = s[p] == '-' ? -1 : 1;
        ++p;
        int hh = digits(s, p, 2, 2);
        int mm = digits(s, p, 2, 2);
        if (hh < 0 || mm < 0 || hh > 18 || mm > 59) return std::nullopt;
        offsetSeconds = sign * (hh * 3600 + mm * 60);
    } else {
        return std::nullopt;
    }
    blanks(s, p);
    // Nothing may follow the zone. Second 60 is let in, as a leap second is written, and runs over
    // into the next minute when added below.
    if (p != s.size() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                    std::chrono::day(static_cast<unsigned>(day))};
    // Catches days that a month does not have, such as 30 February.
    if (!ymd.ok()) return std::nullopt;
    // The offset is subtracted to reach UTC: 10:00:00 +0200 is 36000 - 7200 = 28800 seconds into
    // the day, 08:00 UTC.
    auto instant = std::chrono::sys_days(ymd) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
                   std::chrono::seconds(second) - std::chrono::seconds(offsetSeconds);
    // Outside what the clock's time point holds (about 1678 to 2262 with nanoseconds) the date is not taken.
    using Clock = std::chrono::system_clock;
    // One day, 86400 seconds, is kept as a margin. The check works on whole seconds and must come
    // before the cast below, which could overflow the clock's finer ticks.
    const auto limit = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count() - 86400;
    if (instant.time_since_epoch().count() > limit || instant.time_since_epoch().count() < -limit) return std::nullopt;
    model::ZonedDateTime out;
    out.instant = std::chrono::time_point_cast<Clock::duration>(instant);
    return out;
}

// Returns p1 for {"id":"p1"}; an array, a missing id or a number such as {"id":7} throws
// std::invalid_argument, which partAnswer's callback does not catch.
std::string DefaultObjectStoreService::partIdOf(std::string_view json) {
    auto v = base::json::parseJson(json);
    if (!v.is_object()) throw std::invalid_argument("the part answer is not a JSON object");
    auto* id = v.as_object().if_contains("id");
    if (id == nullptr || !id->is_string()) throw std::invalid_argument("the part answer has no \"id\"");
    return std::string(id->as_string());
}

DefaultObjectStoreService::DefaultObjectStoreService(zri::ZRI zri, HandlerSettings settings,
                                                     std::shared_ptr<HttpHandler> httpHandler,
                                                     ClientExecutionContext clientExecutionContext)
    : CatalogBlobService(std::move(zri), std::move(settings), std::move(httpHandler), clientExecutionContext,
                         "DefaultObjectStoreService") {}

// Serves the calls whose answer holds nothing to return, such as putBlob and deleteBlob: the
// caller learns only success or failure.
Future<Unit> DefaultObjectStoreService::discarded(Future<HttpResponse> response) {
    return response.map(
        [](const HttpResponse& r) {
            r.entity.body->discard();
            return Unit{};
        },
        clientExecutionContext_.executionContext());
}

// True comes from a successful metadata fetch. Only NotFoundException becomes false; other errors
// leave the handler again, so a broken request or an object whose headers are incomplete is not
// reported as absent.
Future<bool> DefaultObjectStoreService::blobExists(const std::string& layerId, const std::string& key) {
    return getBlobMetadata(layerId, key)
        .map([](const ObjectStoreMetadataRaw&) { return true; })
        .recover([](std::exception_ptr e) -> bool {
            try {
                std::rethrow_exception(e);
            } catch (const NotFoundException&) {
                return false;
            }
        });
}

// Builds the metadata from the response's headers and entity fields, without reading a body. A 404
// and other statuses than 200 fail first; then the modification date and the length must both be
// there, while type and encoding may be missing.
Future<ObjectStoreMetadataRaw> DefaultObjectStoreService::getBlobMetadata(const std::string& layerId,
                                                                          const std::string& key) {
    auto endpoint = std::make_shared<const ObjectStoreHeadBlob>(layerId, key);
    auto& ec = clientExecutionContext_.executionContext();
    auto log = log_;
    auto result = execute(endpoint).flatMap(
        [layerId, key, &ec](const HttpResponse& r) -> Future<ObjectStoreMetadataRaw> {
            namespace Ops = HttpResponseOps;
            if (r.status == 404) {
                return Ops::asNotFoundException<ObjectStoreMetadataRaw>(
                    r, "Object [" + key + "] does not exist in layer [" + layerId + "]", ec);
            }
            if (r.status != 200) {
                return Ops::asDataClientException<ObjectStoreMetadataRaw>(r, "Failed to fetch metadata for key: " + key,
                                                                          ec);
            }
            std::optional<model::ZonedDateTime> lastModified;
            // A date that parseHttpDate cannot read leaves lastModified empty, just like a missing
            // header.
            if (auto v = r.headers.get("Last-Modified")) lastModified = parseHttpDate(*v);
            // The entity's length is preferred; the raw header is the fallback when the entity has
            // none.
            std::optional<std::int64_t> length = r.entity.contentLength;
            if (!length) {
                if (auto v = r.headers.get("Content-Length")) length = base::text::digitsToLong(*v);
            }
            if (!lastModified || !length) {
                std::string what = !lastModified && !length ? "content-length and last-modified"
                                   : !length                ? "content-length"
                                                            : "last-modified";
                return Ops::asDataClientException<ObjectStoreMetadataRaw>(
                    r, "Missing " + what + " header from server response for key: " + key, ec);
            }
            // Discarded only now, since the failure branches above hand the response on with its
            // body.
            r.entity.body->discard();
            ObjectStoreMetadataRaw m;
            m.lastModified = *lastModified;
            m.contentLength = *length;
            m.contentType = r.entity.contentType.value_or("application/octet-stream");
            if (auto enc = r.headers.get("Content-Encoding")) {
                // Takes the first encoding of a list: "gzip, br" gives "gzip". Without a comma,
                // find returns npos and substr keeps it all; if nothing but blanks is left,
                // contentEncoding stays unset.
                auto first = enc->substr(0, enc->find(','));
                while (!first.empty() && first.back() == ' ') first.pop_back();
                while (!first.empty() && first.front() == ' ') first.erase(first.begin());
                if (!first.empty()) m.contentEncoding = first;
            }
            return Future<ObjectStoreMetadataRaw>::ready(m);
        },
        ec);
    // Only observes the result: the same future is returned, so a failure reaches the caller as
    // well as the log.
    result.onComplete([log, key](const Future<ObjectStoreMetadataRaw>& self) {
        if (self.error()) {
            log->debug("Failed to fetch metadata for: {}, {}", key, base::runtime::failureText(self.error()));
        } else {
            log->debug("Successfully fetched metadata for: {}", key);
        }
    });
    return result;
}

// The range is passed twice: the endpoint gets it for the request, and rangedGet checks the answer
// against it. The callback runs on the execution context here, not inline as for durable blobs.
Future<ResponseEntity> DefaultObjectStoreService::getBlob(const std::string& layerId, const std::string& key,
                                                          const model::ByteRange& range,
                                                          std::optional<std::string> accessType) {
    return rangedGet(std::make_shared<const ObjectStoreGetBlob>(layerId, key, range, accessType), range, key,
                     clientExecutionContext_.executionContext());
}

Future<Unit> DefaultObjectStoreService::deleteBlob(const std::string& layerId, const std::string& key) {
    return discarded(execute(std::make_shared<const ObjectStoreDeleteBlob>(layerId, key)));
}

// Fetches one listing per call and does not follow tokens itself; a caller that wants more calls
// again with nextToken.
Future<ObjectStoreListingRaw> DefaultObjectStoreService::listBlobs(const std::string& layerId,
                                                                   const std::optional<std::string>& parent,
                                                                   std::optional<std::int32_t> limit,
                                                                   const std::optional<std::string>& nextToken,
                                                                   bool deepListEnabled) {
    auto endpoint = std::make_shared<const ObjectStoreListKeys>(layerId, parent, limit, nextToken, deepListEnabled);
    return execute(endpoint).flatMap(
        [](const HttpResponse& r) {
            return JsonMarshalling::unmarshaller<ObjectStoreListingRaw>(DataClientJsonFormats::JsonFormats)(r.entity);
        },
        clientExecutionContext_.executionContext());
}

Future<Unit> DefaultObjectStoreService::putBlob(const std::string& layerId, const std::string& key, std::string data,
                                                const std::string& contentType,
                                                const std::optional<std::string>& contentEncoding) {
    return discarded(execute(
        std::make_shared<const ObjectStorePutBlob>(layerId, key, contentType, contentEncoding, std::move(data))));
}

// The endpoint takes the target key before the source key. Both are strings, so a swap would
// compile and copy the wrong way.
Future<Unit> DefaultObjectStoreService::copyBlob(const std::string& layerId, const std::string& key,
                                                 const std::string& sourceKey) {
    auto result = discarded(execute(std::make_shared<const ObjectStoreCopyBlob>(layerId, key, sourceKey)));
    auto log = log_;
    result.onComplete([log, sourceKey, key](const Future<Unit>& self) {
        if (self.error()) {
            log->debug("Failed to copy blob from: {} to: {}, {}", sourceKey, key,
                       base::runtime::failureText(self.error()));
        } else {
            log->debug("Successfully copied blob from: {} to: {}", sourceKey, key);
        }
    });
    return result;
}

Future<ObjectStoreMultipartTokenRaw> DefaultObjectStoreService::startUpload(
    const std::string& layerId, const std::string& key, const std::string& contentType,
    const std::optional<std::string>& contentEncoding) {
    auto endpoint = std::make_shared<const ObjectStoreStartMultipartUpload>(layerId, key, contentType, contentEncoding);
    return execute(endpoint).flatMap(
        [](const HttpResponse& r) {
            return JsonMarshalling::unmarshaller<ObjectStoreMultipartTokenRaw>(DataClientJsonFormats::JsonFormats)(
                r.entity);
        },
        clientExecutionContext_.executionContext());
}

// Shared by uploadPart and copyPart. The part number is the caller's, as only the id is read from
// the answer; the error log also covers a request that failed before there was an answer.
Future<ObjectStoreUploadPartRaw> DefaultObjectStoreService::partAnswer(Future<HttpResponse> response,
                                                                       std::int32_t partNumber) {
    auto log = log_;
    auto result = response.map(
        [partNumber](const HttpResponse& r) {
            return ObjectStoreUploadPartRaw{partNumber, partIdOf(JsonMarshalling::readJsonText(r.entity))};
        },
        clientExecutionContext_.executionContext());
    result.onComplete([log](const Future<ObjectStoreUploadPartRaw>& self) {
        if (self.error()) {
            log->error("Failed to get part id from upload part response: {}", base::runtime::failureText(self.error()));
        }
    });
    return result;
}

// The part is held by a shared pointer to constant text, so passing it on hands over the pointer
// and not the bytes.
Future<ObjectStoreUploadPartRaw> DefaultObjectStoreService::uploadPart(const std::string& layerId,
                                                                       const std::string& multipartToken,
                                                                       std::int32_t partNumber,
                                                                       const std::string& contentType,
                                                                       std::shared_ptr<const std::string> data) {
    auto endpoint = std::make_shared<const ObjectStoreMultipartUploadPart>(layerId, multipartToken, partNumber,
                                                                           contentType, std::move(data));
    return partAnswer(execute(endpoint), partNumber);
}

// The parts are the number and id pairs that uploadPart and copyPart returned for this token.
Future<Unit> DefaultObjectStoreService::finalizeUpload(const std::string& layerId, const std::string& multipartToken,
                                                       const ObjectStoreUploadPartsRaw& parts) {
    return discarded(
        execute(std::make_shared<const ObjectStoreCompleteMultipartUpload>(layerId, multipartToken, parts)));
}

Future<UploadStatus> DefaultObjectStoreService::getUploadStatus(const std::string& layerId,
                                                                const std::string& multipartToken) {
    auto endpoint = std::make_shared<const ObjectStoreGetMultipartUpload>(layerId, multipartToken);
    return execute(endpoint).flatMap(
        [](const HttpResponse& r) {
            return JsonMarshalling::unmarshaller<UploadStatusWire>(DataClientJsonFormats::JsonFormats)(r.entity).map(
                [](const UploadStatusWire& w) { return UploadStatus(w.status); });
        },
        clientExecutionContext_.executionContext());
}

Future<ObjectStoreUploadPartRaw> DefaultObjectStoreService::copyPart(const std::string& layerId,
                                                                     const std::string& multipartToken,
                                                                     const std::string& source, std::int32_t partNumber,
                                                                     const model::ByteRange& range) {
    auto endpoint =
        std::make_shared<const ObjectStoreMultipartCopyPart>(layerId, multipartToken, source, partNumber, range);
    auto result = partAnswer(execute(endpoint), partNumber);
    auto log = log_;
    // Only success is logged here, because partAnswer has already registered the log for a
    // failure.
    result.onComplete([log, partNumber, source](const Future<ObjectStoreUploadPartRaw>& self) {
        if (!self.error()) log->debug("Successfully copied part number: {}, for source: {}", partNumber, source);
    });
    return result;
}

}  // namespace ostrel::platform::data::client::service::blobstore
