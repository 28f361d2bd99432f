#include "platform/data/client/settings/Settings.h"

#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/client/utils/DurationUtils.h"

namespace ostrel::platform::data::client {

std::string Timeouts::toString() const {
    return "Timeouts(" + model::toText(durableWriteVolumeOverall) + "," + model::toText(flinkPublishApi) + "," +
           model::toText(flinkWriteEngine) + ")";
}

std::optional<FiniteDuration> Timeouts::getSomeTimeout(const base::config::Config& config, const std::string& key,
                                                       const base::log::Logger& logger) {
    if (!config.hasPath(key)) {
        if (logger) logger->debug("duration {} is not defined", key);
        return std::nullopt;
    }
    auto text = config.getString(key);
    Duration d;
    try {
        d = DurationUtils::parse(text);
    } catch (const DurationFormatException& e) {
        if (logger) logger->info("could not parse duration {} ({})", text, e.what());
        return std::nullopt;
    }
    return DurationUtils::asFiniteDuration(d);
}

Timeouts Timeouts::fromConfig(const base::config::Config& config, const base::log::Logger& logger) {
    Timeouts t;
    t.durableWriteVolumeOverall = getSomeTimeout(config, "timeouts.durable-write-volume-overall", logger);
    t.flinkPublishApi = getSomeTimeout(config, "timeouts.flink.publish-api", logger);
    t.flinkWriteEngine = getSomeTimeout(config, "timeouts.flink.write-engine", logger);
    return t;
}

std::optional<BillingTag> BillingTag::fromConfig(const base::config::Config& section) {
    if (!section.hasPath("billing-tag")) return std::nullopt;
    return BillingTag{section.getString("billing-tag")};
}

std::size_t Settings::hash() const {
    std::size_t h = requestSignerSettings ? hashOf(*requestSignerSettings) : 17;
    h = h * 31 + (billingTag ? std::hash<std::string>{}(*billingTag) : 0);
    h = h * 31 + (proxySettings ? std::hash<std::string>{}(proxySettings->host) + proxySettings->port : 0);
    auto d = [](const std::optional<FiniteDuration>& x) { return x ? std::hash<std::int64_t>{}(x->toNanos()) : 1; };
    h = h * 31 + d(timeouts.durableWriteVolumeOverall);
    h = h * 31 + d(timeouts.flinkPublishApi);
    h = h * 31 + d(timeouts.flinkWriteEngine);
    return h * 31 + (forceRawData ? 1 : 0);
}

std::string Settings::toString() const {
    return "Settings(" +
           (requestSignerSettings ? "Some(" + client::toString(*requestSignerSettings) + ")" : std::string("None")) +
           "," + optionalText(billingTag) + "," +
           (proxySettings ? "Some(" + client::toString(*proxySettings) + ")" : std::string("None")) + "," +
           timeouts.toString() + "," + (forceRawData ? "true" : "false") + ")";
}

}  // namespace ostrel::platform::data::client
