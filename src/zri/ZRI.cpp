/*
 * Builds, parses, compares and hashes five-part resource names and converts them to and from JSON.
 * Text and JSON input both end in the one constructor, which enforces the field rules and
 * assembles the full text once. A name can travel as a single JSON string or as an object with one
 * member per field. Broken rules are reported as std::invalid_argument.
 */
#include "zri/ZRI.h"

#include <boost/json.hpp>
#include <stdexcept>

namespace ostrel::zri {
namespace {

constexpr std::string_view kScheme = "zri:";
constexpr std::string_view kForm = "zri:<partition>:<service>:<region>:<account>:<resource>";

[[noreturn]] void fail(const std::string& explanation) {
    throw std::invalid_argument("requirement failed: " + explanation);
}

void checkLength(std::size_t length) {
    if (length > ZRI::MAX_LENGTH) {
        fail("a resource name must not be longer than " + std::to_string(ZRI::MAX_LENGTH) + " bytes, but was " +
             std::to_string(length) + " bytes");
    }
}

// A colon in one of the first four fields would shift the field borders when the text is parsed
// again. The resource comes last and is exempt.
void checkField(const char* name, const std::string& value) {
    if (value.find(':') != std::string::npos) {
        fail(std::string("the ") + name + " of a resource name must not contain ':', but was [" + value + "]");
    }
}

}  // namespace

ZRI::ZRI(std::string partition, std::string service, std::string region, std::string account, std::string resource)
    : partition_(std::move(partition)),
      service_(std::move(service)),
      region_(std::move(region)),
      account_(std::move(account)),
      resource_(std::move(resource)) {
    // The checks read the members, because the parameters have already been moved from.
    checkField("partition", partition_);
    checkField("service", service_);
    checkField("region", region_);
    checkField("account", account_);
    if (resource_.empty()) {
        fail("the resource of a resource name must not be empty");
    }
    // The 4 counts the colons between the five fields; the scheme brings its own. "zri:p:s:r:a:x"
    // has 4 + 5 + 4 = 13 bytes.
    const std::size_t length =
        kScheme.size() + partition_.size() + service_.size() + region_.size() + account_.size() + resource_.size() + 4;
    checkLength(length);
    text_.reserve(length);
    text_.append(kScheme)
        .append(partition_)
        .append(":")
        .append(service_)
        .append(":")
        .append(region_)
        .append(":")
        .append(account_)
        .append(":")
        .append(resource_);
}

ZRI ZRI::fromString(std::string_view text) {
    checkLength(text.size());  // before any message quotes the text
    // Text shorter than the scheme yields a shorter piece here, which fails the comparison without
    // an exception from substr.
    if (text.substr(0, kScheme.size()) != kScheme) {
        fail("a resource name must begin with \"zri:\" (" + std::string(kForm) + "), but was [" + std::string(text) +
             "]");
    }
    std::string_view rest = text.substr(kScheme.size());
    std::string fields[4];
    // Each pass cuts at the next colon, and whatever remains after four cuts is the resource,
    // further colons included: "zri:p:s:r:a:x:y" has the resource "x:y". Empty fields are
    // accepted, so "zri:::::x" parses with four empty fields.
    for (auto& field : fields) {
        auto colon = rest.find(':');
        if (colon == std::string_view::npos) {
            fail("a resource name must hold at least five colons (" + std::string(kForm) + "), but was [" +
                 std::string(text) + "]");
        }
        field.assign(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    // The constructor rejects this too, but only here can the message quote the whole text.
    if (rest.empty()) {
        fail("the resource of a resource name must not be empty, but was [" + std::string(text) + "]");
    }
    return ZRI(std::move(fields[0]), std::move(fields[1]), std::move(fields[2]), std::move(fields[3]),
               std::string(rest));
}

bool ZRI::operator==(const ZRI& other) const {
    return partition_ == other.partition_ && service_ == other.service_ && region_ == other.region_ &&
           account_ == other.account_ && resource_ == other.resource_;
}

boost::json::value toJsonString(const ZRI& zri) {
    return boost::json::string(zri.toString());
}

ZRI fromJsonString(const boost::json::value& value) {
    if (!value.is_string()) {
        throw std::invalid_argument("requirement failed: a resource name must be a JSON string");
    }
    // A string value still has to pass the full parse, so malformed names fail here as they do in
    // fromString.
    return ZRI::fromString(std::string_view(value.get_string()));
}

boost::json::value toJson(const ZRI& zri) {
    boost::json::object object;
    object["partition"] = zri.partition();
    object["service"] = zri.service();
    object["region"] = zri.region();
    object["account"] = zri.account();
    object["resource"] = zri.resource();
    return object;
}

ZRI fromJson(const boost::json::value& value) {
    if (!value.is_object()) {
        throw std::invalid_argument("requirement failed: a resource name must be a JSON object");
    }
    const auto& object = value.get_object();
    auto member = [&](const char* name) -> std::string {
        const auto* found = object.if_contains(name);
        // A missing or null member counts as empty. The constructor accepts that for the first
        // four fields but refuses an empty resource.
        if (found == nullptr || found->is_null()) {
            return {};
        }
        if (!found->is_string()) {
            throw std::invalid_argument(std::string("requirement failed: the member \"") + name +
                                        "\" of a resource name must be a JSON string");
        }
        return std::string(found->get_string());
    };
    return ZRI(member("partition"), member("service"), member("region"), member("account"), member("resource"));
}

}  // namespace ostrel::zri

// Hashes the same five fields that operator== compares, so equal names get equal hashes.
std::size_t std::hash<ostrel::zri::ZRI>::operator()(const ostrel::zri::ZRI& zri) const noexcept {
    std::hash<std::string> h;
    std::size_t seed = 0;
    for (const std::string* field :
         {&zri.partition(), &zri.service(), &zri.region(), &zri.account(), &zri.resource()}) {
        // Mixing in the shifted seed makes the result depend on field order, so the same values in
        // other fields usually hash differently.
        seed ^= h(*field) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}
