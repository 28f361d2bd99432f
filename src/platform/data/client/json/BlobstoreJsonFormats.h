#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <string>

#include "base/json/JsonRecords.h"
#include "platform/data/client/json/DataClientJsonFormats.h"

namespace ostrel::platform::data::client {

// A link of a multipart upload: where to send which request.
struct ActionLink {
    std::string href;
    std::string method;
    bool operator==(const ActionLink&) const = default;
};
BOOST_DESCRIBE_STRUCT(ActionLink, (), (href, method))

// The links of a started multipart upload.
struct UploadLinks {
    ActionLink deleteLink;
    ActionLink complete;
    ActionLink status;
    ActionLink uploadPart;
    bool operator==(const UploadLinks&) const = default;
};

// Reads the object under "links" of an answer: "delete", "complete", "status" and "uploadPart", in this order, each
// with "href" and "method"; a missing link or key fails with JsonRecordException. Writing is not supported and fails
// with std::logic_error "an implementation is missing".
struct UploadLinksSerializer {
    boost::json::value write(const UploadLinks& links) const;
    UploadLinks read(const boost::json::value& json) const;
};

inline UploadLinksSerializer jsonFormat(base::json::FormatTag<UploadLinks>) {
    return {};
}

// The format set of the blob APIs: the record mapping, resource names as text, and the upload links.
class BlobstoreJsonFormats : public JsonFormatSet {
public:
    static const BlobstoreJsonFormats JsonFormats;
};

inline const BlobstoreJsonFormats BlobstoreJsonFormats::JsonFormats{};

}  // namespace ostrel::platform::data::client
