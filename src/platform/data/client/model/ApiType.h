#pragma once

#include <string>
#include <vector>

namespace ostrel::platform::data::client {

// A platform data API as the lookup service knows it: a name and a version, and whether it has one
// base URL for the whole platform. The twelve values are singletons; equality is identity.
class ApiType {
public:
    const std::string& api() const { return api_; }
    bool isPlatformService() const { return platform_; }
    const std::string& version() const { return version_; }
    // The type name, e.g. "ArtifactApiType".
    const std::string& toString() const { return name_; }

    bool operator==(const ApiType& o) const { return this == &o; }

    static const ApiType ArtifactApiType;
    static const ApiType BlobstoreDataApiType;
    static const ApiType BlobstoreV2ApiType;
    static const ApiType BlobstoreVolatileApiType;
    static const ApiType ConfigApiType;
    static const ApiType IndexApiType;
    static const ApiType IngestApiType;
    static const ApiType InteractiveMapApiType;
    static const ApiType MetadataApiType;
    static const ApiType PublishApiType;
    static const ApiType QueryApiType;
    static const ApiType StreamApiType;
    static const std::vector<const ApiType*>& values();

private:
    ApiType(std::string name, std::string api, std::string version, bool platform)
        : name_(std::move(name)), api_(std::move(api)), version_(std::move(version)), platform_(platform) {}
    ApiType(const ApiType&) = delete;

    std::string name_;
    std::string api_;
    std::string version_;
    bool platform_;
};

}  // namespace ostrel::platform::data::client
