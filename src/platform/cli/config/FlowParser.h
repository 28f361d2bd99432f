#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <boost/mp11/algorithm.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/json/JsonRecords.h"
#include "platform/cli/flow/model/FlowPatternRecords.h"

namespace ostrel::platform::cli::config {

// Reads the --config files of the flow commands: one JSON object with the keys of the flow service's record it
// becomes (unknown keys ignored, missing keys absent, an unknown enumeration text absent). Every failure is one
// fixed message naming the path as given; nothing of the file is checked or completed here.
class FlowParser {
public:
    // The file as a record of the flow service; "Configuration file <path> does not exist" when there is no file,
    // "Cannot parse <path> configuration file" on any other failure (a folder, a read error, no JSON, wrong kinds).
    template <class Record>
    static Record getFlowResourceFromConfig(const std::string& path) {
        const std::string text = readFile(path, "Configuration file " + path + " does not exist",
                                          "Cannot parse " + path + " configuration file");
        return decode<Record>(text, "Cannot parse " + path + " configuration file");
    }
    // The file as the flow content of a new pattern, in a creation body with nothing else set; the messages begin
    // "Pattern configuration file" and end "pattern configuration file".
    static flow::model::FlowPatternCreateBody getPatternSourcePackageFromConfig(const std::string& path);

    // The record of JSON text, or the failure `message`.
    template <class Record>
    static Record decode(const std::string& text, const std::string& message) {
        try {
            const boost::json::value json = base::json::parseJson(text);
            if (!json.is_object()) throw std::runtime_error(message);
            Record record = base::json::fromJson<Record>(json);
            clearMissing(record, json.get_object());
            return record;
        } catch (...) {
            throw std::runtime_error(message);
        }
    }

private:
    // A field whose key the file lacks stays absent, unless the record keeps its starting value (`jsonDefaults`).
    template <class Record>
    static void clearMissing(Record& record, const boost::json::object& json) {
        using Members =
            boost::describe::describe_members<Record, boost::describe::mod_public | boost::describe::mod_inherited>;
        boost::mp11::mp_for_each<Members>([&](auto member) {
            auto& field = record.*member.pointer;
            if constexpr (requires { field.reset(); }) {
                if (!json.contains(member.name) && !keepsStartingValue<Record>(member.name)) field.reset();
            }
        });
    }
    template <class Record>
    static bool keepsStartingValue(std::string_view name) {
        if constexpr (requires { Record::jsonDefaults; }) {
            for (const auto& kept : Record::jsonDefaults) {
                if (kept == name) return true;
            }
        }
        return false;
    }

    static std::string readFile(const std::string& path, const std::string& missing, const std::string& unreadable);
};

}  // namespace ostrel::platform::cli::config
