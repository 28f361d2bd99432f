#include "platform/cli/commands/schema/permission/List.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/LimitOption.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/artifact/ResourceFilter.h"
#include "platform/cli/commands/catalog/permission/PermissionCommandGroup.h"
#include "platform/cli/commands/project/ResourceCommandUtil.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/PermissionEntityTypeValidator.h"

namespace ostrel::platform::cli::commands::schema::permission {

using catalog::permission::GrantRow;

void List::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, schemaZri_, "schema ZRI");
    options.option("--type", entityType_)
        .description("Specifies the type of entity to list")
        .validateWith<PermissionEntityTypeValidator>();
    declareLimit(options, limit_, "entities returned in the result", 100).validateWith<NonNegativeNumberValidator>();
}

const Columns<GrantRow>& List::columns() const {
    static const catalog::permission::List catalogGrants;
    return catalogGrants.columns();
}

std::string List::prepareSchemaZri(const std::string& schema) {
    std::string all = schema;
    if (artifact::ResourceFilter::isFullName(schema, "schema")) all = schema.substr(0, schema.rfind(':'));
    return all + ":*";
}

void List::listRows(ExecutionContext& context, RowWriter<GrantRow>& rows) {
    project::ResourceCommandUtil::validateResourceZri(schemaZri_, "schema");
    const auto client = catalog::permission::PermissionCommandGroup::buildGrantsApi(context);
    const auto grants =
        catalog::permission::List::getCrossRealmGrants(client, prepareSchemaZri(schemaZri_), entityType_, limit_);
    rows.addAll(catalog::permission::List::rowsOf(grants));
}

}  // namespace ostrel::platform::cli::commands::schema::permission
