// The data model's JSON readers (subscription, subscription page, subsets fingerprint, schema description): each
// input is read or refused with JsonRecordException (or the resource-name parser's std::invalid_argument), and a
// read subscription writes a creation text that holds its name and description.
#include <stdexcept>

#include "FuzzSupport.h"
#include "platform/data/client/model/CatalogSubsetsFingerprint.h"
#include "platform/data/client/model/SubscriptionConfiguration.h"
#include "platform/data/client/model/internal/SchemaDetails.h"
#include "platform/data/client/model/internal/SubscriptionListResponse.h"

namespace {

using namespace ostrel::platform::data::client::model;

// The value of `read`, or none when it refused the input as promised.
template <class Read>
auto readOrRefuse(Read read) -> std::optional<decltype(read())> {
    // The reader has to be called inside this block; a value read by the caller beforehand would
    // throw past the handlers. Both refusals end in nullopt.
    try {
        return read();
    } catch (const base::json::JsonRecordException&) {
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return std::nullopt;
}

// Copies what was read into the writable form and checks the JSON made from it. The initialisers
// go by position, so their order has to follow the members of WritableSubscriptionConfiguration.
void checkCreationText(const SubscriptionConfiguration& read) {
    const WritableSubscriptionConfiguration writable{read.subscriptionName,
                                                     read.description,
                                                     read.sourceCatalog,
                                                     read.sourceLayer,
                                                     read.destinationCatalog,
                                                     read.destinationLayer,
                                                     read.interactiveMapSubscription};
    // The input has already been accepted at this point, so no exception counts as a refusal any
    // more, not even the types readOrRefuse lets through. A lookup that throws on a missing key or
    // a wrong kind ends in the same handler.
    try {
        const auto json = base::json::parseJson(SubscriptionConfiguration::marshalSubscriptionConfig(writable));
        const auto& object = json.as_object();
        FUZZ_CHECK(object.at("subscriptionName").as_string() == read.subscriptionName, "name changed");
        // Compares presence, not content: without a description the key must be absent, and a key
        // written with a null value would fail.
        FUZZ_CHECK(object.contains("description") == read.description.has_value(), "description presence changed");
        FUZZ_CHECK(object.at("interactiveMapSubscription").at("type").as_string() ==
                       read.interactiveMapSubscription.interactiveMapSubscriptionType.type,
                   "type changed");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same text goes to four readers in turn. A refusal by one yields an empty optional and
    // does not stop the others, so a single input can exercise several of them.
    const std::string_view text = qev::fuzz::asText(data, size);
    if (const auto subscription =
            readOrRefuse([&] { return SubscriptionConfiguration::unmarshalSubscriptionConfig(text); })) {
        checkCreationText(*subscription);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It stands outside readOrRefuse, so an exception from toText is not swallowed as a
        // refusal.
        FUZZ_CHECK(toText(*subscription).rfind("SubscriptionConfiguration(", 0) == 0, "text form");
    }
    if (const auto page =
            readOrRefuse([&] { return internal::SubscriptionListResponse::unmarshalSubscriptionListResponse(text); })) {
        // Items of a page meet the same demands as a subscription read alone; an empty page passes
        // with nothing to check.
        for (const auto& item : page->items) {
            checkCreationText(item);
        }
    }
    if (const auto fingerprint =
            readOrRefuse([&] { return CatalogSubsetsFingerprint::unmarshalCatalogSubsetsFingerprint(text); })) {
        // Comparing the value with itself tests that equality is reflexive, which a NaN member
        // would break, and that hashing twice gives one result.
        FUZZ_CHECK(*fingerprint == *fingerprint && hashValue(*fingerprint) == hashValue(*fingerprint), "equality");
    }
    if (const auto schema = readOrRefuse([&] { return internal::SchemaDetails::unmarshalSchemaDetails(text); })) {
        FUZZ_CHECK(toText(*schema).rfind("SchemaDetails(", 0) == 0, "text form");
    }
    return 0;
}
