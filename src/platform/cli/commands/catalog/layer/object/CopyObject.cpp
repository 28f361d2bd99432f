/*
 * Copies an object to another key within the same layer and waits for the result. executeVerbose
 * prepares the target, starts the copy through the write engine and sorts failures into a missing
 * source and everything else.
 */
#include "platform/cli/commands/catalog/layer/object/CopyObject.h"

#include <exception>
#include <stdexcept>
#include <typeinfo>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"
#include "platform/cli/exception/NotFoundException.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/engine/DataEngine.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

namespace engine = data::client::engine;

namespace {

// Whether the failure is the data client's NotFoundException itself (not a kind derived from it).
bool isDataClientNotFound(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const data::client::NotFoundException& e) {
        // Catching by reference keeps the dynamic type, so typeid can tell the exact class from a
        // derived one; a derived exception yields false and is reported as a general failure.
        return typeid(e) == typeid(data::client::NotFoundException);
    } catch (...) {
        return false;
    }
}

}  // namespace

void CopyObject::declareOptions(CommandOptions& options) {
    declareObjectKey(options, "The destination object key for which the copy operation was initiated");
    options.option("--source", sourceKey_)
        .required()
        .description("The source object key for which the copy operation was initiated");
}

std::string CopyObject::executeVerbose(ExecutionContext& context) {
    const ObjectCommandTarget target = prepareObjectCommand(context, catLayer_);
    engine::WriteEngineFacade writeEngine =
        engine::DataEngine::get(*target.runtime).writeEngine(target.catalog, target.settings);
    // With equal keys no copy is started, yet the target has been prepared by then and the success
    // text is still returned.
    if (sourceKey_ != key_) {
        const auto copy = writeEngine.copyObject(target.layerId, key_, sourceKey_);
        try {
            copy.get();
        } catch (...) {
            // A missing source gets its own exception type; any other failure is nested in the
            // runtime_error, so its cause stays available.
            if (isDataClientNotFound(std::current_exception())) {
                throw NotFoundException("Object " + sourceKey_ + " doesn't exist");
            }
            std::throw_with_nested(std::runtime_error("Failed to copy an object in the object store"));
        }
    }
    return "Object " + sourceKey_ + " has been successfully copied to " + key_;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
