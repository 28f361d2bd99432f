#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::app::domain {

// The domains of a domain-list file: lines trimmed and split at commas (empty fields at a line's end dropped).
// Fails with "The CSV file may contain a maximum of 3000 trusted domains" once more are read, and with "The CSV file
// must contain at least one trusted domain" for none.
class DomainFileValidator {
public:
    static constexpr std::size_t MAX_DOMAINS = 3000;
    static std::vector<std::string> validateAndGetDomains(const std::filesystem::path& file);
    static std::vector<std::string> parseDomains(std::istream& in);
};

// "app domain add|delete <app ZRI> --domain <uri> | --domain-list <file>": one domain from --domain, or the domains of
// a file sent in batches of 9 with a progress bar, each batch repeated after a retryable failure.
class AddDeleteBase final : public TextCommand {
public:
    static constexpr std::size_t MAX_TRUSTED_DOMAINS_PER_REQUEST = 9;
    static constexpr int MAX_RETRIES = 3;
    static constexpr int RETRY_DELAY = 550;  // milliseconds
    static constexpr std::int32_t LIST_LIMIT = 1;
    static constexpr std::int64_t MAX_NUM_DOMAINS = 3000;

    // `remove`: the delete command.
    explicit AddDeleteBase(bool remove) : TextCommand({.scope = ScopeFeature::NULL_SCOPE}), remove_(remove) {}
    std::string getDescription() const override {
        return remove_ ? "Deletes one, or many, trusted domains from an application"
                       : "Adds one, or many, trusted domains to an application";
    }

    // Exactly one of the two must be given.
    static void validate(const std::optional<std::string>& domain, const std::optional<std::string>& file);
    // Trimmed, each text kept at its first place.
    static std::vector<std::string> removeDuplicates(const std::vector<std::string>& domains);
    static std::vector<std::vector<std::string>> partitionDomains(const std::vector<std::string>& domains);

    // Checks the options, builds the client, then changes the one domain of --domain (checked not blank) or the
    // domains of the file, each text once.
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    // Adds the domains of the file; refuses a file that would take the app over the most trusted domains it may have.
    std::string addMany(ExecutionContext& context, const apiclient::RestClient& client,
                        const std::vector<std::string>& domains) const;
    // Deletes the domains of the file; a batch some of whose domains were not deleted fails with the service's report
    // of them.
    std::string deleteMany(ExecutionContext& context, const apiclient::RestClient& client,
                           const std::vector<std::string>& domains) const;

    // Sends the batches in order through `send`; after a batch given up on, fails with the report of the accepted
    // domains and the failed batch's first domain with the status of its last answer. Returns `successMessage`.
    std::string sendBatches(ExecutionContext& context, const std::vector<std::string>& domains,
                            const std::function<void(const std::vector<std::string>&)>& send,
                            const std::string& successMessage) const;

    const bool remove_;
    std::vector<std::string> appZri_;
    std::optional<std::string> domain_;
    std::optional<std::string> domainList_;
};

}  // namespace ostrel::platform::cli::commands::app::domain
