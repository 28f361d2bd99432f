#pragma once

#include <optional>
#include <string>

#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

// Base of the create commands. Its `execute` runs the steps, then garbage-collects the file when it was soft-reset;
// on an ordinary failure it deletes the file this run created or reset and raises the failure again. The local file
// decision (reuse, soft reset, replace, refuse) is taken when a step first asks for `catalogDatabase`.
class AbstractCopyInit : public CopyCommand, public CheckExistingDatabase {
public:
    void execute() override;

    zri::ZRI zri() override { return zri_; }
    std::string id() override;
    Filters filters() override { return filters_; }
    std::optional<LayerTexts> includedLayers() override { return includedLayers_; }
    LayerTexts excludedLayers() override { return excludedLayers_; }
    std::shared_ptr<db::CatalogDatabase> catalogDatabase() override;

    // The steps' answers combined in step order: the first `No`, else `Yes`.
    CanUse canUseExistingDatabase(db::CatalogDatabase& database) override;
    // True when every checking step allows it.
    bool canSoftResetExistingDatabase(db::CatalogDatabase& database) override;

    // The 8 init steps.
    Commands initSubCommands();

    // Option setters of the create commands.
    // Adds every entry; an entry for a layer text already present replaces the earlier filter.
    AbstractCopyInit& withFilters(const Filters& filters);
    // Union with the include list (an empty set makes an absent list present and empty).
    AbstractCopyInit& withLayers(const LayerTexts& layers);
    AbstractCopyInit& withExcludedLayers(const LayerTexts& layers);
    // --id; checked with the catalog-id rule (std::invalid_argument "requirement failed: ...").
    void setId(std::string id);
    void setForce(bool force) { force_ = force; }
    void setSinceTime(std::int64_t sinceTime) { sinceTime_ = sinceTime; }
    void setMinimumVersion(std::int64_t minimumVersion) { minimumVersion_ = minimumVersion; }

protected:
    AbstractCopyInit(zri::ZRI zri, base::runtime::Runtime& runtime);

private:
    zri::ZRI zri_;
    std::optional<std::string> id_;
    Filters filters_;
    std::optional<LayerTexts> includedLayers_;
    LayerTexts excludedLayers_;
    std::shared_ptr<db::CatalogDatabase> catalogDatabase_;
};

// Create with --configuration-only: the 8 init steps.
class CopyInit : public AbstractCopyInit {
public:
    CopyInit(zri::ZRI zri, base::runtime::Runtime& runtime) : AbstractCopyInit(std::move(zri), runtime) {}
    Commands subCommands() override { return initSubCommands(); }
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
