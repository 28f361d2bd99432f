/*
 * Defines the two access types as unique objects and finds the one whose label a configuration
 * names.
 */
#include "platform/data/client/settings/BlobAccessType.h"

#include <stdexcept>

namespace ostrel::platform::data::client {

const BlobAccessType BlobAccessType::InlineAccess{"InlineAccess", "inline-access", "inlineAccess"};
const BlobAccessType BlobAccessType::StorageLayerAccess{"StorageLayerAccess", "storage-layer-access",
                                                        "storageLayerAccess"};

const std::vector<const BlobAccessType*>& BlobAccessType::Values() {
    // Holds pointers because the objects cannot be copied. fromConfig() searches this list, so a
    // type left out of it is rejected.
    static const std::vector<const BlobAccessType*> all{&InlineAccess, &StorageLayerAccess};
    return all;
}

std::optional<const BlobAccessType*> BlobAccessType::fromConfig(const base::config::Config& section) {
    const std::string key = "blobstore.blob-access.type";
    if (!section.hasPath(key)) return std::nullopt;
    auto text = section.getString(key);
    for (auto* t : Values()) {
        // The match is exact, case included: "inline-access" is found, while the query form
        // "inlineAccess" throws.
        if (t->label() == text) return t;
    }
    throw std::invalid_argument("Unknown blobstore access type '" + text + "'. Only " + InlineAccess.label() + " and " +
                                StorageLayerAccess.label() + " are acceptable values");
}

}  // namespace ostrel::platform::data::client
