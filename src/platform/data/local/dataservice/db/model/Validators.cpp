#include "platform/data/local/dataservice/db/model/Validators.h"

#include "platform/data/client/model/ApiValidator.h"

namespace ostrel::platform::data::local::dataservice::db::model {

void Validators::validateCatalogId(const std::string& id) {
    // The data client's rule; the local service words the character message in its own way.
    client::model::ApiValidator::validateCatalogId(
        id, "Catalog id may only contain a-z, 0-9 and '-' characters, catalog id given: ");
}

}  // namespace ostrel::platform::data::local::dataservice::db::model
