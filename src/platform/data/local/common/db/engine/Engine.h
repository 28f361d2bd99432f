#pragma once

#include <string>

namespace ostrel::platform::data::local::common::db::engine {

// Database engine names; only SQLite has a profile that the system uses.
enum class Engine { H2, SQLite, PostgreSQL, Derby, Oracle, MySQL, SQLServer, HSQLDB, DB2 };

// The text form: "h2", "sqlite", "postgresql", ...
std::string toString(Engine engine);

}  // namespace ostrel::platform::data::local::common::db::engine
