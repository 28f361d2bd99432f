#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/client/model/ModelSupport.h"
#include "zri/ZRI.h"

// The configuration service's summary of a catalog's subsets.
namespace ostrel::platform::data::client::model {

// The area scheme that a catalog's areas refer to.
struct CatalogAreaSchemeFingerprint {
    zri::ZRI zri;
    std::int32_t version = 0;
    bool operator==(const CatalogAreaSchemeFingerprint&) const = default;
};
BOOST_DESCRIBE_STRUCT(CatalogAreaSchemeFingerprint, (), (zri, version))

struct CatalogSubsetsFingerprint {
    std::string fingerprint;  // opaque, compared for equality only
    std::vector<std::string> subsets;
    std::vector<std::string> areas;
    std::optional<CatalogAreaSchemeFingerprint> areaScheme;
    bool operator==(const CatalogSubsetsFingerprint&) const = default;

    // Reads {"subsetsFingerprint", "subsets", "areas", "areaScheme": {"zri", "version"}} from JSON text or a parsed
    // value: "subsetsFingerprint" is required, missing or null lists are empty, a missing or null area scheme is
    // absent. Failures: JsonRecordException, or the resource-name parser's error for the scheme's "zri".
    static CatalogSubsetsFingerprint unmarshalCatalogSubsetsFingerprint(std::string_view text);
    static CatalogSubsetsFingerprint unmarshalCatalogSubsetsFingerprint(const boost::json::value& json);
};
BOOST_DESCRIBE_STRUCT(CatalogSubsetsFingerprint, (), (fingerprint, subsets, areas, areaScheme))

}  // namespace ostrel::platform::data::client::model
