#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/authentication/model/AppRecords.h"

namespace ostrel::platform::cli::commands::app {

// "app list [filter]": the first page of the apps the caller can access, optionally those on which it holds one
// permission action, kept when a value contains the filter.
class List final : public CsvCommand<aaa::authentication::model::AppInfo> {
public:
    static constexpr std::int32_t DEFAULT_LIMIT = 100;
    static constexpr int ZRI_WIDTH = 75;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists the apps you can access"; }
    const Columns<aaa::authentication::model::AppInfo>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<aaa::authentication::model::AppInfo>& rows) override;

    // The permission action asked for ("read", "write", "manage", "share"), if any.
    std::optional<std::string> getActionFilter() const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    void validate() const;

    std::vector<std::string> filter_;
    std::int32_t limit_ = DEFAULT_LIMIT;
    bool read_ = false;
    bool write_ = false;
    bool manage_ = false;
    bool share_ = false;
};

}  // namespace ostrel::platform::cli::commands::app
