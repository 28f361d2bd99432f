#include "platform/cli/commands/maps/MapsUtils.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/credentials/Credentials.h"

namespace ostrel::platform::cli::commands::maps {

namespace {

[[noreturn]] void invalidFormat(const std::optional<std::string>& text) {
    throw std::invalid_argument("Invalid project ZRI format: " + text.value_or("null"));
}

// The pieces between the slashes; empty pieces at the end are dropped.
std::vector<std::string> splitAtSlashes(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = text.find('/', start);
        pieces.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

std::string withoutAll(std::string text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

credentials::Credentials::CredentialsBuilder identityOf(const credentials::Credentials& current) {
    credentials::Credentials::CredentialsBuilder builder;
    builder.accessKey(current.accessKey)
        .secretKey(current.secretKey)
        .clientId(current.clientId)
        .endpointUrl(current.endpointUrl)
        .userId(current.userId);
    return builder;
}

}  // namespace

std::string MapsUtils::getMapProjectZri(const std::optional<std::string>& projectZri) {
    if (!projectZri) invalidFormat(projectZri);
    std::string_view prefix;
    for (const std::string_view candidate : {PRODUCTION_PREFIX, STAGING_PREFIX}) {
        if (projectZri->rfind(candidate, 0) == 0) prefix = candidate;
    }
    if (prefix.empty()) invalidFormat(projectZri);
    const std::vector<std::string> pieces = splitAtSlashes(*projectZri);
    if (pieces.size() < 2) invalidFormat(projectZri);
    const std::string organisation = withoutAll(pieces[0].substr(prefix.size()), ":project");
    std::string mapPrefix(prefix);
    mapPrefix.replace(mapPrefix.find("authorization"), std::string_view("authorization").size(), "map-project");
    return mapPrefix + organisation + ":" + pieces[1];
}

void MapsUtils::ignoreProjectScope(ExecutionContext& context) {
    context.setCredentials(identityOf(context.getCredentials()).build());
}

void MapsUtils::updateProjectScope(ExecutionContext& context, const std::string& scope) {
    context.setCredentials(identityOf(context.getCredentials()).scope(scope).build());
    context.switchScope(scope);
}

}  // namespace ostrel::platform::cli::commands::maps
