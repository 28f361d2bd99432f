#pragma once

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

// The base of "app domain add" and "app domain delete": one domain from --domain, or the domains of a file sent in
// batches of 9 with a progress bar, each batch repeated after a retryable failure.
class AddDeleteBase : public TextCommand {
public:
    static constexpr std::size_t MAX_TRUSTED_DOMAINS_PER_REQUEST = 9;
    static constexpr int MAX_RETRIES = 3;
    static constexpr int RETRY_DELAY = 550;  // milliseconds

    AddDeleteBase() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}

    // Exactly one of the two must be given.
    static void validate(const std::optional<std::string>& domain, const std::optional<std::string>& file);
    // Trimmed, each text kept at its first place.
    static std::vector<std::string> removeDuplicates(const std::vector<std::string>& domains);
    static std::vector<std::vector<std::string>> partitionDomains(const std::vector<std::string>& domains);

    // Checks the options, builds the client, then changes the one domain of --domain (checked not blank) or the
    // domains of the file, each text once.
    std::string executeVerbose(ExecutionContext& context) final;

protected:
    void declareOptions(CommandOptions& options) override;

    // Changes one domain of the app: the line that reports it.
    virtual std::string changeOne(const apiclient::RestClient& client, const std::string& app,
                                  const std::string& domain, const ConsoleFormatHelper& format) const = 0;
    // Changes the domains of the file (sendBatches): the line that reports them.
    virtual std::string changeMany(ExecutionContext& context, const apiclient::RestClient& client,
                                   const std::vector<std::string>& domains) const = 0;

    // Sends the batches in order through `send`; after a batch given up on, fails with the report of the accepted
    // domains and the failed batch's first domain with the status of its last answer. Returns `successMessage`.
    std::string sendBatches(ExecutionContext& context, const std::vector<std::string>& domains,
                            const std::function<void(const std::vector<std::string>&)>& send,
                            const std::string& successMessage) const;

    std::vector<std::string> appZri_;
    std::optional<std::string> domain_;
    std::optional<std::string> domainList_;
};

}  // namespace ostrel::platform::cli::commands::app::domain
