/*
 * Binds the shared artifact service to one set of resolved settings, so that a caller passes only
 * the identifier and the file name.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "base/runtime/Future.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/artifact/ArtifactService.h"
#include "platform/data/client/settings/InternalSettings.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade {

// The artifact service bound to the resolved settings of one run; both calls forward and add nothing.
class ArtifactApiImpl {
public:
    // Neither pointer is checked here or later, and both calls dereference them, so both must be
    // non-null.
    ArtifactApiImpl(std::shared_ptr<const InternalSettings> settings,
                    std::shared_ptr<service::artifact::ArtifactService> artifactService)
        : settings_(std::move(settings)), artifactService_(std::move(artifactService)) {}

    // The handler settings are derived from the resolved settings again on each call and not
    // stored. The call does not wait; the caller decides how long to block on the future.
    base::runtime::Future<model::internal::SchemaDetails> schema(const zri::ZRI& zri) const {
        return artifactService_->schema(zri, HandlerSettings::of(*settings_));
    }
    base::runtime::Future<std::shared_ptr<ResponseBody>> artifactFile(const zri::ZRI& zri,
                                                                      const std::string& fileName) const {
        return artifactService_->artifactFile(zri, fileName, HandlerSettings::of(*settings_));
    }

private:
    std::shared_ptr<const InternalSettings> settings_;
    std::shared_ptr<service::artifact::ArtifactService> artifactService_;
};

}  // namespace ostrel::platform::data::client::facade
