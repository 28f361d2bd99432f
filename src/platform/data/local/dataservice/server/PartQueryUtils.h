#pragma once

#include <string>

#include "platform/data/local/dataservice/db/utils/PartQueryExtensions.h"

namespace ostrel::platform::data::local::dataservice::server {

// Part identifiers "catalog:layer:listing:start:end" that name one slice of a large listing. None of the fields
// can hold a colon (catalog, layer and partition ids allow none; row ids are UUIDs), so there is no escaping.
namespace PartQueryUtils {

using Part = db::utils::PartQueryExtensions::Part;

inline constexpr const char* metadataPartitions = "metadata-partitions";
inline constexpr const char* metadataChanges = "metadata-changes";
inline constexpr const char* index = "index";

std::string getPartId(const std::string& api, const std::string& catalogId, const std::string& layerId,
                      const Part& part);

// The part named by an identifier of this catalog, layer and listing; anything else fails as not found with
// "No such part [<id>]".
Part getPart(const std::string& api, const std::string& catalogId, const std::string& layerId,
             const std::string& partId);

}  // namespace PartQueryUtils

}  // namespace ostrel::platform::data::local::dataservice::server
