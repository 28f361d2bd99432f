/*
 * Keeps the record of what a copy was made from and with which selection, and uses it to decide
 * whether an existing file may receive the copy again. `CopyStateInit` writes the record once, as
 * JSON in the file's custom properties, and its two check methods later compare it with the
 * running command. `StreamInit` likewise stores a consumer group once. Neither step replaces a
 * section that is already there, so running them again leaves the stored values alone.
 */
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"

#include <boost/json.hpp>

#include "base/crypto/SecureRandom.h"
#include "base/json/JsonRecords.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

namespace json = boost::json;

// The base class is initialized first and copies both texts into the message; only then are they
// moved into the members.
DatabaseFileAlreadyExistsException::DatabaseFileAlreadyExistsException(std::string path, std::string reason)
    : FileAlreadyExistsException("File " + path + " exists with a different configuration: " + reason +
                                 ". Use `force` to overwrite it."),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

namespace {

json::array textArray(const LayerTexts& texts) {
    json::array array;
    for (const auto& text : texts) array.emplace_back(text);
    return array;
}

// Strict on purpose of the record's shape: one element that is not a string fails the whole read,
// with `field` naming the member at fault.
LayerTexts readTexts(const json::value& value, const char* field) {
    if (!value.is_array()) throw base::json::JsonRecordException(field, "expected an array");
    LayerTexts texts;
    for (const auto& element : value.as_array()) {
        if (!element.is_string()) throw base::json::JsonRecordException(field, "expected an array of strings");
        texts.insert(std::string(element.as_string()));
    }
    return texts;
}

}  // namespace

json::value toJson(const CopyStateConfig& config) {
    json::object object;
    object["zri"] = zri::toJson(config.zri);
    json::object filters;
    for (const auto& [layer, filter] : config.filters)
        if (filter) filters[layer] = Filter::toJson(*filter);
    object["filters"] = std::move(filters);
    // Absent and empty stay different: no included layers leaves the member out, while an empty
    // selection is written as [].
    if (config.includedLayers) object["includedLayers"] = textArray(*config.includedLayers);
    object["excludedLayers"] = textArray(config.excludedLayers);
    return object;
}

// Only "zri" is required. The other members may be missing or null, which gives no filters, no
// `includedLayers` value and an empty `excludedLayers`.
CopyStateConfig copyStateConfigFromJson(const json::value& value) {
    if (!value.is_object()) throw base::json::JsonRecordException("", "expected an object");
    const auto& object = value.as_object();
    const auto* zriValue = object.if_contains("zri");
    if (!zriValue || zriValue->is_null()) throw base::json::JsonRecordException("zri", "missing");
    CopyStateConfig config{zri::fromJson(*zriValue), {}, std::nullopt, {}};
    if (const auto* filters = object.if_contains("filters"); filters && !filters->is_null()) {
        if (!filters->is_object()) throw base::json::JsonRecordException("filters", "expected an object");
        for (const auto& member : filters->as_object())
            config.filters.emplace(std::string(member.key()), Filter::fromJson(member.value()));
    }
    if (const auto* included = object.if_contains("includedLayers"); included && !included->is_null())
        config.includedLayers = readTexts(*included, "includedLayers");
    if (const auto* excluded = object.if_contains("excludedLayers"); excluded && !excluded->is_null())
        config.excludedLayers = readTexts(*excluded, "excludedLayers");
    return config;
}

std::optional<CopyStateConfig> readCopyState(db::CatalogDatabase& database) {
    auto stored = db::customproperties::CustomPropertiesApi(database).getObject(CopyStateKeys::State);
    if (!stored) return std::nullopt;
    return copyStateConfigFromJson(*stored);
}

void writeCopyState(db::CatalogDatabase& database, const CopyStateConfig& config) {
    db::customproperties::CustomPropertiesApi(database).putObject(CopyStateKeys::State, toJson(config));
}

// --- CopyStateInit ---

void CopyStateInit::execute() {
    auto database = command_.catalogDatabase();
    // A stored state is kept as it is, and the filter check below is skipped with it.
    if (readCopyState(*database)) return;
    // Only the check matters: a filter that does not fit its layer fails the copy before anything is stored.
    (void)command_.expandedFilters();
    // Filters are stored as the command gives them, not expanded, because `canUseExistingDatabase`
    // compares against that same form.
    writeCopyState(*database, CopyStateConfig{command_.zri(), command_.filters(), command_.includedLayers(),
                                              command_.excludedLayers()});
}

// The first difference found gives the reason, so a file that differs in both source and filters
// reports only "different ZRI".
CanUse CopyStateInit::canUseExistingDatabase(db::CatalogDatabase& database) {
    const auto stored = readCopyState(database);
    if (!stored) {
        // A file whose configuration was never stored is one that a copy created and was stopped in before its
        // state was written: it holds nothing and may receive the copy.
        db::config::ConfigApi config(database);
        if (!config.isInitialized()) return CanUse::Yes();
        const auto layers = config.getConfiguration().second;
        // An initialized file with layers but no state is refused, because nothing in it tells
        // which source or selection the layers belong to.
        return layers.empty() ? CanUse::Yes() : CanUse::No("database is not initialized for copy");
    }
    if (!(stored->zri == command_.zri())) return CanUse::No("different ZRI");
    if (stored->filters != command_.filters()) return CanUse::No("different filters configuration");
    if (stored->includedLayers != command_.includedLayers()) return CanUse::No("different included layers");
    if (stored->excludedLayers != command_.excludedLayers()) return CanUse::No("different excluded layers");
    return CanUse::Yes();
}

// Looser than `canUseExistingDatabase`, as only the source has to match. With the same ZRI but
// other filters, that method answers No while this one returns true.
bool CopyStateInit::canSoftResetExistingDatabase(db::CatalogDatabase& database) {
    const auto stored = readCopyState(database);
    return stored && stored->zri == command_.zri();
}

// --- StreamInit ---

void StreamInit::execute() {
    auto database = command_.catalogDatabase();
    if (readSection<CopyStreamConfig>(*database)) return;
    // The random part gives two copies of the same catalog different groups, and storing the name
    // lets later runs on this file keep using the same one.
    const CopyStreamConfig config{"local-data-tools-copy-stream-" + command_.zri().toString() + "-" +
                                  base::crypto::randomUuid()};
    writeSection(*database, config);
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
