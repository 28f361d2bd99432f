#pragma once

#include <string>

#include "base/httpserver/Router.h"
#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactRecords.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

// The operations of the artifact API. Only the file download does real work; the others are refused
// (common::server::NotImplementedException, 501). The exchange is the request being served, which a forwarded
// download sends on.
class ArtifactsApi : public ServiceApi {
public:
    virtual void deleteArtifactUsingDELETE(const std::string& artifactZri) = 0;
    virtual void deleteFileUsingDELETE(const std::string& artifactZri, const std::string& fileName) = 0;
    // The bytes of the file. Failures: std::invalid_argument (a malformed name, not an artifact name, a resource
    // that is not group:artifact:version, a directory at the file's location; 400), common::NoSuchElementException
    // (404), common::server::DispatchedActionException (the cloud's answer), std::runtime_error (the file cannot
    // be read; 500).
    virtual std::string getArtifactFileUsingGET(Exchange& exchange, const std::string& artifactZri,
                                                const std::string& fileName) = 0;
    virtual void getArtifactUsingGET(const std::string& artifactZri) = 0;
    virtual void putArtifactFileUsingPUT(const std::string& artifactZri, const std::string& fileName,
                                         const std::string& content) = 0;
    virtual void registerArtifactUsingPUT(const std::string& groupId, const std::string& artifactId,
                                          const RegisterArtifactRequest& request) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
