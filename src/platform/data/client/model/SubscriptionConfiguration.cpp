/*
 * Turns subscription records from JSON and into it, and builds the records a caller wants created.
 * Reading goes from text to a parsed value, then to a flat wire record that holds the resource
 * names as plain texts, and last to the typed record. Writing goes the opposite way: a built
 * record is flattened into its raw form and then printed. The builders collect optional values,
 * whose presence is checked only when the record is built.
 */
#include "platform/data/client/model/SubscriptionConfiguration.h"

#include "platform/data/client/model/WireRecord.h"

namespace ostrel::platform::data::client::model {

namespace {

// The read form, its resource names as texts: they are parsed after every key has been read.
struct SubscriptionWire {
    std::string subscriptionName;
    std::string subscriptionZri;
    std::optional<std::string> description;
    std::string sourceCatalog;
    std::string sourceLayer;
    std::string destinationCatalog;
    std::string destinationLayer;
    Owner owner;
    std::int32_t version = 0;
    ZonedDateTime created;
    ZonedDateTime updated;
    SubscriptionPropertiesStatus status;
    RawInteractiveMapSubscriptionConfiguration interactiveMapSubscription;
};
// Reflection sees just the members listed here, so a field added to the struct must be added to
// this list too.
BOOST_DESCRIBE_STRUCT(SubscriptionWire, (),
                      (subscriptionName, subscriptionZri, description, sourceCatalog, sourceLayer, destinationCatalog,
                       destinationLayer, owner, version, created, updated, status, interactiveMapSubscription))

InteractiveMapSubscriptionConfiguration fromRaw(RawInteractiveMapSubscriptionConfiguration raw) {
    // The type text is taken as it is, without a check against the three named constants: "other"
    // gives a type equal to none of them.
    return {NamedInteractiveMapSubscriptionType{std::move(raw.type)}};
}

}  // namespace

InteractiveMapSubscriptionConfiguration
InteractiveMapSubscriptionConfiguration::unmarshalInteractiveMapSubscriptionConfiguration(
    const boost::json::value& json) {
    return fromRaw(readWireRecord<RawInteractiveMapSubscriptionConfiguration>(json));
}

InteractiveMapSubscriptionConfiguration::Builder&
InteractiveMapSubscriptionConfiguration::Builder::withInteractiveMapSubscriptionType(
    InteractiveMapSubscriptionType value) {
    type_ = std::move(value);
    return *this;
}

InteractiveMapSubscriptionConfiguration InteractiveMapSubscriptionConfiguration::Builder::build() const {
    // The error names the key of the surrounding record, not the type that is absent.
    return {required(type_, "interactiveMapSubscription")};
}

WritableSubscriptionConfiguration::Builder& WritableSubscriptionConfiguration::Builder::withSubscriptionName(
    std::string value) {
    subscriptionName_ = std::move(value);
    return *this;
}

WritableSubscriptionConfiguration::Builder& WritableSubscriptionConfiguration::Builder::withDescription(
    std::string value) {
    // An empty text counts as given; the description stays absent only if this is never called.
    description_ = std::move(value);
    return *this;
}

WritableSubscriptionConfiguration::Builder& WritableSubscriptionConfiguration::Builder::withSourceCatalog(
    zri::ZRI value) {
    sourceCatalog_ = std::move(value);
    return *this;
}

WritableSubscriptionConfiguration::Builder& WritableSubscriptionConfiguration::Builder::withSourceLayer(
    std::string value) {
    sourceLayer_ = std::move(value);
    return *this;
}

WritableSubscriptionConfiguration::Builder& WritableSubscriptionConfiguration::Builder::withDestinationCatalog(
    zri::ZRI value) {
    destinationCatalog_ = std::move(value);
    return *this;
}

WritableSubscriptionConfiguration::Builder& WritableSubscriptionConfiguration::Builder::withDestinationLayer(
    std::string value) {
    destinationLayer_ = std::move(value);
    return *this;
}

WritableSubscriptionConfiguration::Builder& WritableSubscriptionConfiguration::Builder::withInteractiveMapSubscription(
    InteractiveMapSubscriptionConfiguration value) {
    interactiveMapSubscription_ = std::move(value);
    return *this;
}

WritableSubscriptionConfiguration WritableSubscriptionConfiguration::Builder::build() const {
    // Checked in this order: the first missing value is the one reported.
    const auto& name = required(subscriptionName_, "subscriptionId");
    const auto& sourceCatalog = required(sourceCatalog_, "sourceCatalog");
    const auto& sourceLayer = required(sourceLayer_, "sourceLayer");
    const auto& destinationCatalog = required(destinationCatalog_, "destinationCatalog");
    const auto& destinationLayer = required(destinationLayer_, "destinationLayer");
    const auto& interactiveMap = required(interactiveMapSubscription_, "interactiveMapSubscription");
    // The description skips the check and may be absent. Values are copied out of the builder, so
    // a later with call doesn't change this record.
    return {name, description_, sourceCatalog, sourceLayer, destinationCatalog, destinationLayer, interactiveMap};
}

SubscriptionConfiguration SubscriptionConfiguration::unmarshalSubscriptionConfig(std::string_view text) {
    return unmarshalSubscriptionConfig(base::json::parseJson(text));
}

SubscriptionConfiguration SubscriptionConfiguration::unmarshalSubscriptionConfig(const boost::json::value& json) {
    auto wire = readWireRecord<SubscriptionWire>(json);
    // Only this member is moved from here, so the texts parsed below are still intact.
    auto interactiveMap = fromRaw(std::move(wire.interactiveMapSubscription));
    // Parsing into locals one by one fixes which error wins: if the subscription's and the
    // source's names are both malformed, the subscription's is the one raised.
    auto subscriptionZri = zri::ZRI::fromString(wire.subscriptionZri);
    auto sourceCatalog = zri::ZRI::fromString(wire.sourceCatalog);
    auto destinationCatalog = zri::ZRI::fromString(wire.destinationCatalog);
    // The values are matched by position with the fields of SubscriptionConfiguration. created and
    // updated share one type, so swapping them would still compile.
    return {std::move(wire.subscriptionName), std::move(subscriptionZri),  std::move(wire.description),
            std::move(sourceCatalog),         std::move(wire.sourceLayer), std::move(destinationCatalog),
            std::move(wire.destinationLayer), std::move(wire.owner),       wire.version,
            std::move(wire.created),          std::move(wire.updated),     std::move(wire.status),
            std::move(interactiveMap)};
}

std::string SubscriptionConfiguration::marshalSubscriptionConfig(
    const WritableSubscriptionConfiguration& configuration) {
    // Also matched by position: the catalogs become texts here, so a catalog and a layer in the
    // wrong order would compile and be written under each other's key.
    const RawWritableSubscriptionConfiguration raw{
        configuration.subscriptionName,
        configuration.description,
        configuration.sourceCatalog.toString(),
        configuration.sourceLayer,
        configuration.destinationCatalog.toString(),
        configuration.destinationLayer,
        {configuration.interactiveMapSubscription.interactiveMapSubscriptionType.type}};
    return base::json::writeCompactInOrder(base::json::toJson(raw));
}

}  // namespace ostrel::platform::data::client::model
