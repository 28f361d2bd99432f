#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/publish/PublishImplementation.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

// The publisher of a publication over several layer types: one member per type, each serving a set of layers.
// `init`, `submit` and `cancel` run on every member in turn and stop at the first failure (nothing is undone);
// `upload` goes to the member of the layer.
class CompositePublishImplementation final : public PublishImplementation {
public:
    using Members = std::vector<std::pair<std::set<std::string>, std::shared_ptr<PublishImplementation>>>;

    // Refuses no members (std::invalid_argument) and members that disagree on concurrency (std::logic_error,
    // "assertion failed: ...").
    CompositePublishImplementation(std::string id, Members publications);

    const std::string& id() const override { return id_; }
    bool commitsVersion() const override;
    bool allowsConcurrent() const override { return allowsConcurrent_; }
    void cancel() override;
    void init() override;
    void submit() override;
    // A layer of no member: "Invalid layer [<layer>] for publication [<id>]" (std::invalid_argument).
    void upload(const std::string& layerId, const Partitions& partitions) override;

private:
    std::string id_;
    std::vector<std::shared_ptr<PublishImplementation>> pubs_;
    std::map<std::string, std::shared_ptr<PublishImplementation>> pubByLayer_;
    bool allowsConcurrent_ = false;
};

}  // namespace ostrel::platform::data::local::dataservice::server::publish
