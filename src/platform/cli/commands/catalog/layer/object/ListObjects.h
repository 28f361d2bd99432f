#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/CsvCommand.h"
#include "platform/data/client/engine/ReadEngineFacade.h"
#include "platform/data/client/model/ObjectStoreRecords.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

// The JSON keys of one listing entry, in this order; the text form is the key.
enum class ObjectStoreListItemProperties { NAME, KEY_TYPE, LAST_MODIFIED, SIZE };
BOOST_DESCRIBE_ENUM(ObjectStoreListItemProperties, NAME, KEY_TYPE, LAST_MODIFIED, SIZE)
constexpr auto enumWireTexts(ObjectStoreListItemProperties) {
    return base::text::wireTextsInOrder<ObjectStoreListItemProperties>({"name", "keyType", "lastModified", "size"});
}
std::string_view toString(ObjectStoreListItemProperties property);

// "catalog layer object list <catalog ZRI> <layer ID>": the objects and common prefixes directly below `--key` (the
// root without it), or every object below it with `--deep`: a table written as the entries come, with the total
// size and a hint, or {"results": {"items": [...]}}.
class ListObjects final : public CsvCommand<data::client::model::ObjectStoreListItem> {
public:
    static constexpr int NAME_COLUMN_LENGTH = 40;
    static constexpr int KEY_TYPE_COLUMN_LENGTH = 30;
    static constexpr int LAST_MODIFIED_COLUMN_LENGTH = 50;
    static constexpr int SIZE_COLUMN_LENGTH = 20;

    explicit ListObjects(bool local = false);

    std::string getDescription() const override {
        return "Lists object store items from the object store layer under the specified parent key";
    }
    ClientConfigurationMode getClientConfigurationMode() const override;
    const Columns<data::client::model::ObjectStoreListItem>& columns() const override { return columns_; }
    void listRows(ExecutionContext& context, RowWriter<data::client::model::ObjectStoreListItem>& rows) override;

    // The listing of the layer below `--key`: recursive with `--deep`.
    data::client::engine::ObjectListSource getDataSource(data::client::engine::ReadEngineFacade& readEngine,
                                                         const std::string& layerId) const;
    // Name and key type, then the last-modified time and the size when the item has them.
    static boost::json::object buildListItem(const data::client::model::ObjectStoreListItem& item);

    bool isLocal() const { return local_; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::optional<std::string> key_;
    bool deep_ = false;
    bool local_;
    std::int64_t totalSize_ = 0;
    Columns<data::client::model::ObjectStoreListItem> columns_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
