#pragma once

#include "base/text/EnumText.h"

namespace ostrel::platform::data::local::common::db::engine {

// Database engine names; only SQLite has a profile that the system uses.
enum class Engine { H2, SQLite, PostgreSQL, Derby, Oracle, MySQL, SQLServer, HSQLDB, DB2 };
BOOST_DESCRIBE_ENUM(Engine, H2, SQLite, PostgreSQL, Derby, Oracle, MySQL, SQLServer, HSQLDB, DB2)

// The text form: "h2", "sqlite", "postgresql", ...
constexpr auto enumWireTexts(Engine) {
    using E = Engine;
    return base::text::wireTexts<E>({{E::H2, "h2"},
                                     {E::SQLite, "sqlite"},
                                     {E::PostgreSQL, "postgresql"},
                                     {E::Derby, "derby"},
                                     {E::Oracle, "oracle"},
                                     {E::MySQL, "mysql"},
                                     {E::SQLServer, "sqlserver"},
                                     {E::HSQLDB, "hsqldb"},
                                     {E::DB2, "db2"}});
}

}  // namespace ostrel::platform::data::local::common::db::engine
