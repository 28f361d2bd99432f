#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/service/blobstore/model/ObjectStoreModel.h"

// The request records of blob v2 (the object store of object-store layers).
namespace ostrel::platform::data::client::service::blobstore {

// An object key as path segments: each piece between "/" percent-encoded on its own (empty pieces stay empty). A
// piece "." or ".." would let the key walk to another object or layer and is refused with std::invalid_argument.
std::string encodeObjectKey(const std::string& key);

using BlobV2Endpoint = ApiEndpoint<ApiType::BlobstoreV2ApiType>;

// "/layers/<layerId>/keys/<key>": the layer id one segment, the key encoded per piece.
class ObjectStoreKeyEndpoint : public BlobV2Endpoint {
public:
    ObjectStoreKeyEndpoint(std::string layerId, std::string key);
    const std::string& key() const { return key_; }
    const std::string& layerId() const { return layerId_; }
    std::string path() const override { return path_; }

protected:
    std::string fields() const { return layerId_ + "," + key_; }

private:
    std::string layerId_;
    std::string key_;
    std::string path_;
};

// "/layers/<layerId>/keysMultipart/<token>", both one encoded segment.
class ObjectStoreMultipartEndpoint : public BlobV2Endpoint {
public:
    ObjectStoreMultipartEndpoint(std::string layerId, std::string multipartToken);
    const std::string& layerId() const { return layerId_; }
    const std::string& multipartToken() const { return multipartToken_; }
    std::string path() const override { return path_; }

private:
    std::string layerId_;
    std::string multipartToken_;
    std::string path_;
};

class ObjectStoreListKeys final : public BlobV2Endpoint {
public:
    ObjectStoreListKeys(std::string layerId, std::optional<std::string> parent, std::optional<std::int32_t> limit,
                        std::optional<std::string> pageToken, bool deepListEnabled);
    std::string path() const override { return path_; }
    QueryMap query() const override;
    std::string toString() const override;

private:
    std::string layerId_;
    std::optional<std::string> parent_;
    std::optional<std::int32_t> limit_;
    std::optional<std::string> pageToken_;
    bool deep_;
    std::string path_;
};

class ObjectStoreHeadBlob final : public ObjectStoreKeyEndpoint {
public:
    using ObjectStoreKeyEndpoint::ObjectStoreKeyEndpoint;
    std::string method() const override { return "HEAD"; }
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    std::string toString() const override { return "ObjectStoreHeadBlob(" + fields() + ")"; }
};

class ObjectStoreGetBlob final : public ObjectStoreKeyEndpoint {
public:
    ObjectStoreGetBlob(std::string layerId, std::string key, model::ByteRange range,
                       std::optional<std::string> blobAccessType)
        : ObjectStoreKeyEndpoint(std::move(layerId), std::move(key)),
          range_(std::move(range)),
          blobAccessType_(blobAccessType) {}
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    std::vector<HttpHeader> headers() const override;
    QueryMap query() const override;
    std::string toString() const override { return "ObjectStoreGetBlob(" + fields() + "," + range_.toString() + ")"; }

private:
    model::ByteRange range_;
    std::optional<std::string> blobAccessType_;
};

class ObjectStorePutBlob final : public ObjectStoreKeyEndpoint {
public:
    ObjectStorePutBlob(std::string layerId, std::string key, std::string contentType,
                       std::optional<std::string> contentEncoding, std::string body)
        : ObjectStoreKeyEndpoint(std::move(layerId), std::move(key)),
          contentType_(std::move(contentType)),
          contentEncoding_(std::move(contentEncoding)),
          body_(std::move(body)) {}
    std::string method() const override { return "PUT"; }
    bool isStreamingRequest() const override { return true; }
    std::vector<HttpHeader> headers() const override;
    std::optional<HttpEntity> httpEntity() const override { return HttpEntity{contentType_, body_}; }
    std::string toString() const override {
        return "ObjectStorePutBlob(" + fields() + "," + contentType_ + "," + std::to_string(body_.size()) + " bytes)";
    }

private:
    std::string contentType_;
    std::optional<std::string> contentEncoding_;
    SharedBody body_;  // shared with every attempt
};

class ObjectStoreCopyBlob final : public ObjectStoreKeyEndpoint {
public:
    ObjectStoreCopyBlob(std::string layerId, std::string key, std::string sourceKey)
        : ObjectStoreKeyEndpoint(std::move(layerId), std::move(key)), sourceKey_(std::move(sourceKey)) {}
    std::string method() const override { return "PUT"; }
    QueryMap query() const override { return {{"source", {sourceKey_}}}; }
    std::string toString() const override { return "ObjectStoreCopyBlob(" + fields() + "," + sourceKey_ + ")"; }

private:
    std::string sourceKey_;
};

class ObjectStoreDeleteBlob final : public ObjectStoreKeyEndpoint {
public:
    using ObjectStoreKeyEndpoint::ObjectStoreKeyEndpoint;
    std::string method() const override { return "DELETE"; }
    std::string toString() const override { return "ObjectStoreDeleteBlob(" + fields() + ")"; }
};

class ObjectStoreStartMultipartUpload final : public ObjectStoreKeyEndpoint {
public:
    ObjectStoreStartMultipartUpload(std::string layerId, std::string key, std::string contentType,
                                    std::optional<std::string> contentEncoding)
        : ObjectStoreKeyEndpoint(std::move(layerId), std::move(key)),
          contentType_(std::move(contentType)),
          contentEncoding_(std::move(contentEncoding)) {}
    std::string method() const override { return "POST"; }
    std::optional<HttpEntity> httpEntity() const override;
    std::string toString() const override {
        return "ObjectStoreStartMultipartUpload(" + fields() + "," + contentType_ + ")";
    }

private:
    std::string contentType_;
    std::optional<std::string> contentEncoding_;
};

class ObjectStoreMultipartUploadPart final : public ObjectStoreMultipartEndpoint {
public:
    ObjectStoreMultipartUploadPart(std::string layerId, std::string multipartToken, std::int32_t partNumber,
                                   std::string contentType, std::shared_ptr<const std::string> body)
        : ObjectStoreMultipartEndpoint(std::move(layerId), std::move(multipartToken)),
          partNumber_(partNumber),
          contentType_(std::move(contentType)),
          body_(std::move(body)) {}
    std::string method() const override { return "POST"; }
    std::string path() const override { return ObjectStoreMultipartEndpoint::path() + "/parts"; }
    QueryMap query() const override { return {{"partNumber", {std::to_string(partNumber_)}}}; }
    bool isStreamingRequest() const override { return true; }
    std::optional<HttpEntity> httpEntity() const override { return HttpEntity{contentType_, SharedBody(body_)}; }
    std::string toString() const override {
        return "ObjectStoreMultipartUploadPart(" + layerId() + "," + multipartToken() + "," +
               std::to_string(partNumber_) + ")";
    }

private:
    std::int32_t partNumber_;
    std::string contentType_;
    std::shared_ptr<const std::string> body_;  // shared with the retries of the part
};

class ObjectStoreMultipartCopyPart final : public ObjectStoreMultipartEndpoint {
public:
    ObjectStoreMultipartCopyPart(std::string layerId, std::string multipartToken, std::string source,
                                 std::int32_t partNumber, model::ByteRange range)
        : ObjectStoreMultipartEndpoint(std::move(layerId), std::move(multipartToken)),
          source_(std::move(source)),
          partNumber_(partNumber),
          range_(std::move(range)) {}
    std::string method() const override { return "POST"; }
    std::string path() const override { return ObjectStoreMultipartEndpoint::path() + "/parts"; }
    QueryMap query() const override { return {{"partNumber", {std::to_string(partNumber_)}}, {"source", {source_}}}; }
    std::vector<HttpHeader> headers() const override;
    std::string toString() const override {
        return "ObjectStoreMultipartCopyPart(" + layerId() + "," + multipartToken() + "," + source_ + "," +
               std::to_string(partNumber_) + "," + range_.toString() + ")";
    }

private:
    std::string source_;
    std::int32_t partNumber_;
    model::ByteRange range_;
};

class ObjectStoreCompleteMultipartUpload final : public ObjectStoreMultipartEndpoint {
public:
    ObjectStoreCompleteMultipartUpload(std::string layerId, std::string multipartToken,
                                       ObjectStoreUploadPartsRaw uploadParts)
        : ObjectStoreMultipartEndpoint(std::move(layerId), std::move(multipartToken)),
          uploadParts_(std::move(uploadParts)) {}
    std::string method() const override { return "PUT"; }
    std::optional<HttpEntity> httpEntity() const override;
    std::string toString() const override {
        return "ObjectStoreCompleteMultipartUpload(" + layerId() + "," + multipartToken() + ")";
    }

private:
    ObjectStoreUploadPartsRaw uploadParts_;
};

class ObjectStoreGetMultipartUpload final : public ObjectStoreMultipartEndpoint {
public:
    using ObjectStoreMultipartEndpoint::ObjectStoreMultipartEndpoint;
    std::string toString() const override {
        return "ObjectStoreGetMultipartUpload(" + layerId() + "," + multipartToken() + ")";
    }
};

}  // namespace ostrel::platform::data::client::service::blobstore
