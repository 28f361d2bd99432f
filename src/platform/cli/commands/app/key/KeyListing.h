#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/commands/KindCommand.h"
#include "platform/cli/commands/MainParameters.h"

namespace ostrel::platform::cli::commands::app::key {

// Helpers of the key listings and key answers.
class KeyListing {
public:
    static constexpr int PAD = 5;

    // The instant in the local time zone: "yyyy-MM-dd HH:mm" (withSeconds false) or "yyyy-MM-dd'T'HH:mm:ss".
    static std::string localTime(std::int64_t millis, bool withSeconds);
    // The text, number or boolean of a member that a text output prints; fails when the answer lacks it.
    static std::string required(const boost::json::object& object, std::string_view key);
    // A field that a text output prints; fails as `required` does when the answer lacks it.
    template <class T>
    static const T& requiredField(const std::optional<T>& field, std::string_view key) {
        if (!field) throw std::runtime_error("The service's answer holds no " + std::string(key));
        return *field;
    }
};

enum class KeyChangeKind { ACCESS_DELETE, ACCESS_DISABLE, ACCESS_ENABLE, API_DELETE, API_DISABLE, API_ENABLE };
std::string_view descriptionOf(KeyChangeKind kind);

// "app key access|api delete|disable|enable <app ZRI> <key ZRI>": checks both names, sends one request and reports
// "<Access key|API key> <key> has been <verb>".
class KeyChange final : public KindTextCommand<KeyChangeKind> {
public:
    using KindTextCommand::KindTextCommand;
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

// "app key access|api list <app ZRI> [--enabled true|false]": the first page of the app's keys of one kind (`keys`:
// "access keys", "API keys"), read before the columns, whose widths follow them.
template <class Key>
class KeyList : public ReadFirstCsvCommand<Key> {
public:
    explicit KeyList(const char* keys)
        : ReadFirstCsvCommand<Key>({.scope = ScopeFeature::NULL_SCOPE, .json = true}), keys_(keys) {}
    std::string getDescription() const override { return std::string("Lists ") + keys_ + " for an application"; }

protected:
    void declareOptions(CommandOptions& options) override {
        declareRequiredParameter(options, params_, "app ZRI");
        options.option("--enabled", enabled_)
            .placeholder("true|false")
            .description(std::string("Boolean option. If set to true - filters by enabled ") + keys_ +
                         ". If not specified all keys are returned");
    }

    std::vector<std::string> params_;
    std::optional<bool> enabled_;

private:
    const char* keys_;
};

}  // namespace ostrel::platform::cli::commands::app::key
