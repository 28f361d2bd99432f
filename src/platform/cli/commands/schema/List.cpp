/*
 * Lists schemas by combining two kinds of selection. The type and the layer restriction travel to
 * the service as query parameters, while the text filter and the row limit are handed to the
 * paging collector together with a function that fetches one page. The collected records become
 * rows, which the column definition turns into text lines or JSON objects.
 */
#include "platform/cli/commands/schema/List.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/artifact/OffsetPaging.h"
#include "platform/cli/commands/artifact/ResourceFilter.h"
#include "platform/cli/commands/schema/SchemaSerializer.h"

namespace ostrel::platform::cli::commands::schema {

using cli::artifact::api::ListSchemasQueryParams;
using cli::artifact::api::SchemasApi;
namespace model = cli::artifact::model;

void List::declareOptions(CommandOptions& options) {
    artifact::ResourceFilter::declareOptions(options, filter_, limit_, "schemas");
    options.option("--type", schemaType_)
        .description(
            "Specifies the type of schema to list. If not provided, all types are shown. Supported types: "
            "<proto|json>");
    // Bound as text, not as a flag, so the default of true is not set here but comes from
    // layerSchemaOf when the option is absent.
    options.option("--only-layer-schema", onlyLayerSchema_)
        .description(
            "Indicates if the response should only return a list of layer schemas. If the value is set to false, the "
            "response will also include non-layer schemas, the default value is true");
}

std::string List::getExtendedHelp() const {
    return artifact::ResourceFilter::listingHelp("schemas", "ZRI, name or summary", "qev schema list my-schema");
}

// No text is rejected: "TRUE" gives true, while "yes" or "1" gives false just as "false" does.
bool List::layerSchemaOf(const std::optional<std::string>& text) {
    if (!text || text->empty()) return true;
    return base::text::toLower(*text) == "true";
}

const Columns<model::Schema>& List::columns() const {
    // Built once, on the first call, and shared by all List objects; the lambdas capture nothing,
    // so no state of a single command can end up in it.
    static const Columns<model::Schema> columns =
        zriLines<model::Schema>(
            SCHEMAS, [](const model::Schema& schema) { return schema.zri.value_or(""); },
            [](const model::Schema& schema) -> boost::json::value { return SchemaSerializer::schemaObject(schema); })
            .footer(hintFooter("qev schema show <schema ZRI>", "to display more information about a schema"));
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<model::Schema>& rows) {
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
    ListSchemasQueryParams query;
    // Without --type the parameter is left out of the query, so no type restriction is sent.
    if (schemaType_) query.type(*schemaType_);
    // This limit is the size of one page; the user's --limit is a separate value, given to the
    // collector below.
    query.layerSchema(layerSchemaOf(onlyLayerSchema_)).limit(PAGE_SIZE);
    const artifact::ResourceFilter filter(filter_, "schema");
    const artifact::OffsetPaging<model::Schema, model::ListSchemasResponse> paging("Error while getting schemas list");
    rows.addAll(paging.collect(
        [&client, &query](std::int64_t offset) {
            // The one query object is reused for each page. Only the offset is overwritten, so the
            // type, layer and page size set above hold for every request.
            query.offset(offset);
            return SchemasApi::listSchemas.withQuery(client, query);
        },
        [&filter](const model::Schema& schema) { return filter.keeps(schema.zri, {&schema.name, &schema.summary}); },
        limit_));
}

}  // namespace ostrel::platform::cli::commands::schema
