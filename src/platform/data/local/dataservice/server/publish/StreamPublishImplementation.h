#pragma once

#include <memory>
#include <string>

#include "base/runtime/Clock.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/publish/PublishImplementation.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

// The publisher of stream layers: every upload is appended at once as stream messages, in one transaction; `init`,
// `submit` and `cancel` do nothing (appended messages stay). Stream publications coexist with every other.
class StreamPublishImplementation final : public PublishImplementation {
public:
    // The catalog is looked up at every upload.
    StreamPublishImplementation(std::string catalogId, std::string id, std::shared_ptr<db::CatalogMount> mount,
                                std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system());

    const std::string& id() const override { return id_; }
    bool allowsConcurrent() const override { return true; }
    void cancel() override {}
    void init() override {}
    void submit() override {}
    void upload(const std::string& layerId, const Partitions& partitions) override;

private:
    std::string catalogId_;
    std::string id_;
    std::shared_ptr<db::CatalogMount> mount_;
    std::shared_ptr<base::runtime::Clock> clock_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::publish
