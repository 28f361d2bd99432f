#pragma once

#include <optional>
#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/data/client/model/CatalogConfiguration.h"

namespace ostrel::platform::cli::commands::catalog {

// "catalog list [filter]": the catalogs the platform gives for the caller and the filter, sorted by ZRI text; one
// resource name a line and a hint, or {"results": {"items": [...]}} with each catalog as the serializer writes it.
class List : public CsvCommand<data::client::model::CatalogConfiguration> {
public:
    explicit List(bool local = false);

    std::string getDescription() const override { return "Lists available catalogs"; }
    std::string getExtendedHelp() const override;
    ClientConfigurationMode getClientConfigurationMode() const override;

    const Columns<data::client::model::CatalogConfiguration>& columns() const override { return columns_; }
    void listRows(ExecutionContext& context, RowWriter<data::client::model::CatalogConfiguration>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string prefix() const { return local_ ? "qev local" : "qev"; }

    bool local_;
    std::string filter_;
    Columns<data::client::model::CatalogConfiguration> columns_;
};

}  // namespace ostrel::platform::cli::commands::catalog
