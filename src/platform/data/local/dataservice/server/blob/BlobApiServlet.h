#pragma once

#include <memory>

#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/blob/BlobApi.h"

namespace ostrel::platform::data::local::dataservice::server::blob {

// The raw request body as it arrives, at most `limit` bytes: a longer one is refused (413) before it is read when
// its length is announced; the reader's receiver sees the bytes as sent, also when they are encoded. The exchange
// must outlive the reader.
BodyReader bodyReader(base::httpserver::Exchange& exchange, std::uint64_t limit);
// The whole body in memory (a length it announced is reserved at once), at most its limit: a longer one is refused
// (413) as soon as it grows beyond.
common::db::Bytes wholeBody(const BodyReader& body);
// Reads the whole body into the writer as it arrives, at most `limit` bytes: a larger body is refused (413, the
// limit named), one that ends before its end is an invalid argument; the writer then deletes what it stored.
void receiveBody(const BodyReader& body, db::blob::PieceWriter& writer, std::uint64_t limit);
// Reads the rest of the body and drops it, at most its limit: a larger one is refused (413). A failure met before
// the body is read comes after this, so that a request is answered as if its body had been read first.
void skipBody(const BodyReader& body);
// Answers 200 with the blob's bytes as stored, its content type and, when it has one, its content encoding, streamed
// from the blob's source as the connection takes them.
void sendBlob(base::httpserver::Exchange& exchange, BlobStream blob);

// The blob API by data handle, mounted under /blobstore/v1 (D = /catalogs/{catalogId}/layers/{layerId}/data/
// {dataHandle}, T = D/multiparts/{multiPartToken}):
//   HEAD D 200 | GET D 200 (206 for a Range) | PUT D 200 | DELETE D 202 (index layers)
//   POST D/multiparts 200 with the links | POST T/parts?partNumber=n 200 with "etag" | PUT T 204 (complete)
//   GET T 200 with the status | DELETE T 204 (cancel)
// Successful GET answers are cut to the request's byte range. Blob bodies go in and out as stored: an encoded body
// is neither decoded on the way in nor encoded again on the way out.
class BlobApiServlet : public BaseServlet {
public:
    BlobApiServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy, std::shared_ptr<BlobApi> api,
                   std::uint64_t maxBodyBytes);

    // The entry of this API, as LocalApis.cpp lists it.
    static LocalApi api();

    // The value of the "etag" header of every part upload.
    static constexpr const char* PartETag = "\"42\"";

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;

private:
    std::shared_ptr<BlobApi> api_;
    std::uint64_t maxBodyBytes_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::blob
