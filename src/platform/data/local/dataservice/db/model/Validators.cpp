#include "platform/data/local/dataservice/db/model/Validators.h"

#include <stdexcept>

namespace ostrel::platform::data::local::dataservice::db::model {

void Validators::validateCatalogId(const std::string& id) {
    if (id.empty()) throw std::invalid_argument("requirement failed: Empty catalog ID is not allowed");
    if (id.size() < 3 || id.size() > 63) {
        throw std::invalid_argument(
            "requirement failed: Catalog ID must be at least 3 characters long and 63 characters maximum, catalog "
            "ID given: " +
            id);
    }
    for (char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) {
            throw std::invalid_argument(
                "requirement failed: Catalog id may only contain a-z, 0-9 and '-' characters, catalog id given: " + id);
        }
    }
}

}  // namespace ostrel::platform::data::local::dataservice::db::model
