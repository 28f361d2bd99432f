/*
 * Deletes one object of a layer by its key: the target is prepared first, then the write engine
 * starts the deletion and the command waits for it.
 */
#include "platform/cli/commands/catalog/layer/object/DeleteObject.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"
#include "platform/data/client/engine/DataEngine.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

namespace engine = data::client::engine;

void DeleteObject::declareOptions(CommandOptions& options) {
    declareObjectKey(options, "The object key for which the delete operation was initiated");
}

std::string DeleteObject::executeVerbose(ExecutionContext& context) {
    const ObjectCommandTarget target = prepareObjectCommand(context, catLayer_);
    engine::WriteEngineFacade writeEngine =
        engine::DataEngine::get(*target.runtime).writeEngine(target.catalog, target.settings);
    const auto deletion = writeEngine.deleteObject(target.layerId, key_);
    // The call above only starts the deletion. Its outcome is awaited here, so the success text is
    // reached only if this does not throw.
    awaitObjectOperation(deletion, "Failed to delete an object from the object store");
    return "Object " + key_ + " has been successfully deleted";
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
