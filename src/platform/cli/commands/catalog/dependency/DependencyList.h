#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/data/client/model/VersionInfo.h"

namespace ostrel::platform::cli::commands::catalog::dependency {

// "catalog dependency list <catalog ZRI>": the dependencies of one version of a catalog (the latest unless
// --version names one), all of them or only the direct ones: the catalog and its version, then a table of the
// dependencies, or {"zri", "version", "dependencies": [...]}.
class DependencyList final : public CsvCommand<data::client::model::VersionDependency> {
public:
    explicit DependencyList(bool local = false);

    std::string getDescription() const override { return "Lists all catalog dependencies for a specific version"; }
    const Columns<data::client::model::VersionDependency>& columns() const override { return columns_; }
    void listRows(ExecutionContext& context, RowWriter<data::client::model::VersionDependency>& rows) override;
    ClientConfigurationMode getClientConfigurationMode() const override {
        return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
    }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string hint(const ConsoleFormatHelper& format) const;

    std::vector<std::string> params_;
    std::optional<std::int64_t> version_;
    bool directOnly_ = false;
    bool local_ = false;
    std::string catalog_;
    Columns<data::client::model::VersionDependency> columns_;
};

}  // namespace ostrel::platform::cli::commands::catalog::dependency
