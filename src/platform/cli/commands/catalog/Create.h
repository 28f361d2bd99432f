/*
 * Declares the command object that makes a catalog and reports it in three forms. Option parsing
 * fills the private fields through declareOptions, and executeRecord then yields a
 * CreatedResource. The JSON, readable and quiet renderers each take that same record, so none of
 * them needs to repeat the creation. The public helpers split the work into building a
 * configuration, creating the catalog from it, judging a failure and sharing the result.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/catalog/CreatedResource.h"
#include "platform/cli/util/CommandExecutionResult.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/util/PollAsyncUtil.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog {

// "catalog create <catalog ID> <catalog name>": creates a catalog from the options laid over an optional definition
// file, retries on the platform's credentials refusal when asked, shares it with the user and prints its ZRI.
class Create : public JsonRecordCommand<CreatedResource> {
public:
    // Zero-based positions of the two positional arguments, in the order of the usage line above.
    // They must change together with that order.
    static constexpr int CATALOG_ID = 0;
    static constexpr int CATALOG_NAME = 1;
    // MORE_REGIONS_THAN_ALLOWED spells this limit out as a literal 2, so a new value here needs a
    // matching edit of that text.
    static constexpr std::size_t MAX_REPLICATION_REGIONS = 2;
    static constexpr int FIRST_RETRY_INTERVAL_SECONDS = 5;

    static constexpr const char* CATALOG_CREATION_MAY_TAKE_TIME_WARNING =
        "Please wait while the catalog is created. This may take several minutes";
    static constexpr const char* REPLICATION_COST_WARNING =
        "Adding another hosting region can increase costs significantly";
    static constexpr const char* MISSING_SUMMARY_ERROR =
        "Catalog summary property has to be provided either through command option --summary or configuration file "
        "--config";
    static constexpr const char* MISSING_DESCRIPTION_ERROR =
        "Catalog description has to be provided either through command option --description or configuration file "
        "--config";
    static constexpr const char* MORE_REGIONS_THAN_ALLOWED =
        "No more than 2 values (regions) can be passed for replication parameter";
    static constexpr const char* DUPLICATE_VALUES_REPLICATION =
        "Invalid values for replication regions - same value passed for primary and secondary regions. If specified, "
        "the secondary region should be different from the primary one";
    static constexpr const char* SHARING_WITH_USER_NOT_SUPPORTED_WITH_SCOPE_WARNING =
        "Sharing with user is not supported when a scope is provided. Proceeding with --skip-sharing-with-user=true";
    // Unlike the constexpr literals above, this std::string is only declared here and needs
    // exactly one definition in a source file.
    static const std::string SHARE_FAILURE_WARNING;

    // The mode is fixed at construction and defaults to non-local. With explicit, a bare bool
    // cannot turn into a command by accident.
    explicit Create(bool local = false) : JsonRecordCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Creates a new catalog"; }
    std::string getExtendedHelp() const override;
    ClientConfigurationMode getClientConfigurationMode() const override;

    CreatedResource executeRecord(ExecutionContext& context) override;
    // The callee differs from this method in case only: toJSON is a separate function, so the call
    // does not recurse.
    boost::json::object toJson(const CreatedResource& created) const override { return toJSON(created); }
    // "Catalog <zri> has been created".
    std::string formatRecord(const CreatedResource& created, const ConsoleFormatHelper& format) override;
    // The resource name.
    std::string formatRecordAsQuiet(const CreatedResource& created) override { return created.zri; }

    data::client::model::WritableCatalogConfiguration buildCatalogConfiguration(const std::string& catalogId,
                                                                                const std::string& catalogName);
    std::optional<data::client::model::AutomaticVersionDeletion> getAutomaticVersionDeletion() const;
    // Being static, it cannot see replicationRegions_; the caller has to pass the regions in. The
    // optional result leaves room for having no replication at all.
    static std::optional<data::client::model::Replication> getReplicationConfig(
        const std::vector<std::string>& regions);
    static void validateReplicationConfig(const data::client::model::Replication& replication);
    zri::ZRI createCatalog(ExecutionContext& context, const std::string& catalogId,
                           const data::client::model::WritableCatalogConfiguration& configuration);
    CommandExecutionResult<zri::ZRI> getResult(ExecutionContext& context,
                                               const data::client::model::WritableCatalogConfiguration& configuration);
    ResultStatus getResultStatus(std::exception_ptr rootCause) const;
    // Leaves by exception only, so a caller needs no return after it. A body that ran to its end
    // would be undefined behaviour.
    [[noreturn]] static void parseException(const CommandExecutionResult<zri::ZRI>& result,
                                            const std::string& failureText);
    void sharePermissionsWithUser(const zri::ZRI& catalog, ExecutionContext& context);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool local_;
    std::vector<std::string> catalogIds_;
    // Being unset is not yet an error for the summary or the description: the messages above
    // accept a value from the --config file instead.
    std::optional<std::string> summary_;
    std::optional<std::string> description_;
    std::vector<std::string> replicationRegions_;
    // Empty when not given; an option given without values counts as not given.
    std::set<std::string> tags_;
    // The optional tells an absent option from one present with an empty set, a difference that
    // tags_ alone cannot express.
    std::optional<std::set<std::string>> givenTags_;
    // Has three states: unset, true and false. A plain bool would lose the difference between an
    // explicit false and an option that was not given.
    std::optional<bool> enableNotifications_;
    bool skipSharingPermissions_ = false;
    std::optional<std::string> configPath_;
    std::optional<std::int64_t> autoVersionDeletion_;
    std::optional<std::int64_t> ttl_;
    // Starts at zero, so no retry is asked for unless an option raises it.
    std::int32_t retriesNumber_ = 0;
};

}  // namespace ostrel::platform::cli::commands::catalog
