#pragma once

#include <string>

#include "platform/data/client/http/Endpoint.h"
#include "zri/ZRI.h"

// The request records of the artifact API v1. The resource name and the file name are each one percent-encoded
// path segment (UriUtils::pathSegment keeps ":"), so a value taken from a server answer can never change the target.
namespace ostrel::platform::data::client::service::artifact {

class ArtifactEndpoint : public ApiEndpoint<ApiType::ArtifactApiType> {
public:
    bool forceStrict() const override { return true; }
};

// "/schema/" + zri
class GetSchema final : public ArtifactEndpoint {
public:
    explicit GetSchema(zri::ZRI zri);
    const zri::ZRI& zri() const { return zri_; }
    std::string path() const override { return path_; }
    std::string toString() const override { return "GetSchema(" + zri_.toString() + ")"; }

private:
    zri::ZRI zri_;
    std::string path_;
};

// "/artifact/" + zri + "/" + fileName, with an Accept header of no media range.
class GetArtifactFile final : public ArtifactEndpoint {
public:
    GetArtifactFile(zri::ZRI zri, std::string fileName);
    const zri::ZRI& zri() const { return zri_; }
    const std::string& fileName() const { return fileName_; }
    std::string path() const override { return path_; }
    HttpHeader acceptHeader() const override { return {"Accept", ""}; }
    std::string toString() const override { return "GetArtifactFile(" + zri_.toString() + "," + fileName_ + ")"; }

private:
    zri::ZRI zri_;
    std::string fileName_;
    std::string path_;
};

}  // namespace ostrel::platform::data::client::service::artifact
