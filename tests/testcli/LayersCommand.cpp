/*
 * Implements a command that lists a catalog's layers. listRows fetches the JSON answer, turns a
 * 404 into a failure that names the catalog, and otherwise reads the body into LayerList and hands
 * its items to the row writer. The columns are described once, through pointers to the members of
 * Layer.
 */
#include "LayersCommand.h"

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ConfigApi.h"
#include "base/http/HttpClient.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/Columns.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace qev::testcli {

// A layer as the config API lists it.
struct Layer {
    std::string id;
    std::string name;
    // Optional, so a layer without a content type differs from one whose content type is empty.
    std::optional<std::string> contentType;
};
BOOST_DESCRIBE_STRUCT(Layer, (), (id, name, contentType))

struct LayerList {
    // The answer is an object that wraps the array, as in {"items": [{"id": "a", "name": "b"}]}.
    std::vector<Layer> items;
};
BOOST_DESCRIBE_STRUCT(LayerList, (), (items))

namespace {

using namespace ostrel::platform::cli;

const Columns<Layer>& layerColumns() {
    // Static because callers get a reference: the table is built on the first call and lives on.
    static const Columns<Layer> columns = Columns<Layer>("layers")
                                              .column("ID", "id", &Layer::id)
                                              .quietId()
                                              .column("NAME", "name", &Layer::name)
                                              .maxWidth(20)
                                              .column("CONTENT TYPE", "contentType", &Layer::contentType);
    return columns;
}

class Layers : public CsvCommand<Layer> {
public:
    Layers() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true, .csv = true}) {}

    std::string getDescription() const override { return "Lists the layers of a catalog"; }
    void declareOptions(CommandOptions& options) override {
        options.option("--catalog", catalog_)
            .description("The catalog whose layers are listed")
            .required()
            .validateWith<RequiredFieldValidator>();
    }
    const Columns<Layer>& columns() const override { return layerColumns(); }
    void listRows(ExecutionContext& context, RowWriter<Layer>& rows) override {
        // Encoding keeps the id within one path segment: a/b gives /catalogs/a%2Fb/layers.
        // Accepting 404 brings that answer back here, where the catalog's name is known.
        auto response =
            getFromConfigApi(context, "/catalogs/" + base::http::encodePathSegment(catalog_) + "/layers", {404});
        if (response.status == 404) {
            // Does not return, so the body of a 404 is not parsed as a list.
            raiseNotFound(context, response, "Catalog " + EchoedInput::of(catalog_) + " not found");
        }
        rows.addAll(base::json::readRecord<LayerList>(bodyOf(response)).items);
    }

private:
    std::string catalog_;
};

}  // namespace

std::unique_ptr<BaseCommand> makeLayersCommand() {
    return std::make_unique<Layers>();
}

}  // namespace qev::testcli
