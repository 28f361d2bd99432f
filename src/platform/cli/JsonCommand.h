#pragma once

#include <boost/json.hpp>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "base/json/JsonRecords.h"
#include "base/text/TypeName.h"
#include "platform/cli/Command.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli {

// The one base of the JSON result kind (adds --json): how a result is written as JSON, and the helpers that turn
// records into JSON objects.
class JsonCommandBase : public Command {
public:
    explicit JsonCommandBase(CommandFeatures features = {}) : Command(features.withJson()) {}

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

protected:
    // The object as indented JSON.
    static std::string writeJson(const boost::json::object& result);
    // The run's format helper (ConsolePrinter::format) for the text forms.
    static ConsoleFormatHelper textFormatOf(ExecutionContext& context);
};

// A command whose result is one record it builds (adds --json): executeRecord gives it; it is printed as the indented
// JSON of toJson (json), the text of formatRecordAsQuiet (quiet) or the text of formatRecord (every other format),
// which writes the record's fields with the run's format helper it is given.
template <typename Record>
class JsonRecordCommand : public JsonCommandBase {
public:
    using JsonCommandBase::JsonCommandBase;

    // Picks the format, calls executeRecord and renders its record by the format.
    std::string execute(ExecutionContext& context) final {
        const OutputFormat format = outputFormatIn(context);
        const Record record = executeRecord(context);
        switch (format) {
            case OutputFormat::JSON:
                return writeJson(toJson(record));
            case OutputFormat::QUIET:
                return formatRecordAsQuiet(record);
            default:
                return formatRecord(record, textFormatOf(context));
        }
    }

    virtual Record executeRecord(ExecutionContext& context) = 0;
    // The record as its serializer writes it.
    virtual boost::json::object toJson(const Record& record) const = 0;
    virtual std::string formatRecord(const Record& record, const ConsoleFormatHelper& format) = 0;
    virtual std::string formatRecordAsQuiet(const Record&) { return ""; }
};

// A command whose result is a JSON object it assembles itself: executeJson gives it, formatJson and
// formatJsonAsQuiet write its text forms.
class JsonCommand : public JsonRecordCommand<boost::json::object> {
public:
    using JsonRecordCommand::JsonRecordCommand;

    virtual boost::json::object executeJson(ExecutionContext& context) = 0;
    virtual std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) = 0;
    virtual std::string formatJsonAsQuiet(const boost::json::object& result);

private:
    boost::json::object executeRecord(ExecutionContext& context) final { return executeJson(context); }
    boost::json::object toJson(const boost::json::object& result) const final { return result; }
    std::string formatRecord(const boost::json::object& result, const ConsoleFormatHelper& format) final {
        return formatJson(result, format);
    }
    std::string formatRecordAsQuiet(const boost::json::object& result) final { return formatJsonAsQuiet(result); }
};

}  // namespace ostrel::platform::cli
