#include "platform/cli/commands/app/domain/AddDeleteBase.h"

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "base/console/ProgressBar.h"
#include "base/fs/Utf8Path.h"
#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "base/runtime/Clock.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli::commands::app::domain {

using aaa::authentication::api::TrustedDomainManagementApi;

std::vector<std::string> DomainFileValidator::parseDomains(std::istream& in) {
    std::vector<std::string> domains;
    std::string line;
    while (std::getline(in, line)) {
        const std::string trimmed(base::text::trim(line));
        if (trimmed.empty()) continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = trimmed.find(',', start);
            fields.push_back(trimmed.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        while (!fields.empty() && fields.back().empty()) fields.pop_back();
        for (auto& field : fields) {
            domains.push_back(std::move(field));
            if (domains.size() > MAX_DOMAINS) {
                throw std::invalid_argument("The CSV file may contain a maximum of " + std::to_string(MAX_DOMAINS) +
                                            " trusted domains");
            }
        }
    }
    if (domains.empty()) throw std::invalid_argument("The CSV file must contain at least one trusted domain");
    return domains;
}

std::vector<std::string> DomainFileValidator::validateAndGetDomains(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open file " + base::fs::utf8FromPath(std::filesystem::absolute(file)));
    return parseDomains(in);
}

void AddDeleteBase::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, appZri_, "app ZRI");
    options.option("--domain", domain_).description("The trusted domain for the application");
    options.option("--domain-list", domainList_)
        .validateWith<PathToFileValidator>()
        .description("File containing domains. The domains are separated by a comma or new-line");
}

void AddDeleteBase::validate(const std::optional<std::string>& domain, const std::optional<std::string>& file) {
    if (domain.has_value() == file.has_value()) {
        throw std::invalid_argument("You must specify one, and only one, of the parameters --domain or --domain-list");
    }
}

std::vector<std::string> AddDeleteBase::removeDuplicates(const std::vector<std::string>& domains) {
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (const auto& domain : domains) {
        std::string trimmed(base::text::trim(domain));
        if (seen.insert(trimmed).second) kept.push_back(std::move(trimmed));
    }
    return kept;
}

std::vector<std::vector<std::string>> AddDeleteBase::partitionDomains(const std::vector<std::string>& domains) {
    std::vector<std::vector<std::string>> batches;
    for (std::size_t start = 0; start < domains.size(); start += MAX_TRUSTED_DOMAINS_PER_REQUEST) {
        const std::size_t end = std::min(domains.size(), start + MAX_TRUSTED_DOMAINS_PER_REQUEST);
        batches.emplace_back(domains.begin() + static_cast<std::ptrdiff_t>(start),
                             domains.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return batches;
}

namespace {

// The status of a batch given up on (its last answer), or none when the batch was accepted.
std::optional<int> sendWithRetry(ExecutionContext& context, const std::vector<std::string>& batch,
                                 const std::function<void(const std::vector<std::string>&)>& send) {
    for (int attempt = 0;; ++attempt) {
        try {
            send(batch);
            return std::nullopt;
        } catch (const apiclient::RetryableException&) {
            if (attempt >= AddDeleteBase::MAX_RETRIES) {
                const auto service = apiclient::findServiceException(std::current_exception());
                return service ? service->status() : 0;
            }
            context.clock().sleepFor(std::chrono::milliseconds(AddDeleteBase::RETRY_DELAY));
        }
    }
}

std::string report(const std::vector<std::vector<std::string>>& batches, std::size_t accepted, int status) {
    boost::json::array domains;
    for (std::size_t i = 0; i < accepted; ++i) {
        for (const auto& domain : batches[i]) domains.push_back(boost::json::object{{"trustedDomain", domain}});
    }
    domains.push_back(boost::json::object{{"trustedDomain", batches[accepted].front()}, {"status", status}});
    return base::json::writeCompactInOrder(boost::json::object{{"trustedDomains", std::move(domains)}});
}

}  // namespace

std::string AddDeleteBase::sendBatches(ExecutionContext& context, const std::vector<std::string>& domains,
                                       const std::function<void(const std::vector<std::string>&)>& send,
                                       const std::string& successMessage) const {
    const auto batches = partitionDomains(domains);
    std::shared_ptr<base::console::ProgressBar> progress;
    if (batches.size() > 1)
        progress = base::console::ProgressBar::newProgressBar(static_cast<std::int64_t>(batches.size()));
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const auto status = sendWithRetry(context, batches[i], send);
        if (progress) progress->step();
        if (status) {
            if (progress) progress->close();
            // A batch given up on is a failure of the run; the report says what was done.
            throw std::runtime_error(report(batches, i, *status));
        }
    }
    if (progress) progress->close();
    return successMessage;
}

std::string AddDeleteBase::addMany(ExecutionContext& context, const apiclient::RestClient& client,
                                   const std::vector<std::string>& domains) const {
    const std::string& app = appZri_.at(0);
    const auto& format = context.console().format();
    const auto count = TrustedDomainManagementApi::listTrustedDomains(client, app, std::nullopt, LIST_LIMIT);
    const std::int64_t total = count && count->total ? *count->total : 0;
    if (total + static_cast<std::int64_t>(domains.size()) > MAX_NUM_DOMAINS) {
        throw std::invalid_argument("The maximum of number of trusted domains (" + std::to_string(MAX_NUM_DOMAINS) +
                                    ") is exceeded given the " + std::to_string(total) + " trusted domains app " +
                                    format.formatZri(app) + " has and the additional " +
                                    std::to_string(domains.size()) + " trusted domains in the CSV file");
    }
    return sendBatches(
        context, domains,
        [&](const std::vector<std::string>& batch) {
            aaa::authentication::model::TrustedDomainsRequest request;
            request.domains = batch;
            TrustedDomainManagementApi::addManyTrustedDomains(client, app, request);
        },
        "Trusted domains added to " + format.formatZri(app));
}

std::string AddDeleteBase::deleteMany(ExecutionContext& context, const apiclient::RestClient& client,
                                      const std::vector<std::string>& domains) const {
    const std::string& app = appZri_.at(0);
    return sendBatches(
        context, domains,
        [&](const std::vector<std::string>& batch) {
            const auto partial =
                TrustedDomainManagementApi::deleteManyTrustedDomains(client, app, base::text::join(batch, ","));
            // An answer with a body reports domains that were not deleted.
            if (partial) throw std::runtime_error(base::json::writeRecord(*partial, true));
        },
        "Trusted domains deleted from app " + context.console().format().formatZri(app));
}

std::string AddDeleteBase::executeVerbose(ExecutionContext& context) {
    validate(domain_, domainList_);
    const auto client = AppCommandGroup::buildTrustedDomainManagementApi(context);
    const std::string& app = appZri_.at(0);
    if (domain_) {
        RequiredFieldValidator().validate("--domain", *domain_);
        const auto& format = context.console().format();
        if (remove_) {
            TrustedDomainManagementApi::deleteTrustedDomain(client, app, *domain_);
            return "Trusted domain " + format.formatZri(*domain_) + " deleted from app " + format.formatZri(app);
        }
        TrustedDomainManagementApi::addTrustedDomain(client, app, *domain_);
        return "Trusted domain " + format.formatZri(*domain_) + " added to app " + format.formatZri(app);
    }
    const auto domains =
        removeDuplicates(DomainFileValidator::validateAndGetDomains(base::fs::pathFromUtf8(*domainList_)));
    return remove_ ? deleteMany(context, client, domains) : addMany(context, client, domains);
}

}  // namespace ostrel::platform::cli::commands::app::domain
