#include "platform/cli/credentials/Environment.h"

namespace ostrel::platform::cli::credentials {

namespace {

struct Entry {
    Environment environment;
    std::string name;
    std::string partition;
};

const std::array<Entry, 4>& entries() {
    static const std::array<Entry, 4> table = {{
        {Environment::PRODUCTION, "production", "ostrel"},
        {Environment::STAGING, "staging", "ostrel-dev"},
        {Environment::PRODUCTION_CN, "production-cn", "ostrel-cn"},
        {Environment::STAGING_CN, "staging-cn", "ostrel-cn-dev"},
    }};
    return table;
}

const Entry& entryOf(Environment environment) {
    return entries()[static_cast<std::size_t>(environment)];
}

}  // namespace

const std::array<Environment, 4>& environmentValues() {
    static const std::array<Environment, 4> values = {Environment::PRODUCTION, Environment::STAGING,
                                                      Environment::PRODUCTION_CN, Environment::STAGING_CN};
    return values;
}

const std::string& getName(Environment environment) {
    return entryOf(environment).name;
}

const std::string& getPartition(Environment environment) {
    return entryOf(environment).partition;
}

std::optional<Environment> environmentFromName(std::string_view name) {
    for (const auto& entry : entries()) {
        if (entry.name == name) return entry.environment;
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, Environment environment) {
    return out << getName(environment);
}

}  // namespace ostrel::platform::cli::credentials
