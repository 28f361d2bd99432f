#pragma once

#include <memory>
#include <utility>

#include "platform/data/local/common/server/utils/Dispatch.h"
#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/artifact/LocalFolders.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

// What the handlers over the local artifact folders hold: the folders, the platform access, and the forwarding of
// what the folders do not hold.
class FolderOperations {
public:
    FolderOperations(LocalFolders::Provider folders, std::shared_ptr<ApiAccess> apiAccess,
                     std::shared_ptr<common::server::utils::Dispatch> dispatch)
        : folders_(std::move(folders)), apiAccess_(std::move(apiAccess)), dispatch_(std::move(dispatch)) {}

protected:
    LocalFolders folders_;
    std::shared_ptr<ApiAccess> apiAccess_;
    std::shared_ptr<common::server::utils::Dispatch> dispatch_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
