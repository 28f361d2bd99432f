/*
 * Folds the outcomes of an upload step by step into one result, once for blob parts and once for
 * object store parts. The first step fixes the shape: no part makes a single result, a part makes
 * a multipart one. Each add returns a new value and leaves the old one as it was.
 */
#include "platform/data/client/service/blobstore/model/BlobstoreModel.h"

#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::data::client::service::blobstore {

// From empty, adding part 1 and then part 2 gives parts [1, 2]. From empty, adding no part gives a
// single result, and a further add throws whatever its argument is.
UploadDataResult UploadDataResult::add(const std::optional<UploadPart>& step) const {
    if (std::holds_alternative<Single>(value_)) {
        throw DataClientNonRetriableException("UploadSingleDataResult can not use method add");
    }
    if (auto* multi = std::get_if<Multi>(&value_)) {
        // Once parts exist, a step without one would mix the two shapes, so it is refused as a
        // programming error.
        if (!step) throw std::logic_error("a multipart upload result takes only parts");
        Multi next = *multi;
        next.parts.push_back(*step);
        return UploadDataResult(std::move(next));
    }
    if (step) return UploadDataResult(Multi{{*step}});
    return UploadDataResult(Single{});
}

const std::vector<UploadPart>& UploadDataResult::parts() const {
    // A static empty vector, so that the returned reference stays valid for empty and single
    // results too.
    static const std::vector<UploadPart> none;
    if (auto* multi = std::get_if<Multi>(&value_)) return multi->parts;
    return none;
}

}  // namespace ostrel::platform::data::client::service::blobstore

#include "platform/data/client/service/blobstore/model/ObjectStoreModel.h"

namespace ostrel::platform::data::client::service::blobstore {

// Same transitions as UploadDataResult::add; only the part type and the name in the message
// differ.
ObjectStoreUploadResultRaw ObjectStoreUploadResultRaw::add(const std::optional<ObjectStoreUploadPartRaw>& step) const {
    if (std::holds_alternative<Single>(value_)) {
        throw DataClientNonRetriableException("ObjectStoreSingleUploadResult can not use method add");
    }
    if (auto* multi = std::get_if<Multi>(&value_)) {
        if (!step) throw std::logic_error("a multipart upload result takes only parts");
        Multi next = *multi;
        next.parts.push_back(*step);
        return ObjectStoreUploadResultRaw(std::move(next));
    }
    if (step) return ObjectStoreUploadResultRaw(Multi{{*step}});
    return ObjectStoreUploadResultRaw(Single{});
}

const std::vector<ObjectStoreUploadPartRaw>& ObjectStoreUploadResultRaw::parts() const {
    static const std::vector<ObjectStoreUploadPartRaw> none;
    if (auto* multi = std::get_if<Multi>(&value_)) return multi->parts;
    return none;
}

}  // namespace ostrel::platform::data::client::service::blobstore
