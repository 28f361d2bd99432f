#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli {

// Base of listing commands with CSV output: adds --csv. getData runs once; the rows are rendered by formatQuiet
// (quiet), formatCsv (csv) or formatVerbose (every other format).
template <typename Row>
class CsvCommand : public Command {
public:
    void init(CommandOptions& options) override {
        Command::init(options);
        options.flag("--csv", csv_).description("Displays the result of the command in CSV format");
    }
    void collectOutputFormatParameters(std::vector<OutputFormatParameter>& parameters) const override {
        Command::collectOutputFormatParameters(parameters);
        parameters.push_back({"--csv", OutputFormat::CSV, csv_});
    }
    std::string execute(ExecutionContext& context) override {
        context.setClientConfigurationMode(ClientConfigurationMode::FAST_WARM_UP);
        OutputFormat format = outputFormatIn(context);
        std::vector<Row> rows = getData(context);
        switch (format) {
            case OutputFormat::QUIET:
                return formatQuiet(rows);
            case OutputFormat::CSV:
                return formatCsv(rows);
            default:
                return formatVerbose(rows);
        }
    }
    std::string executeVerbose(ExecutionContext&) override {
        throw std::runtime_error("executeVerbose is not implemented");
    }

    virtual std::vector<Row> getData(ExecutionContext& context) = 0;
    virtual std::string formatCsv(const std::vector<Row>& rows) = 0;
    virtual std::string formatQuiet(const std::vector<Row>& rows) = 0;
    virtual std::string formatVerbose(const std::vector<Row>& rows) = 0;

protected:
    bool csv_ = false;
};

// A CSV command without --scope; its scope is the marker text "null".
template <typename Row>
class NullScopedCsvCommand : public CsvCommand<Row> {
public:
    std::optional<std::string> getScope() const override { return std::string("null"); }
};

}  // namespace ostrel::platform::cli
