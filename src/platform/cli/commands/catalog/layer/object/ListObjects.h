#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/data/client/engine/ReadEngineFacade.h"
#include "platform/data/client/model/ObjectStoreRecords.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

// The JSON keys of one listing entry, in this order; the text form is the key.
enum class ObjectStoreListItemProperties { NAME, KEY_TYPE, LAST_MODIFIED, SIZE };
std::string_view toString(ObjectStoreListItemProperties property);

// "catalog layer object list <catalog ZRI> <layer ID>": the objects and common prefixes directly below `--key` (the
// root without it), or every object below it with `--deep`, as {"results": {"items": [...]}}.
class ListObjects final : public JsonCommand {
public:
    static constexpr int NAME_COLUMN_LENGTH = 40;
    static constexpr int KEY_TYPE_COLUMN_LENGTH = 30;
    static constexpr int LAST_MODIFIED_COLUMN_LENGTH = 50;
    static constexpr int SIZE_COLUMN_LENGTH = 20;

    explicit ListObjects(bool local = false) : JsonCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override {
        return "Lists object store items from the object store layer under the specified parent key";
    }
    ClientConfigurationMode getClientConfigurationMode() const override;
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // The listing of the layer below `--key`: recursive with `--deep`.
    data::client::engine::ObjectListSource getDataSource(data::client::engine::ReadEngineFacade& readEngine,
                                                         const std::string& layerId) const;
    // The listing pulled to its end, one JSON entry per item in delivery order.
    static boost::json::array getObjectStoreItems(data::client::blobstore::objectstore::ObjectStoreListSource& source);
    // Name and key type, then the last-modified time and the size when the item has them.
    static boost::json::object buildListItem(const data::client::model::ObjectStoreListItem& item);

    bool isLocal() const { return local_; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string appendHeader(const ConsoleFormatHelper& format) const;
    std::string appendBody(const boost::json::array& items, const ConsoleFormatHelper& format) const;

    std::vector<std::string> catLayer_;
    std::optional<std::string> key_;
    bool deep_ = false;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
