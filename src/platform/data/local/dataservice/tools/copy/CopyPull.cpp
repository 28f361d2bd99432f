/*
 * Updates a local catalog from what an earlier copy stored in it. The accessors for source and
 * filters go to existingState, which reads the stored state through catalogDatabase, which opens
 * the file on first use. A missing file or absent state therefore shows up at the first such
 * access.
 */
#include "platform/data/local/dataservice/tools/copy/CopyPull.h"

#include <stdexcept>

#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/tools/IOException.h"
#include "platform/data/local/dataservice/tools/copy/CopySteps.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

AbstractCopyPull::AbstractCopyPull(std::string id, base::runtime::Runtime& runtime)
    : CopyCommand(runtime, false), id_(std::move(id)) {}

std::shared_ptr<db::CatalogDatabase> AbstractCopyPull::catalogDatabase() {
    std::lock_guard guard(lock());
    if (catalogDatabase_) return catalogDatabase_;
    // Has to precede getOrCreateCatalogDatabase: a missing file is an error here, not a reason to
    // start a new one.
    if (!exists()) throw FileNotFoundException("File " + path() + " does not exist.");
    return catalogDatabase_ = getOrCreateCatalogDatabase();
}

const impl::CopyStateConfig& AbstractCopyPull::existingState() {
    return once(existingState_, [&] {
        auto stored = impl::readCopyState(*catalogDatabase());
        if (!stored) throw std::invalid_argument("Catalog database " + path() + " was not initialized for copy");
        return std::move(*stored);
    });
}

Commands AbstractCopyPull::subCommands() {
    auto steps = CopySteps::updateSteps(*this);
    // The configuration step is part of both lists; this flag only leaves out the layer data.
    if (configurationOnly()) return steps;
    for (auto& step : CopySteps::pullSteps(*this)) steps.push_back(std::move(step));
    return steps;
}

std::string CopyPull::extractId(const zri::ZRI& zri) {
    if (zri.partition() != "local")
        throw std::invalid_argument("requirement failed: " + zri.toString() + " is not a local catalog");
    return zri.resource();
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
