#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/config/Config.h"

namespace ostrel::platform::data::client {

// How the blob service delivers content: inside its answer, or by a redirect to the storage layer.
class BlobAccessType {
public:
    const std::string& label() const { return label_; }
    const std::string& asQueryParam() const { return query_; }
    const std::string& toString() const { return name_; }
    bool operator==(const BlobAccessType& o) const { return this == &o; }

    static const BlobAccessType InlineAccess;
    static const BlobAccessType StorageLayerAccess;
    static const std::vector<const BlobAccessType*>& Values();

    // The type at "blobstore.blob-access.type", absent when the key is missing.
    static std::optional<const BlobAccessType*> fromConfig(const base::config::Config& section);

private:
    BlobAccessType(std::string name, std::string label, std::string query)
        : name_(std::move(name)), label_(std::move(label)), query_(std::move(query)) {}
    BlobAccessType(const BlobAccessType&) = delete;

    std::string name_;
    std::string label_;
    std::string query_;
};

}  // namespace ostrel::platform::data::client
