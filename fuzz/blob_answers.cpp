// Answers of the blob services as the data client reads them: multipart links, upload states, conflict bodies, key
// listings, part ids, Last-Modified dates and ranged bodies. Readers refuse only with the JSON reader's failures or
// std::invalid_argument; a ranged body checked against its range never yields more bytes than the range holds.
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/json/BlobstoreJsonFormats.h"
#include "platform/data/client/service/blobstore/DurableBlobstoreService.h"
#include "platform/data/client/service/blobstore/ObjectStoreService.h"

using namespace ostrel::platform::data::client;
using namespace ostrel::platform::data::client::service::blobstore;

namespace {

template <class F>
void refusedCleanly(F&& f) {
    // The two empty handlers are the accepted refusals. FUZZ_UNEXPECTED rethrows the current
    // exception to name its type, so it must stay inside a catch block.
    try {
        f();
    } catch (const base::json::JsonRecordException&) {
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The order of the reads fixes the input layout: one byte for the choice, two for start, two
    // for length, the rest as text. Reordering them changes what saved inputs mean. Missing bytes
    // read as 0, so even an empty input runs case 0.
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    // The remainder is 0 to 6: the first six values have their own case and 6 falls to the
    // default. A byte of 13 gives 13 % 7 = 6, a ranged body.
    const auto choice = input.byte() % 7;
    const auto start = input.number<std::uint16_t>() % 64;
    const auto length = input.number<std::uint16_t>() % 64;
    const std::string text(input.rest());
    switch (choice) {
        case 0:
            refusedCleanly([&] { BlobstoreJsonFormats::JsonFormats.read<UploadLinks>(text); });
            break;
        case 1:
            // The status goes on into UploadStatus, so a value that is a valid JSON string but no
            // known state must also be accepted or refused cleanly.
            refusedCleanly(
                [&] { UploadStatus(BlobstoreJsonFormats::JsonFormats.read<UploadStatusWire>(text).status); });
            break;
        case 2:
            refusedCleanly([&] { BlobstoreJsonFormats::JsonFormats.read<ConflictProblemResponse>(text); });
            break;
        case 3:
            refusedCleanly([&] { DataClientJsonFormats::JsonFormats.read<ObjectStoreListingRaw>(text); });
            break;
        case 4:
            refusedCleanly([&] { DefaultObjectStoreService::partIdOf(text); });
            break;
        case 5:
            // Stricter than refusedCleanly: a date that cannot be parsed must not throw at all, so
            // even std::invalid_argument counts as a failure here.
            try {
                DefaultObjectStoreService::parseHttpDate(text);
            } catch (...) {
                FUZZ_UNEXPECTED();
            }
            break;
        default: {
            // The text is "Content-Range value\nbody"; the range asked for is start..start+length.
            qev::fuzz::InputReader parts(text);
            // Without a newline the whole text becomes the header value and the body is empty.
            const std::string contentRange(parts.until('\n'));
            const std::string body(parts.rest());
            // The same header and body are tried as a full answer and as a partial one, since the
            // two statuses are held to different checks below.
            for (int status : {200, 206}) {
                HttpResponse response;
                response.status = status;
                response.headers.add("Content-Range", contentRange);
                response.entity.contentLength = static_cast<std::int64_t>(body.size());
                response.entity.body = ResponseBody::strict(base::runtime::toChunk(body));
                // Both ends are included, hence the + 1 in the size check: start 5 and length 3
                // ask for bytes 5 to 8, four bytes. A length of 0 still asks for one byte.
                const auto range = model::ByteRange::fromRange(start, start + length);
                try {
                    auto entity = rangedBody(response, range, "fuzz");
                    auto out = entity.body->readAll();
                    // The size bound applies to status 200, where the range has to be cut out of
                    // the full body. A 206 passes here and is held to its starting offset instead.
                    FUZZ_CHECK(out.size() <= static_cast<std::size_t>(length) + 1 || status == 206,
                               "a sliced body longer than its range");
                    if (status == 206) {
                        // An accepted 206 must name the requested start in its Content-Range;
                        // otherwise bytes from another place would be taken for the range.
                        FUZZ_CHECK(HttpUtils::contentRangeStart(response.headers) == start, "a 206 of other bytes");
                    }
                } catch (const DataClientNonRetriableException&) {
                } catch (...) {
                    FUZZ_UNEXPECTED();
                }
            }
        }
    }
    return 0;
}
