/*
 * Gives the layer, name, deletion state and text form of a stored partition, whichever of the
 * variant's three alternatives it holds. Each function is a single std::visit over one lambda per
 * alternative. No lambda is generic, so an alternative that none of them accepts stops the build
 * instead of falling into a default.
 */
#include "platform/data/client/converters/PartitionConverter.h"

#include "platform/data/client/model/ModelSupport.h"

namespace ostrel::platform::data::client::converters {

namespace {
// The using declaration puts the lambdas' call operators into one overload set; without it the
// call would be ambiguous between the bases.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the lambda types, which have no names to write, be deduced from the braces.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

const std::string& layerOf(const StoredPartition& partition) {
    // The lambdas spell out their reference return type because a deduced one would return copies,
    // leaving the caller with a reference to a dead temporary.
    return std::visit(
        Overloaded{[](const model::ReferencePartition& p) -> const std::string& { return p.layer; },
                   [](const facade::IndexPartition& p) -> const std::string& { return p.layer; },
                   [](const std::shared_ptr<const service::stream::StreamPartitionMessage>& p) -> const std::string& {
                       // The pointer is dereferenced unchecked, here and in the functions below,
                       // so a stream alternative must hold a message.
                       return p->layer();
                   }},
        partition);
}

std::string partitionName(const StoredPartition& partition) {
    return std::visit(
        Overloaded{
            [](const model::ReferencePartition& p) { return p.partition; },
            [](const facade::IndexPartition& p) { return facade::IndexPartitionOps::partition(p); },
            [](const std::shared_ptr<const service::stream::StreamPartitionMessage>& p) { return p->getPartition(); }},
        partition);
}

bool isDeleted(const StoredPartition& partition) {
    return std::visit(
        Overloaded{
            [](const model::ReferencePartition& p) { return p.isDeleted(); },
            [](const facade::IndexPartition& p) { return facade::IndexPartitionOps::isDeleted(p); },
            [](const std::shared_ptr<const service::stream::StreamPartitionMessage>& p) { return p->isDeleted(); }},
        partition);
}

std::string toString(const StoredPartition& partition) {
    return std::visit(Overloaded{[](const model::ReferencePartition& p) { return model::toText(p); },
                                 [](const facade::IndexPartition& p) { return facade::toString(p); },
                                 [](const std::shared_ptr<const service::stream::StreamPartitionMessage>& p) {
                                     return p->toString();
                                 }},
                      partition);
}

}  // namespace ostrel::platform::data::client::converters
