#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"

#include "base/runtime/Runtime.h"
#include "platform/cli/ActorSystem.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/object/CopyObject.h"
#include "platform/cli/commands/catalog/layer/object/DeleteObject.h"
#include "platform/cli/commands/catalog/layer/object/GetObject.h"
#include "platform/cli/commands/catalog/layer/object/ListObjects.h"
#include "platform/cli/commands/catalog/layer/object/PutObject.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/DataClientExt.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

CommandMap ObjectCommandGroup::createChildCommands() {
    CommandMap children;
    children["get"] = std::make_unique<GetObject>(local_);
    children["put"] = std::make_unique<PutObject>(local_);
    children["copy"] = std::make_unique<CopyObject>(local_);
    children["delete"] = std::make_unique<DeleteObject>(local_);
    children["list"] = std::make_unique<ListObjects>(local_);
    return children;
}

ObjectCommandTarget prepareObjectCommand(ExecutionContext& context, const std::vector<std::string>& catLayer) {
    ObjectCommandTarget target{zri::ZRI::fromString(catLayer.at(0)), catLayer.at(1), nullptr, {}};
    target.runtime = &context.supplyActorSystem()->runtime();
    auto& client = DataClientSettingsHelper::getDataClient(context);
    target.settings = DataClientSettingsHelper::getSettings(context, client);
    DataCommandUtil::checkIfCatalogExists(*client.adminApi(target.settings), target.catalog,
                                          context.console().format());
    return target;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
