#pragma once

#include <string>

namespace ostrel::platform::data::local::dataservice::db::model {

struct Validators {
    // 3 to 63 characters of "a" to "z", "0" to "9" and "-"; std::invalid_argument ("requirement failed: ...")
    // otherwise.
    static void validateCatalogId(const std::string& id);
};

}  // namespace ostrel::platform::data::local::dataservice::db::model
