#include "platform/data/local/dataservice/tools/copy/CopyInit.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/tools/IOException.h"
#include "platform/data/local/dataservice/tools/copy/CopySteps.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

AbstractCopyInit::AbstractCopyInit(zri::ZRI zri, base::runtime::Runtime& runtime)
    : CopyCommand(runtime, true), zri_(std::move(zri)) {}

void AbstractCopyInit::execute() {
    try {
        CompositeCommand::execute();
        cleanupDatabase();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // The run's own connection goes first, so that the file can be deleted where open files cannot.
        if (catalogDatabase_ && deleteOnFailure()) catalogDatabase_->close();
        undoCreateDatabase();
        throw;
    }
}

std::string AbstractCopyInit::id() { return id_ ? *id_ : zri_.resource(); }

void AbstractCopyInit::setId(std::string id) {
    db::model::Validators::validateCatalogId(id);
    id_ = std::move(id);
}

std::shared_ptr<db::CatalogDatabase> AbstractCopyInit::catalogDatabase() {
    std::lock_guard guard(lock());
    if (catalogDatabase_) return catalogDatabase_;
    if (!exists()) return catalogDatabase_ = getOrCreateCatalogDatabase();

    auto existing = getOrCreateCatalogDatabase();
    const auto answer = canUseExistingDatabase(*existing);
    if (answer.isYes()) return catalogDatabase_ = existing;

    const auto file = path();
    if (!force()) throw impl::DatabaseFileAlreadyExistsException(file, answer.why());
    console().warn("File " + file + " exists with a different configuration: " + answer.why() + ". Forcing overwrite.");
    if (canSoftResetExistingDatabase(*existing)) {
        existing->close();
        softReset();
        return catalogDatabase_ = getOrCreateCatalogDatabase();
    }
    existing->close();
    std::error_code error;
    std::filesystem::remove(base::fs::pathFromUtf8(file), error);
    if (error || exists()) throw IOException("Cannot delete file " + file + ".");
    return catalogDatabase_ = getOrCreateCatalogDatabase();
}

CanUse AbstractCopyInit::canUseExistingDatabase(db::CatalogDatabase& database) {
    for (auto& step : subCommands()) {
        auto* check = dynamic_cast<CheckExistingDatabase*>(step.get());
        if (!check) continue;
        auto answer = check->canUseExistingDatabase(database);
        if (answer.isNo()) return answer;
    }
    return CanUse::Yes();
}

bool AbstractCopyInit::canSoftResetExistingDatabase(db::CatalogDatabase& database) {
    for (auto& step : subCommands()) {
        auto* check = dynamic_cast<CheckExistingDatabase*>(step.get());
        if (check && !check->canSoftResetExistingDatabase(database)) return false;
    }
    return true;
}

Commands AbstractCopyInit::initSubCommands() { return CopySteps::initSteps(*this); }

AbstractCopyInit& AbstractCopyInit::withFilters(const Filters& filters) {
    for (const auto& [layer, filter] : filters) filters_[layer] = filter;
    return *this;
}

AbstractCopyInit& AbstractCopyInit::withLayers(const LayerTexts& layers) {
    if (!includedLayers_) includedLayers_.emplace();
    includedLayers_->insert(layers.begin(), layers.end());
    return *this;
}

AbstractCopyInit& AbstractCopyInit::withExcludedLayers(const LayerTexts& layers) {
    excludedLayers_.insert(layers.begin(), layers.end());
    return *this;
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
