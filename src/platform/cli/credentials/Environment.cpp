#include "platform/cli/credentials/Environment.h"

namespace ostrel::platform::cli::credentials {

const std::array<Environment, 4>& environmentValues() {
    static const std::array<Environment, 4> values = base::text::enumValues<Environment>();
    return values;
}

std::string getName(Environment environment) {
    return std::string(base::text::enumText(environment));
}

const std::string& getPartition(Environment environment) {
    static const std::array<std::string, 4> partitions = {"ostrel", "ostrel-dev", "ostrel-cn", "ostrel-cn-dev"};
    return partitions.at(static_cast<std::size_t>(environment));
}

std::optional<Environment> environmentFromName(std::string_view name) {
    return base::text::findEnum<Environment>(name);
}

std::ostream& operator<<(std::ostream& out, Environment environment) {
    return out << getName(environment);
}

}  // namespace ostrel::platform::cli::credentials
