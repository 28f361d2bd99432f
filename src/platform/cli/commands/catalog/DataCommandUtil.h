#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/share/model/ShareRecords.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"
#include "zri/ZRI.h"

namespace base::runtime {
class Clock;
}  // namespace base::runtime

namespace ostrel::platform::data::client::facade {
class AdminApi;
class QueryApi;
}  // namespace ostrel::platform::data::client::facade

namespace ostrel::platform::cli {
class ConsoleFormatHelper;
class ExecutionContext;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::catalog {

// Bounds of the write-back of a whole catalog configuration while the platform answers 409 (the configuration
// changed since it was read, or another modifying operation is in flight): at most `maxAttempts` writes, waits
// doubling from `firstWait`, and no more than `maxTotalWait` of waiting in all.
struct ConfigurationWriteLimits {
    int maxAttempts = 5;
    std::chrono::seconds firstWait{5};
    std::chrono::seconds maxTotalWait{120};
};

// The write-back gave up: the platform still answered 409 when the bounds were used up. The last 409 is nested.
class ConfigurationConflictException : public std::runtime_error {
public:
    ConfigurationConflictException(int attempts, std::int64_t waitedSeconds)
        : std::runtime_error("The catalog configuration is being changed concurrently: gave up after " +
                             std::to_string(attempts) + " attempts and " + std::to_string(waitedSeconds) +
                             " s of waiting"),
          attempts_(attempts) {}
    int attempts() const { return attempts_; }

private:
    int attempts_;
};

// Operations that the catalog, layer and data commands share.
class DataCommandUtil {
public:
    // True, or ResourceNotFoundException "Catalog <coloured ZRI> does not exist"; a failing question gives a
    // runtime failure "Failed to check the existence of the catalog <coloured ZRI>" with the failure as cause.
    static bool checkIfCatalogExists(data::client::facade::AdminApi& adminApi, const zri::ZRI& catalog,
                                     const ConsoleFormatHelper& format);

    // Never returns: a data-client 403 or a REST-client 401 at the root of `failure` gives "These credentials do not
    // authorize access to the resource <resource>", anything else `failureText`; `failure` is the cause.
    [[noreturn]] static void checkPermissions(const std::string& failureText, std::exception_ptr failure,
                                              const std::string& resource);
    [[noreturn]] static void checkPermissions(const std::string& failureText, std::exception_ptr failure,
                                              const zri::ZRI& resource) {
        checkPermissions(failureText, std::move(failure), resource.toString());
    }

    // The latest version when none (or a negative one) is requested, else the requested one; fails when the catalog
    // has no version or the requested one is above the latest.
    static std::int64_t getCatalogVersionToDownload(data::client::facade::QueryApi& queryApi, const zri::ZRI& catalog,
                                                    std::optional<std::int64_t> requested);

    // The type name of the layer whose id equals `layerId` exactly; "A layer <id> does not exist" otherwise.
    static data::client::model::LayerTypeName getLayerType(data::client::facade::QueryApi& queryApi,
                                                           const std::string& layerId);

    // One writable layer builder per read layer, in order: object-store layers without content type; owner and
    // creation time are not carried over. The CRC setting is carried over, so that writing the configuration back
    // keeps it (the configuration API takes it on every layer).
    static std::vector<data::client::model::WritableLayer::Builder> convertLayersToWritableLayers(
        const std::vector<data::client::model::Layer>& layers);

    // Grants the permissions to the user through the sharing API; its failure as the REST client reports it.
    static std::optional<share::model::AuthorizationResponse> grantUserAccess(
        ExecutionContext& context, const std::string& userId, const share::model::NewPermissions& permissions);

    // Writes a whole configuration back without losing a concurrent change: reads the current configuration with
    // `read`, builds the configuration to send with `build` from it, sends it with the read version as precondition
    // (the version field is the read version plus one) and waits. A 409 answer reads, builds and sends again after
    // a wait on `clock`, within `limits`; used up, ConfigurationConflictException with the last 409 nested. Failures
    // of `read` and `build` and every other failure of the write leave unchanged.
    static void updateConfigurationWithRetry(data::client::facade::AdminApi& adminApi, base::runtime::Clock& clock,
                                             const std::function<data::client::model::CatalogConfiguration()>& read,
                                             const std::function<data::client::model::WritableCatalogConfiguration(
                                                 const data::client::model::CatalogConfiguration&)>& build,
                                             const ConfigurationWriteLimits& limits = {});

    // True when a 409 answer of the data client or of a REST client is at the root of the failure.
    static bool isConflict(std::exception_ptr failure);

    // The lines after a listing of stored data: an empty line, "Total size: " and formatSize of the total when it is
    // at least one byte, then the hint.
    static std::vector<std::string> totalSizeFooter(std::int64_t total, std::string hint);
};

}  // namespace ostrel::platform::cli::commands::catalog
