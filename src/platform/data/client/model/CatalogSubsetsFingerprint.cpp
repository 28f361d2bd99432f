/*
 * Reads a subsets fingerprint from JSON in two steps: a plain record that mirrors the JSON is
 * filled first, then converted to the public type. The text overload only parses and passes the
 * value on.
 */
#include "platform/data/client/model/CatalogSubsetsFingerprint.h"

#include "platform/data/client/model/WireRecord.h"

namespace ostrel::platform::data::client::model {

namespace {

// The read form, the resource name as text.
struct AreaSchemeWire {
    std::string zri;
    std::int32_t version = 0;
};
BOOST_DESCRIBE_STRUCT(AreaSchemeWire, (), (zri, version))

struct FingerprintWire {
    // Member names here serve as the JSON keys, so renaming one changes what is read; the public
    // record calls this value fingerprint.
    std::string subsetsFingerprint;
    std::vector<std::string> subsets;
    std::vector<std::string> areas;
    std::optional<AreaSchemeWire> areaScheme;
};
BOOST_DESCRIBE_STRUCT(FingerprintWire, (), (subsetsFingerprint, subsets, areas, areaScheme))

}  // namespace

CatalogSubsetsFingerprint CatalogSubsetsFingerprint::unmarshalCatalogSubsetsFingerprint(std::string_view text) {
    return unmarshalCatalogSubsetsFingerprint(base::json::parseJson(text));
}

CatalogSubsetsFingerprint CatalogSubsetsFingerprint::unmarshalCatalogSubsetsFingerprint(
    const boost::json::value& json) {
    auto wire = readWireRecord<FingerprintWire>(json);
    std::optional<CatalogAreaSchemeFingerprint> areaScheme;
    if (wire.areaScheme) {
        // The resource name is parsed only after the whole record has been read, so a malformed
        // record is reported before a bad name.
        areaScheme = CatalogAreaSchemeFingerprint{zri::ZRI::fromString(wire.areaScheme->zri), wire.areaScheme->version};
    }
    return {std::move(wire.subsetsFingerprint), std::move(wire.subsets), std::move(wire.areas), std::move(areaScheme)};
}

}  // namespace ostrel::platform::data::client::model
