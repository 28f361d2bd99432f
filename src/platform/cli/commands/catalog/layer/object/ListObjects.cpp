/*
 * Lists the entries of an object-store layer as a table or as JSON. The constructor sets up the
 * columns, the empty-listing text, the footer and the JSON form once; listRows later pulls items
 * from the engine's source and hands each to the row writer, adding up the sizes on the way. The
 * footer callback reads that sum, so it is complete only after the listing has been read to its
 * end.
 */
#include "platform/cli/commands/catalog/layer/object/ListObjects.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>

#include "base/json/DateTimeText.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"
#include "platform/data/client/engine/DataEngine.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

namespace json = boost::json;
namespace engine = data::client::engine;
namespace model = data::client::model;
using P = ObjectStoreListItemProperties;

// The same texts serve as column names and as JSON keys, so changing one in the header changes
// both outputs; KEY_TYPE gives "keyType".
std::string_view toString(ObjectStoreListItemProperties property) {
    return base::text::enumText(property);
}

// The whenEmpty and footer callbacks capture this and read key_, local_ and totalSize_ when they
// are called, not when they are built. The command must therefore stay at the address where it was
// constructed: the callbacks in a copy would still read the original.
ListObjects::ListObjects(bool local)
    : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}),
      local_(local),
      columns_(
          Columns<model::ObjectStoreListItem>()
              .column(std::string(toString(P::NAME)), std::string(toString(P::NAME)), &model::ObjectStoreListItem::name)
              .width(NAME_COLUMN_LENGTH)
              .column(std::string(toString(P::KEY_TYPE)), std::string(toString(P::KEY_TYPE)),
                      [](const model::ObjectStoreListItem& item) {
                          return std::string(base::text::enumText(item.keyType));
                      })
              .width(KEY_TYPE_COLUMN_LENGTH)
              .column(std::string(toString(P::LAST_MODIFIED)), std::string(toString(P::LAST_MODIFIED)),
                      [](const model::ObjectStoreListItem& item) {
                          // An item without a time gets an empty cell, so the row still has a
                          // value for this column; buildListItem leaves the key out instead.
                          return item.lastModified ? base::json::formatZonedDateTime(*item.lastModified) : "";
                      })
              .width(LAST_MODIFIED_COLUMN_LENGTH)
              .column(
                  std::string(toString(P::SIZE)), std::string(toString(P::SIZE)),
                  [](const model::ObjectStoreListItem& item) { return item.size ? std::to_string(*item.size) : ""; })
              .width(SIZE_COLUMN_LENGTH)
              .whenEmpty([this](const ListingFrame&) -> std::vector<std::string> {
                  if (key_) return {"Layer contains no object store items under the specified key: " + *key_};
                  return {"Layer contains no object store items"};
              })
              .footer([this](const ListingFrame& frame) {
                  return DataCommandUtil::totalSizeFooter(
                      totalSize_, hintLine(frame.format,
                                           std::string(local_ ? "qev local" : "qev") +
                                               " catalog layer object get <catalog ZRI> <layer ID> --key=<objectKey>",
                                           "to read BLOBs from the object store layer"));
              })
              .jsonWithin({"results"})
              .rowJson([](const model::ObjectStoreListItem& item) -> json::value { return buildListItem(item); })) {}

// The key is optional here, unlike in commands that use declareObjectKey, so key_ has no value
// when the listing starts at the root of the layer.
void ListObjects::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    declareCatalogAndLayer(options, catLayer_);
    options.option("--key", key_).description("The parent key of objects to list");
    options.flag("--deep", deep_).description("Lists objects recursively from the parent key");
}

ClientConfigurationMode ListObjects::getClientConfigurationMode() const {
    return objectClientConfigurationMode(local_);
}

engine::ObjectListSource ListObjects::getDataSource(engine::ReadEngineFacade& readEngine,
                                                    const std::string& layerId) const {
    return deep_ ? readEngine.listObjectsDeep(layerId, key_) : readEngine.listObjects(layerId, key_);
}

// Boost.JSON keeps insertion order, so the order of these assignments is the order of the keys in
// the output.
json::object ListObjects::buildListItem(const model::ObjectStoreListItem& item) {
    json::object entry;
    entry[toString(P::NAME)] = item.name;
    entry[toString(P::KEY_TYPE)] = base::text::enumName(item.keyType);
    if (item.lastModified) entry[toString(P::LAST_MODIFIED)] = base::json::formatZonedDateTime(*item.lastModified);
    if (item.size) entry[toString(P::SIZE)] = *item.size;
    return entry;
}

void ListObjects::listRows(ExecutionContext& context, RowWriter<model::ObjectStoreListItem>& rows) {
    const ObjectCommandTarget target = prepareObjectCommand(context, catLayer_);
    engine::ReadEngineFacade readEngine =
        engine::DataEngine::get(*target.runtime).readEngine(target.catalog, target.settings);
    // The engine's refusal of the layer and failed pages leave unchanged.
    const engine::ObjectListSource source = getDataSource(readEngine, target.layerId);
    // Reset so that a second run of the same command object does not add to the sum of the first.
    totalSize_ = 0;
    while (auto item = source->next()) {
        // Items without a size count as zero: sizes 100, none and 50 give a total of 150.
        totalSize_ += item->size.value_or(0);
        rows.add(*item);
    }
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
