/*
 * Fans the calls on one publication out to the publishers behind it. The constructor turns the
 * members into two views that share the same publishers: a list in member order for
 * whole-publication calls, and an index by layer for uploads. Both are filled during construction,
 * so the order of the members fixes the order of later init, submit and cancel calls.
 */
#include "platform/data/local/dataservice/server/publish/CompositePublishImplementation.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

CompositePublishImplementation::CompositePublishImplementation(std::string id, Members publications)
    : id_(std::move(id)) {
    common::server::require(!publications.empty(), "Cannot create an empty composite publication");
    // Collects the distinct answers: one value means agreement, while {false, true} has size 2 and
    // is refused below.
    std::set<bool> concurrency;
    for (auto& [layers, publisher] : publications) {
        concurrency.insert(publisher->allowsConcurrent());
        // Must run before the move below empties `publisher`. A layer named by two members goes to
        // the later one.
        for (const auto& layer : layers) pubByLayer_[layer] = publisher;
        pubs_.push_back(std::move(publisher));
    }
    if (concurrency.size() != 1) {
        throw std::logic_error("assertion failed: Composite publication consists of incompatible publications");
    }
    allowsConcurrent_ = *concurrency.begin();
}

bool CompositePublishImplementation::commitsVersion() const {
    return std::any_of(pubs_.begin(), pubs_.end(), [](const auto& pub) { return pub->commitsVersion(); });
}

void CompositePublishImplementation::init() {
    for (const auto& pub : pubs_) pub->init();
}

void CompositePublishImplementation::submit() {
    for (const auto& pub : pubs_) pub->submit();
}

void CompositePublishImplementation::cancel() {
    for (const auto& pub : pubs_) pub->cancel();
}

void CompositePublishImplementation::upload(const std::string& layerId, const Partitions& partitions) {
    const auto found = pubByLayer_.find(layerId);
    if (found == pubByLayer_.end()) {
        throw std::invalid_argument("Invalid layer [" + layerId + "] for publication [" + id_ + "]");
    }
    found->second->upload(layerId, partitions);
}

}  // namespace ostrel::platform::data::local::dataservice::server::publish
