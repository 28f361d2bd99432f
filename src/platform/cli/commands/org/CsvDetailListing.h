#pragma once

#include <stdexcept>
#include <string>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/CsvCommand.h"

namespace ostrel::platform::cli::commands::org {

// An organization listing (--csv) whose CSV shows more columns than its table, and whose flag (`--manager`,
// `--admin`) adds a column of details looked up for each row to the CSV; the flag is refused without --csv.
template <class Row>
class CsvDetailListing : public CsvCommand<Row> {
public:
    // `flag` adds the details of `what` ("application managers").
    CsvDetailListing(const char* flag, const char* what)
        : CsvCommand<Row>({.scope = ScopeFeature::NULL_SCOPE, .csv = true}), flag_(flag), what_(what) {}

    void prepare(ExecutionContext& context) final {
        csv_ = this->renderedFormat(this->outputFormatIn(context)) == OutputFormat::CSV;
        if (details_ && !csv_)
            throw std::runtime_error(std::string("You must specify --csv parameter to use ") + flag_);
    }

protected:
    void declareOptions(CommandOptions& options) final {
        options.flag(flag_, details_)
            .description(std::string("Add information about ") + what_ +
                         " to the output. Valid only if --csv is also specified");
    }
    // Whether the rows carry the details: the flag given with --csv.
    bool withDetails() const { return details_ && csv_; }
    // The columns of the run's form: the table's, the CSV's, or the CSV's with the details.
    const Columns<Row>& columnsOf(const Columns<Row>& table, const Columns<Row>& csv,
                                  const Columns<Row>& csvWithDetails) const {
        if (!csv_) return table;
        return details_ ? csvWithDetails : csv;
    }

private:
    const char* flag_;
    const char* what_;
    bool details_ = false;
    bool csv_ = false;
};

}  // namespace ostrel::platform::cli::commands::org
