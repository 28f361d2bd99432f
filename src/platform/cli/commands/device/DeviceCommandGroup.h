#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/TwoWayCommand.h"

namespace ostrel::platform::cli::commands::device {

// "device": device accounts of the authentication service.
class DeviceCommandGroup final : public TableGroup {
public:
    DeviceCommandGroup();
};

// The verbose details of a device: "Details of the device:" and one labelled line per key.
class DeviceFormatting {
public:
    static constexpr int LABEL_WIDTH = 25;
    static std::string formatJson(const boost::json::object& device, const ConsoleFormatHelper& format);
};

// "device find --provider <ZRI> --external-id <id>": the first device of that external identity.
class Find final : public JsonCommand {
public:
    static constexpr const char* NOT_FOUND = "No device account found for given parameters";

    Find() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override {
        return "Finds device details by provided external ID and provider ZRI";
    }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The device's resource name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> providers_;
    std::vector<std::string> externalIds_;
};

// "device show <device ZRI>".
class Show final : public JsonCommand {
public:
    Show() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Shows device details"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The device's external identifier.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

// "device update <device ZRI> --enabled <true|false>" and "device delete <device ZRI>".
class DeviceChange final : public TwoWayCommand {
public:
    explicit DeviceChange(bool remove) : TwoWayCommand(remove, "Updates a device", "Deletes a device") {}
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    bool enabled_ = false;
};

}  // namespace ostrel::platform::cli::commands::device
