/*
 * Builds the object command group and the set-up that its commands share. The group maps each
 * subcommand name to a child command and passes on the local flag. Options declared through
 * declareObjectKey fill catLayer_ and key_; when a command runs, prepareObjectCommand turns the
 * catalog and layer values into a target with runtime and settings.
 */
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"

#include "base/runtime/Runtime.h"
#include "platform/cli/ActorSystem.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/commands/catalog/layer/object/CopyObject.h"
#include "platform/cli/commands/catalog/layer/object/DeleteObject.h"
#include "platform/cli/commands/catalog/layer/object/GetObject.h"
#include "platform/cli/commands/catalog/layer/object/ListObjects.h"
#include "platform/cli/commands/catalog/layer/object/PutObject.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/DataClientExt.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

ObjectCommandGroup::ObjectCommandGroup(bool local)
    : TableGroup("Manages object store objects",
                 {{"get", localChild<GetObject>},
                  {"put", localChild<PutObject>},
                  {"copy", localChild<CopyObject>},
                  {"delete", localChild<DeleteObject>},
                  {"list", localChild<ListObjects>}},
                 {.local = local}) {}

void ObjectTextCommand::declareObjectKey(CommandOptions& options, const char* keyDescription) {
    options.valueSeparator("=");
    declareCatalogAndLayer(options, catLayer_);
    options.option("--key", key_).required().description(keyDescription);
}

ObjectCommandTarget prepareObjectCommand(ExecutionContext& context, const std::vector<std::string>& catLayer) {
    // The at() calls throw std::out_of_range when a value is missing, and the ZRI is parsed before
    // any client is obtained.
    ObjectCommandTarget target{zri::ZRI::fromString(catLayer.at(0)), catLayer.at(1), nullptr, {}};
    // The target only borrows this pointer, so it must not be used once the actor system's runtime
    // has gone.
    target.runtime = &context.supplyActorSystem()->runtime();
    auto& client = DataClientSettingsHelper::getDataClient(context);
    target.settings = DataClientSettingsHelper::getSettings(context, client);
    // Comes last because the admin API needs the settings; if the check throws, the caller gets no
    // target and cannot start its operation.
    DataCommandUtil::checkIfCatalogExists(*client.adminApi(target.settings), target.catalog,
                                          context.console().format());
    return target;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
