#include "platform/cli/commands/catalog/layer/object/ListObjects.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>

#include "base/LineSeparator.h"
#include "base/json/DateTimeText.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"
#include "platform/data/client/engine/DataEngine.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

namespace json = boost::json;
namespace engine = data::client::engine;
namespace model = data::client::model;
using P = ObjectStoreListItemProperties;

namespace {

const std::string kEol = base::LINE_SEPARATOR;

// The table's text of a key type kept as its constant name ("Object" shows as "object").
std::string keyTypeText(const json::object& entry) {
    const std::string name = ConsoleFormatHelper::optString(entry, toString(P::KEY_TYPE));
    const auto type = base::text::findEnumByName<model::ObjectStoreKeyType>(name);
    return type ? std::string(base::text::enumText(*type)) : name;
}

std::int64_t sizeOf(const json::object& entry) {
    const json::value* size = entry.if_contains(toString(P::SIZE));
    if (!size) return 0;
    if (size->is_int64()) return size->get_int64();
    if (size->is_uint64()) return static_cast<std::int64_t>(size->get_uint64());
    return 0;
}

std::string cell(const std::string& value, int width) {
    return ConsoleFormatHelper::padRight(value + " ", width);
}

}  // namespace

std::string_view toString(ObjectStoreListItemProperties property) {
    switch (property) {
        case P::NAME:
            return "name";
        case P::KEY_TYPE:
            return "keyType";
        case P::LAST_MODIFIED:
            return "lastModified";
        case P::SIZE:
            return "size";
    }
    return "";
}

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

json::object ListObjects::buildListItem(const model::ObjectStoreListItem& item) {
    json::object entry;
    entry[toString(P::NAME)] = item.name;
    entry[toString(P::KEY_TYPE)] = base::text::enumName(item.keyType);
    if (item.lastModified) entry[toString(P::LAST_MODIFIED)] = base::json::formatZonedDateTime(*item.lastModified);
    if (item.size) entry[toString(P::SIZE)] = *item.size;
    return entry;
}

json::array ListObjects::getObjectStoreItems(data::client::blobstore::objectstore::ObjectStoreListSource& source) {
    json::array items;
    while (auto item = source.next()) items.push_back(buildListItem(*item));
    return items;
}

json::object ListObjects::executeJson(ExecutionContext& context) {
    const ObjectCommandTarget target = prepareObjectCommand(context, catLayer_);
    engine::ReadEngineFacade readEngine =
        engine::DataEngine::get(*target.runtime).readEngine(target.catalog, target.settings);
    // The engine's refusal of the layer and failed pages leave unchanged.
    const engine::ObjectListSource source = getDataSource(readEngine, target.layerId);
    json::object results;
    results["items"] = getObjectStoreItems(*source);
    json::object document;
    document["results"] = std::move(results);
    return document;
}

std::string ListObjects::appendHeader(const ConsoleFormatHelper& format) const {
    using H = ConsoleFormatHelper;
    return format.bold(H::padRight(toString(P::NAME), NAME_COLUMN_LENGTH) +
                       H::padRight(toString(P::KEY_TYPE), KEY_TYPE_COLUMN_LENGTH) +
                       H::padRight(toString(P::LAST_MODIFIED), LAST_MODIFIED_COLUMN_LENGTH) +
                       H::padRight(toString(P::SIZE), SIZE_COLUMN_LENGTH));
}

std::string ListObjects::appendBody(const json::array& items, const ConsoleFormatHelper& format) const {
    std::string out;
    std::int64_t total = 0;
    for (const auto& item : items) {
        if (!item.is_object()) continue;
        const json::object& entry = item.as_object();
        out += kEol;
        out += cell(ConsoleFormatHelper::optString(entry, toString(P::NAME)), NAME_COLUMN_LENGTH);
        out += cell(keyTypeText(entry), KEY_TYPE_COLUMN_LENGTH);
        out += cell(ConsoleFormatHelper::optString(entry, toString(P::LAST_MODIFIED)), LAST_MODIFIED_COLUMN_LENGTH);
        out += cell(ConsoleFormatHelper::optString(entry, toString(P::SIZE)), SIZE_COLUMN_LENGTH);
        total += sizeOf(entry);
    }
    out += total >= 1 ? kEol + kEol + "Total size: " + ConsoleFormatHelper::formatSize(total) : kEol;
    const std::string command = local_ ? "qev local" : "qev";
    out += kEol + "Use " +
           format.bold(command + " catalog layer object get <catalog ZRI> <layer ID> --key=<objectKey>") +
           " to read BLOBs from the object store layer";
    return out;
}

std::string ListObjects::formatJson(const json::object& result, const ConsoleFormatHelper& format) {
    const json::array& items = ConsoleFormatHelper::resultItems(result);
    if (items.empty()) {
        if (key_) return "Layer contains no object store items under the specified key: " + *key_;
        return "Layer contains no object store items";
    }
    return appendHeader(format) + appendBody(items, format);
}

std::string ListObjects::formatJsonAsQuiet(const json::object& result) {
    std::vector<std::string> names;
    for (const auto& item : ConsoleFormatHelper::resultItems(result)) {
        if (item.is_object()) names.push_back(ConsoleFormatHelper::optString(item.as_object(), toString(P::NAME)));
    }
    return base::text::join(names, kEol);
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
