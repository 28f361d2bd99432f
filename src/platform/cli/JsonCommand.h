#pragma once

#include <boost/json.hpp>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "base/json/JsonRecords.h"
#include "base/text/TypeName.h"
#include "platform/cli/Command.h"

namespace ostrel::platform::cli {

class ConsoleFormatHelper;

// A command whose result is a JSON object (adds --json): printed as indented JSON (json), the text of
// formatJsonAsQuiet (quiet) or the text of formatJson (every other format), which styles its text with the run's
// format helper (ConsolePrinter::format) it is given.
class JsonCommand : public Command {
public:
    explicit JsonCommand(CommandFeatures features = {}) : Command(features.withJson()) {}

    // Picks the format, calls executeJson and renders its object by the format.
    std::string execute(ExecutionContext& context) final;

    virtual boost::json::object executeJson(ExecutionContext& context) = 0;
    virtual std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) = 0;
    virtual std::string formatJsonAsQuiet(const boost::json::object& result);

    // The record written with the mapper and parsed back as a JSON object. The mapper is a callable giving the JSON
    // text of the record, or an object with writeValueAsString(record). A record type names itself with a static
    // TYPE_NAME for the failure "Failed to serialize JSON object " + name.
    template <typename Mapper, typename Record>
    static boost::json::object toJSON(const Mapper& mapper, const Record* record) {
        if (!record) throw std::invalid_argument("The record to serialize is missing");
        std::string text;
        try {
            if constexpr (requires { mapper.writeValueAsString(*record); }) {
                text = mapper.writeValueAsString(*record);
            } else {
                text = mapper(*record);
            }
        } catch (...) {
            std::throw_with_nested(std::runtime_error("Failed to serialize JSON object " + recordTypeName<Record>()));
        }
        return parseObject(text, recordTypeName<Record>());
    }
    template <typename Mapper, typename Record>
    static boost::json::object toJSON(const Mapper& mapper, const Record& record) {
        return toJSON(mapper, &record);
    }
    // The record written by the shared record mapper.
    template <typename Record>
    static boost::json::object toJSON(const Record& record) {
        return toJSON([](const Record& r) { return base::json::writeRecord(r, false); }, &record);
    }

private:
    template <typename Record>
    static std::string recordTypeName() {
        if constexpr (requires { Record::TYPE_NAME; }) {
            return std::string(Record::TYPE_NAME);
        } else {
            return base::text::demangle(typeid(Record));
        }
    }
    static boost::json::object parseObject(const std::string& text, const std::string& typeName);
};

}  // namespace ostrel::platform::cli
