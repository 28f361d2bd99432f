#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Columns.h"
#include "platform/cli/Command.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/util/ConsolePrinter.h"

namespace ostrel::platform::cli {

// A listing command: prepare does the checks and look-ups that decide the columns, listRows hands each row to the
// writer as it comes, and the rows are written in the run's format through the command's columns, styled by the run's
// format helper: the verbose form, quiet lines, and CSV and JSON when the command's features offer --csv and --json
// (every other format gives the verbose form).
//
//     class ListCatalogs : public CsvCommand<Catalog> {
//     public:
//         ListCatalogs() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true, .csv = true}) {}
//         std::string getDescription() const override { return "Lists the catalogs"; }
//         const Columns<Catalog>& columns() const override { return catalogColumns(); }
//         void listRows(ExecutionContext& context, RowWriter<Catalog>& rows) override { ... rows.add(catalog); }
//     };
template <typename Row>
class CsvCommand : public Command {
public:
    explicit CsvCommand(CommandFeatures features = {}) : Command(features) {}

    // Writes the rows to the run's output and gives "".
    std::string execute(ExecutionContext& context) final {
        const OutputFormat format = renderedFormat(outputFormatIn(context));
        prepare(context);
        RowWriter<Row> rows(context.output(), columns(), format, context.console().format());
        listRows(context, rows);
        rows.finish();
        return "";
    }

    // Runs before the columns are asked for: what decides them (a look-up of the kind of the listed thing).
    virtual void prepare(ExecutionContext&) {}
    // The one description of the result's columns.
    virtual const Columns<Row>& columns() const = 0;
    // Adds the rows of the listing, in order.
    virtual void listRows(ExecutionContext& context, RowWriter<Row>& rows) = 0;
};

// A listing that reads all its rows before it describes its columns, whose widths follow the rows (the longest key):
// readListing gives both.
template <typename Row>
class ReadFirstCsvCommand : public CsvCommand<Row> {
public:
    using CsvCommand<Row>::CsvCommand;

    struct Listing {
        std::vector<Row> rows;
        Columns<Row> columns;
    };
    virtual Listing readListing(ExecutionContext& context) = 0;

    void prepare(ExecutionContext& context) final { listing_.emplace(readListing(context)); }
    const Columns<Row>& columns() const final { return listing_->columns; }
    void listRows(ExecutionContext&, RowWriter<Row>& rows) final { rows.addAll(listing_->rows); }

private:
    std::optional<Listing> listing_;
};

}  // namespace ostrel::platform::cli
