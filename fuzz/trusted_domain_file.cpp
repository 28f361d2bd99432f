// The reader of trusted-domain files: any text gives the domains or one of its two refusals (std::invalid_argument);
// what it gives is at most 3000 fields, none holding a comma or a line end, and cleaning them keeps each text once.
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/cli/commands/app/domain/AddDeleteBase.h"

using ostrel::platform::cli::commands::app::domain::AddDeleteBase;
using ostrel::platform::cli::commands::app::domain::DomainFileValidator;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in{std::string(qev::fuzz::asText(data, size))};
    std::vector<std::string> domains;
    try {
        domains = DomainFileValidator::parseDomains(in);
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    if (domains.empty() || domains.size() > DomainFileValidator::MAX_DOMAINS) qev::fuzz::fail(__FILE__, __LINE__, "count");
    for (const auto& domain : domains) {
        if (domain.find_first_of(",\n") != std::string::npos) qev::fuzz::fail(__FILE__, __LINE__, "separator kept");
    }
    const auto cleaned = AddDeleteBase::removeDuplicates(domains);
    if (std::set<std::string>(cleaned.begin(), cleaned.end()).size() != cleaned.size()) {
        qev::fuzz::fail(__FILE__, __LINE__, "a repeat survived cleaning");
    }
    std::size_t sent = 0;
    for (const auto& batch : AddDeleteBase::partitionDomains(cleaned)) {
        if (batch.empty() || batch.size() > AddDeleteBase::MAX_TRUSTED_DOMAINS_PER_REQUEST) {
            qev::fuzz::fail(__FILE__, __LINE__, "batch size");
        }
        sent += batch.size();
    }
    if (sent != cleaned.size()) qev::fuzz::fail(__FILE__, __LINE__, "batches lost domains");
    return 0;
}
