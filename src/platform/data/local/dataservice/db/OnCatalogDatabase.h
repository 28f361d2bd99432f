#pragma once

namespace ostrel::platform::data::local::dataservice::db {

class CatalogDatabase;

// The base of a catalog database's tables and operations: what they do runs on the database they belong to.
class OnCatalogDatabase {
public:
    explicit OnCatalogDatabase(CatalogDatabase& database) : database_(database) {}

protected:
    CatalogDatabase& database_;
};

}  // namespace ostrel::platform::data::local::dataservice::db
