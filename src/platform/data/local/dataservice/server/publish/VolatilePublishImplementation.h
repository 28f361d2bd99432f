#pragma once

#include <memory>
#include <string>

#include "base/runtime/Clock.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/publish/PublishImplementation.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

// The publisher of volatile layers: every upload is written at once, stamped with the current time; `init`,
// `submit` and `cancel` do nothing (what was written stays).
class VolatilePublishImplementation final : public PublishImplementation {
public:
    VolatilePublishImplementation(const std::string& catalogId, std::string id,
                                  const std::shared_ptr<db::CatalogMount>& mount,
                                  std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system());

    const std::string& id() const override { return id_; }
    bool allowsConcurrent() const override { return false; }
    void cancel() override {}
    void init() override {}
    void submit() override {}
    void upload(const std::string& layerId, const Partitions& partitions) override;

private:
    std::string id_;
    std::shared_ptr<db::CatalogDatabase> db_;
    std::shared_ptr<base::runtime::Clock> clock_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::publish
