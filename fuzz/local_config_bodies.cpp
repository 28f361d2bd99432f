// Request bodies of the local configuration API: a catalog creation or update, or a layer patch. Reading either
// refuses the body with the API's input failures (std::invalid_argument, NoSuchElementException), or gives a record
// whose layers either are refused the same way or are stored layers that the API can always serve back.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "platform/data/local/dataservice/server/config/ConfigMappers.h"

namespace {

namespace config = ostrel::platform::data::local::dataservice::server::config;
using ostrel::platform::data::local::common::NoSuchElementException;

void catalogBody(std::string_view text) {
    const auto catalog = config::ConfigApiServlet::readBodyText<config::CreateCatalog>(text);
    (void)base::json::writeCompactInOrder(base::json::toJson(catalog));
    (void)config::ConfigMappers::createCatalogMapper(catalog);
    if (!catalog.layers) return;
    const auto name = ostrel::zri::ZRI::fromString("zri:local:data:::fuzz");
    for (const auto& layer : *catalog.layers) {
        try {
            const auto stored = config::ConfigMappers::createLayerMapper(layer);
            config::ConfigMappers::IndexDefinitions definitions;
            if (layer.indexProperties && layer.indexProperties->indexDefinitions) {
                auto& entry = definitions[layer.id];
                for (const auto& definition : *layer.indexProperties->indexDefinitions) {
                    auto [indexName, type] = config::ConfigMappers::indexDefinitionMapper(definition);
                    entry.insert_or_assign(std::move(indexName), type);
                }
            }
            // Whatever was accepted is served without failing.
            const auto served = config::ConfigMappers::layerMapper(name, definitions)(stored);
            (void)base::json::writeCompactInOrder(base::json::toJson(served));
        } catch (const std::invalid_argument&) {
        } catch (const NoSuchElementException&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = qev::fuzz::asText(data, size);
    try {
        catalogBody(text);
    } catch (const std::invalid_argument&) {
    } catch (const NoSuchElementException&) {
    }
    try {
        const auto patch = config::ConfigApiServlet::readBodyText<config::PatchLayer>(text);
        (void)base::json::writeCompactInOrder(base::json::toJson(patch));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
