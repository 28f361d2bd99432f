#pragma once

#include <optional>
#include <string>

#include "base/config/Config.h"
#include "base/log/Log.h"
#include "platform/data/client/auth/RequestSignerSettings.h"
#include "platform/data/client/http/ProxySettings.h"
#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client {

// Optional overall deadlines of a multi-part durable upload and of the publish and write-engine tasks.
struct Timeouts {
    std::optional<FiniteDuration> durableWriteVolumeOverall;
    std::optional<FiniteDuration> flinkPublishApi;
    std::optional<FiniteDuration> flinkWriteEngine;

    bool operator==(const Timeouts&) const = default;
    std::string toString() const;

    // Reads "timeouts.durable-write-volume-overall", "timeouts.flink.publish-api", "timeouts.flink.write-engine".
    static Timeouts fromConfig(const base::config::Config& config, const base::log::Logger& logger);
    // Absent (logged at debug) when the key is missing, absent (logged at info) when the text is not a
    // duration; an infinite duration fails with std::invalid_argument.
    static std::optional<FiniteDuration> getSomeTimeout(const base::config::Config& config, const std::string& key,
                                                        const base::log::Logger& logger);
};

// The billing tag added to every request; its text form is the tag itself.
struct BillingTag {
    std::string tag;
    bool operator==(const BillingTag&) const = default;
    const std::string& toString() const { return tag; }
    // The text of "billing-tag" of the request-signer section, when present.
    static std::optional<BillingTag> fromConfig(const base::config::Config& requestSignerSection);
};

// The user settings of a request.
struct Settings {
    std::optional<RequestSignerSettings> requestSignerSettings;
    std::optional<std::string> billingTag;
    std::optional<ProxySettings> proxySettings;
    Timeouts timeouts;
    bool forceRawData = false;

    bool operator==(const Settings&) const = default;
    std::size_t hash() const;
    // Secrets are masked.
    std::string toString() const;
};

struct SettingsHash {
    std::size_t operator()(const Settings& s) const { return s.hash(); }
};

}  // namespace ostrel::platform::data::client
