#include "platform/data/local/dataservice/server/config/ConfigApiImpl.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <typeinfo>

#include "base/json/JsonRequiredKeys.h"
#include "base/text/Text.h"
#include "base/text/TypeName.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/config/ConfigMappers.h"

namespace ostrel::platform::data::local::dataservice::server::config {

namespace {

using db::model::Config;
using StoreConfig = db::config::ConfigApi;
using StoreIndex = db::index::IndexApi;
using IndexEntries = std::vector<std::pair<std::string, std::map<std::string, ConfigMappers::IndexType>>>;

constexpr const char* CatalogType = "urn:qev-types:catalog";

bool isLocal(const zri::ZRI& name) {
    return name.partition() == "local";
}

// The name of a catalog the request changes; a remote one is refused with "<change> remote catalog <name> from local
// service is not supported".
zri::ZRI localCatalog(const std::string& catalogZri, const std::string& change) {
    auto name = zri::ZRI::fromString(catalogZri);
    if (!isLocal(name)) {
        throw std::invalid_argument(change + " remote catalog " + name.toString() +
                                    " from local service is not supported");
    }
    return name;
}

// The index definitions that the request's layers ask for, in layer order, leaving out the layers of `existing`.
IndexEntries toIndexDefinitions(const CreateCatalog& catalog, const std::set<std::string>& existing) {
    IndexEntries entries;
    if (!catalog.layers) return entries;
    for (const auto& layer : *catalog.layers) {
        if (!layer.indexProperties || !layer.indexProperties->indexDefinitions || existing.count(layer.id)) continue;
        std::map<std::string, ConfigMappers::IndexType> definitions;
        for (const auto& definition : *layer.indexProperties->indexDefinitions) {
            auto [name, type] = ConfigMappers::indexDefinitionMapper(definition);
            definitions.insert_or_assign(std::move(name), type);
        }
        entries.emplace_back(layer.id, std::move(definitions));
    }
    return entries;
}

std::vector<Config::Layer> toStoredLayers(const CreateCatalog& catalog) {
    std::vector<Config::Layer> layers;
    if (catalog.layers) {
        for (const auto& layer : *catalog.layers) layers.push_back(ConfigMappers::createLayerMapper(layer));
    }
    return layers;
}

// The sort key of a code point, in the order of UTF-16 code units: supplementary characters (surrogate pairs)
// before U+E000..U+FFFF.
std::uint32_t utf16Rank(std::uint32_t cp) {
    if (cp < 0xE000) return cp;
    if (cp <= 0xFFFF) return cp + 0x200000;
    return 0xE000 + (cp - 0x10000);
}

// The next code point of UTF-8 text at `i` (a byte that starts no valid sequence counts as itself).
std::uint32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length <= 1 || i + length > text.size()) {
        ++i;
        return lead;
    }
    std::uint32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    i += length;
    return cp;
}

// Ordinal comparison of the texts' UTF-16 code units.
bool utf16Less(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = utf16Rank(nextCodePoint(a, i));
        const auto y = utf16Rank(nextCodePoint(b, j));
        if (x != y) return x < y;
    }
    return i == a.size() && j < b.size();
}

// Whether `text` contains `query`, ASCII letter case ignored.
bool containsIgnoringCase(std::string_view text, std::string_view query) {
    if (query.empty()) return true;
    if (query.size() > text.size()) return false;
    for (std::size_t at = 0; at + query.size() <= text.size(); ++at) {
        if (base::text::equalsIgnoreCase(text.substr(at, query.size()), query)) return true;
    }
    return false;
}

bool anyContains(const std::optional<std::vector<std::string>>& texts, const std::string& query) {
    return texts && std::any_of(texts->begin(), texts->end(),
                                [&](const std::string& text) { return containsIgnoringCase(text, query); });
}

bool layerMatches(const Layer& layer, const std::string& query) {
    for (const auto* text : {&layer.id, &layer.name, &layer.summary, &layer.description}) {
        if (containsIgnoringCase(*text, query)) return true;
    }
    return anyContains(layer.tags, query) ||
           (layer.schema && layer.schema->zri && containsIgnoringCase(*layer.schema->zri, query));
}

bool catalogMatches(const Catalog& catalog, const std::string& query, ResourceType resourceType) {
    const auto anyLayer = std::any_of(catalog.layers.begin(), catalog.layers.end(),
                                      [&](const Layer& layer) { return layerMatches(layer, query); });
    if (resourceType == ResourceType::Layer) return anyLayer;
    for (const auto* text : {&catalog.id, &catalog.name, &catalog.summary, &catalog.description}) {
        if (containsIgnoringCase(*text, query)) return true;
    }
    return anyContains(catalog.tags, query) || anyLayer;
}

bool coversAll(const Layer& layer, const std::set<std::string>& codes) {
    if (!layer.coverage || !layer.coverage->adminAreas) return false;
    std::set<std::string> covered;
    for (const auto& code : *layer.coverage->adminAreas) covered.insert(base::text::toLower(code));
    return std::all_of(codes.begin(), codes.end(),
                       [&](const std::string& code) { return covered.count(base::text::toLower(code)) > 0; });
}

template <class Predicate>
void filterMaybe(std::vector<Catalog>& catalogs, bool present, Predicate keep) {
    if (!present) return;
    catalogs.erase(std::remove_if(catalogs.begin(), catalogs.end(), [&](const Catalog& c) { return !keep(c); }),
                   catalogs.end());
}

template <class F>
bool anyLayerOf(const Catalog& catalog, F test) {
    return std::any_of(catalog.layers.begin(), catalog.layers.end(), test);
}

// The value of a patch field that applies to the layer's type (all types when `types` is empty).
template <class T>
T patch(const T& stored, std::initializer_list<Config::LayerType> types, const std::optional<T>& patched,
        Config::LayerType layerType) {
    if (types.size() != 0 && std::find(types.begin(), types.end(), layerType) == types.end()) return stored;
    return patched ? *patched : stored;
}

Config::Layer mergedLayer(const Config::Layer& stored, const PatchLayer& p) {
    using T = Config::LayerType;
    const auto type = stored.layerType();
    auto fields = stored.fields();
    fields.name = patch(fields.name, {}, p.name, type);
    fields.summary = patch(fields.summary, {}, p.summary, type);
    fields.description = patch(fields.description, {}, p.description, type);
    if (p.coverage) fields.coverage = p.coverage->adminAreas;
    if (p.schema) {
        fields.schema = p.schema->zri ? std::optional(zri::ZRI::fromString(*p.schema->zri)) : std::nullopt;
    }
    if (p.partitioning) {
        if (p.partitioning->tileLevels) {
            std::vector<std::int32_t> levels;
            for (const auto level : *p.partitioning->tileLevels) {
                levels.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(level)));
            }
            fields.levels = std::move(levels);
        } else {
            fields.levels.reset();
        }
    }
    if (type == T::Index && p.indexProperties) {
        fields.ttl =
            p.indexProperties->ttl ? ConfigMappers::indexTtlMilliseconds(*p.indexProperties->ttl) : std::nullopt;
    } else if ((type == T::Volatile || type == T::Stream) && p.ttl) {
        fields.ttl = static_cast<std::int64_t>(*p.ttl);
    }
    if (p.tags) fields.tags = p.tags;
    if (p.billingTags) fields.billingTags = p.billingTags;
    if (!fields.crc) fields.crc = p.crc;
    if (!fields.digest) fields.digest = p.digest;
    fields.contentType = patch(fields.contentType, {T::Stream}, p.contentType, type);
    if (type == T::Stream && p.contentEncoding) fields.contentEncoding = p.contentEncoding;
    return Config::Layer(std::move(fields));
}

}  // namespace

ConfigApiImpl::ConfigApiImpl(std::shared_ptr<db::CatalogMount> catalogs, std::shared_ptr<ApiAccess> apiAccess,
                             std::shared_ptr<common::server::utils::Dispatch> dispatch, bool listRemoteCatalogs,
                             std::unique_ptr<Jobs> jobs)
    : catalogs_(std::move(catalogs)),
      apiAccess_(std::move(apiAccess)),
      dispatch_(std::move(dispatch)),
      listRemoteCatalogs_(listRemoteCatalogs),
      jobs_(jobs ? std::move(jobs) : std::make_unique<Jobs>()),
      strands_(std::make_shared<std::array<std::mutex, 64>>()),
      log_(base::log::getLogger("ConfigApiImpl")) {}

// ---- jobs and status ----------------------------------------------------------------------------------------------

std::optional<std::string> ConfigApiImpl::getFlags(const Exchange& exchange) {
    return exchange.query("flags");
}

std::mutex& ConfigApiImpl::strand(const std::string& catalogId) {
    return (*strands_)[std::hash<std::string>()(catalogId) % strands_->size()];
}

std::string ConfigApiImpl::submitWithUrlAndFlags(const Exchange& exchange, const std::string& catalogId, JobBody body) {
    const auto baseUrl = ServletScope::baseUrl(exchange);
    const auto flags = getFlags(exchange);
    const auto id = Jobs::getJobId();
    // The job keeps what it uses alive: it may outlive the handler when the service stops.
    auto* lock = &strand(catalogId);
    return jobs_->submit(
        [strands = strands_, lock, body = std::move(body), baseUrl, flags] {
            std::lock_guard serial(*lock);
            return body(baseUrl, flags);
        },
        id);
}

StatusLink ConfigApiImpl::statusLinkWithFlags(const Exchange& exchange, const std::string& jobId,
                                              const std::string& title) {
    auto href = ServletScope::baseUrl(exchange) + "/config/v1/status/" + jobId;
    if (const auto flags = getFlags(exchange)) href += "?flags=" + *flags;
    return StatusLink{href, jobId, title, StatusType};
}

CatalogStatus ConfigApiImpl::successStatus(const std::string& title, const std::string& zri, const std::string& baseUrl,
                                           const std::optional<std::string>& flags, bool isDeletion) {
    const auto address = baseUrl + "/config/v1/catalogs/" + zri;
    if (isDeletion)
        return CatalogSuccessStatus{StatusLink{std::nullopt, std::nullopt, title, StatusType}, StatusSucess};
    if (flags && *flags == "noRedirects") {
        return CatalogSuccessStatus{StatusLink{address, std::nullopt, title, StatusType}, StatusSucess};
    }
    return CatalogOperationSuccessStatus{CatalogLink{address, zri, title, StatusType}, StatusSucess};
}

std::string ConfigApiImpl::failureReason(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        try {
            std::rethrow_if_nested(error);
        } catch (...) {
            return failureReason(std::current_exception());
        }
        auto type = base::text::failureTypeName(error);
        if (const auto colons = type.rfind("::"); colons != std::string::npos) type = type.substr(colons + 2);
        const std::string message = error.what();
        return message.empty() ? type : type + ": " + message;
    } catch (...) {
        return "unknown failure";
    }
}

CatalogStatus ConfigApiImpl::getCatalogStatus(const std::string& token, const BillingTag&) {
    const auto outcome = jobs_->get(token);
    if (!outcome) return CatalogPendingStatus{StatusPending};
    if (const auto* value = std::get_if<0>(&*outcome)) return *value;
    return CatalogFailureStatus{failureReason(std::get<1>(*outcome)), StatusFailed};
}

// ---- catalogs -------------------------------------------------------------------------------------------------------

std::string ConfigApiImpl::configBase() {
    return apiAccess_->lookup("config", "v1");
}

void ConfigApiImpl::catalogExists(Exchange& exchange, const std::string& catalogZri, const BillingTag&) {
    const auto name = zri::ZRI::fromString(catalogZri);
    if (!isLocal(name))
        dispatch_->dispatch(exchange, [this, catalogZri] { return configBase() + "/catalogs/" + catalogZri; });
    catalogs_->apply(name.resource());
}

Catalog ConfigApiImpl::readLocalCatalog(const std::string& catalogId, const zri::ZRI& name) {
    const auto database = catalogs_->apply(catalogId);
    auto [info, layers] = StoreConfig(*database).getConfiguration();
    const auto definitions = StoreIndex(*database).getIndexDefinitions();
    auto catalog = ConfigMappers::catalogInfoMapper(catalogId, database->created())(info);
    const auto toLayer = ConfigMappers::layerMapper(name, definitions);
    for (const auto& layer : layers) catalog.layers.push_back(toLayer(layer));
    return catalog;
}

Catalog ConfigApiImpl::getCatalog(Exchange& exchange, const std::string& catalogZri, const BillingTag&) {
    const auto name = zri::ZRI::fromString(catalogZri);
    if (!isLocal(name)) {
        dispatch_->dispatch(exchange, [this, text = name.toString()] { return configBase() + "/catalogs/" + text; });
    }
    return readLocalCatalog(name.resource(), name);
}

StatusLink ConfigApiImpl::createCatalog(Exchange& exchange, const CreateCatalog& catalog, const BillingTag&) {
    db::model::Validators::validateCatalogId(catalog.id);
    auto layers = toStoredLayers(catalog);
    auto definitions = toIndexDefinitions(catalog, {});
    catalogs_->put(catalog.id);
    const auto info = ConfigMappers::createCatalogMapper(catalog);
    const auto id = catalog.id;
    const auto token = submitWithUrlAndFlags(
        exchange, id,
        [catalogs = catalogs_, id, info, layers = std::move(layers), definitions = std::move(definitions)](
            const std::string& baseUrl, const std::optional<std::string>& flags) {
            try {
                const auto database = catalogs->apply(id);
                StoreConfig(*database).initializeConfiguration(info, layers);
                StoreIndex index(*database);
                for (const auto& [layerId, entry] : definitions) index.setIndexDefinitions(layerId, entry);
            } catch (...) {
                catalogs->remove(id);
                throw;
            }
            return successStatus("Catalog Creation", ConfigMappers::zriFromId(id), baseUrl, flags);
        });
    return statusLinkWithFlags(exchange, token, "creating catalog " + id);
}

StatusLink ConfigApiImpl::updateCatalog(Exchange& exchange, const std::string& catalogZri, const CreateCatalog& catalog,
                                        const BillingTag&) {
    const auto name = localCatalog(catalogZri, "Updating");
    // The path names the catalog: a body about another one is refused rather than applied elsewhere.
    if (catalog.id != name.resource()) {
        throw std::invalid_argument("The catalog id " + catalog.id + " of the body does not match the catalog " +
                                    name.resource() + " of the path");
    }
    const auto id = catalog.id;
    const auto database = catalogs_->apply(id);
    std::set<std::string> stored;
    for (const auto& layer : StoreConfig(*database).getConfiguration().second) stored.insert(layer.id());
    auto layers = toStoredLayers(catalog);
    // A layer keeps the index definitions it has: its new time-to-live must be one they can show.
    const auto kept = StoreIndex(*database).getIndexDefinitions();
    for (const auto& layer : layers) {
        if (kept.count(layer.id())) ConfigMappers::requireIndexTtl(layer.ttl());
    }
    auto definitions = toIndexDefinitions(catalog, stored);
    const auto info = ConfigMappers::createCatalogMapper(catalog);
    const auto token = submitWithUrlAndFlags(
        exchange, id,
        [database, catalogZri, info, layers = std::move(layers), definitions = std::move(definitions)](
            const std::string& baseUrl, const std::optional<std::string>& flags) {
            StoreConfig(*database).updateConfiguration(info, layers);
            StoreIndex index(*database);
            for (const auto& [layerId, entry] : definitions) index.setIndexDefinitions(layerId, entry);
            return successStatus("Catalog Update", catalogZri, baseUrl, flags);
        });
    return statusLinkWithFlags(exchange, token, "updating catalog " + id);
}

StatusLink ConfigApiImpl::deleteCatalog(Exchange& exchange, const std::string& catalogZri, const BillingTag&) {
    const auto name = localCatalog(catalogZri, "Deleting");
    const auto id = name.resource();
    catalogs_->apply(id);
    const auto token = submitWithUrlAndFlags(
        exchange, id,
        [catalogs = catalogs_, id, catalogZri](const std::string& baseUrl, const std::optional<std::string>& flags) {
            catalogs->remove(id);
            return successStatus("Catalog Deletion", catalogZri, baseUrl, flags, true);
        });
    return StatusLink{ServletScope::baseUrl(exchange) + "/config/v1/status/" + token, token,
                      "deleting catalog " + catalogZri, StatusType};
}

// ---- layers ---------------------------------------------------------------------------------------------------------

StatusLink ConfigApiImpl::patchLayer(Exchange& exchange, const std::string& catalogZri, const std::string& layerId,
                                     const PatchLayer& patchLayer, const BillingTag&) {
    const auto name = localCatalog(catalogZri, "Updating");
    const auto id = name.resource();
    catalogs_->apply(id);
    const auto token = submitWithUrlAndFlags(
        exchange, id,
        [catalogs = catalogs_, id, catalogZri, layerId, patchLayer](const std::string& baseUrl,
                                                                    const std::optional<std::string>& flags) {
            const auto database = catalogs->apply(id);
            StoreConfig store(*database);
            auto [info, layers] = store.getConfiguration();
            const auto found = std::find_if(layers.begin(), layers.end(),
                                            [&](const Config::Layer& layer) { return layer.id() == layerId; });
            if (found == layers.end()) {
                throw common::NoSuchElementException("Layer " + layerId + " does not exist in catalog " + catalogZri);
            }
            *found = mergedLayer(*found, patchLayer);
            if (StoreIndex(*database).getIndexDefinitions().count(layerId))
                ConfigMappers::requireIndexTtl(found->ttl());
            store.updateConfiguration(info, layers);
            return successStatus("Layer Update", catalogZri, baseUrl, flags);
        });
    return statusLinkWithFlags(exchange, token, "updating catalog " + id);
}

StatusLink ConfigApiImpl::deleteLayer(Exchange& exchange, const std::string& catalogZri, const std::string& layerId,
                                      const BillingTag&) {
    const auto name = localCatalog(catalogZri, "Deleting layer " + layerId + " of");
    const auto database = catalogs_->apply(name.resource());
    const auto token = submitWithUrlAndFlags(
        exchange, name.resource(),
        [database, catalogZri, layerId](const std::string& baseUrl, const std::optional<std::string>& flags) {
            try {
                StoreConfig(*database).deleteLayer(layerId);
            } catch (const common::NoSuchElementException&) {
                throw common::NoSuchElementException("Layer not found: [" + layerId + "], catalog: [" + catalogZri +
                                                     "]");
            }
            return successStatus("Layer Deletion", catalogZri, baseUrl, flags);
        });
    return statusLinkWithFlags(exchange, token, "deleting layer " + layerId + " of catalog " + catalogZri);
}

// ---- listing --------------------------------------------------------------------------------------------------------

CatalogsListing ConfigApiImpl::getCatalogs(Exchange& exchange, const CatalogsQuery& q) {
    if (q.limit && *q.limit < 1) throw std::invalid_argument("requirement failed: limit must be >= 1.");
    std::vector<Catalog> catalogs;
    for (const auto& id : catalogs_->keys()) {
        // A catalog that cannot be read (its creation still running, removed meanwhile) is left out of the list.
        try {
            catalogs.push_back(readLocalCatalog(id, zri::ZRI::fromString(ConfigMappers::zriFromId(id))));
        } catch (const std::exception& unreadable) {
            log_->debug("Catalog {} is not listed: {}", id, unreadable.what());
        }
    }
    const auto key = [&](const Catalog& c) -> const std::string& {
        return q.sortBy == SortBy::Name ? c.name : c.created;
    };
    std::stable_sort(catalogs.begin(), catalogs.end(), [&](const Catalog& a, const Catalog& b) {
        return q.sortOrder == SortOrder::Desc ? utf16Less(key(b), key(a)) : utf16Less(key(a), key(b));
    });
    filterMaybe(catalogs, q.layerType.has_value(), [&](const Catalog& c) {
        return anyLayerOf(c, [&](const Layer& l) { return q.layerType->count(l.layerType) > 0; });
    });
    filterMaybe(catalogs, q.coverage.has_value(), [&](const Catalog& c) {
        return anyLayerOf(c, [&](const Layer& l) { return coversAll(l, *q.coverage); });
    });
    filterMaybe(catalogs, q.schemaZri.has_value(), [&](const Catalog& c) {
        return anyLayerOf(c, [&](const Layer& l) { return l.schema && l.schema->zri == q.schemaZri; });
    });
    filterMaybe(catalogs, q.query.has_value(),
                [&](const Catalog& c) { return catalogMatches(c, *q.query, q.resourceType); });
    if (q.limit && catalogs.size() > static_cast<std::size_t>(*q.limit)) catalogs.resize(*q.limit);

    std::optional<boost::json::value> remote;
    if (listRemoteCatalogs_) {
        remote = dispatch_->dispatchAndGetResult<boost::json::value>(exchange,
                                                                     [this] { return configBase() + "/catalogs"; });
    }
    if (q.verbose) {
        CatalogsListVerboseResult result;
        result.results.items = std::move(catalogs);
        if (remote) {
            base::json::requireKeys<CatalogsListVerboseResult>(*remote);
            for (auto& item : base::json::fromJson<CatalogsListVerboseResult>(*remote).results.items) {
                result.results.items.push_back(std::move(item));
            }
        }
        return result;
    }
    const auto baseUrl = ServletScope::baseUrl(exchange);
    std::vector<CatalogSummary> items;
    for (const auto& c : catalogs) {
        items.push_back(
            CatalogSummary{baseUrl + "/config/v1/catalogs/" + c.zri, c.zri, "(Local) " + c.name, CatalogType});
    }
    if (remote) {
        auto page = base::json::fromJson<CatalogsListResult>(*remote);
        if (page.results && page.results->items) {
            for (auto& item : *page.results->items) items.push_back(std::move(item));
        }
    }
    return CatalogsListResult{CatalogsList{std::move(items)}};
}

// ---- subsets: local catalogs have none ------------------------------------------------------------------------------

Subset ConfigApiImpl::getSubset(const std::string&, const std::string& subsetId, const BillingTag&) {
    throw common::NoSuchElementException("subsetId [" + subsetId + "] does not exist");
}

SubsetsResponse ConfigApiImpl::getSubsets(const std::string&, std::optional<std::int64_t>,
                                          const std::optional<std::string>&, const std::vector<std::string>&,
                                          const BillingTag&) {
    return SubsetsResponse{};
}

SubsetsFingerprint ConfigApiImpl::getSubsetsFingerprint(const std::string&, const BillingTag&) {
    return SubsetsFingerprint{};
}

}  // namespace ostrel::platform::data::local::dataservice::server::config
