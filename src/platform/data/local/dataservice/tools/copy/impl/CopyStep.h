#pragma once

#include <concepts>
#include <optional>

#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "platform/data/local/dataservice/tools/copy/Command.h"

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::tools::copy {
class CopyCommand;
}

// What the steps of a copy have in common: the command they serve and the copy-state sections they keep in the
// custom properties of the local catalog file.
namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// Keys of the copy-state sections in the custom properties of a local catalog file. Each section is written only
// after the work it describes is stored (in the same transaction where the store allows).
struct CopyStateKeys {
    static constexpr const char* Prefix = "ostrel.platform.local-dataservice.copy.";
    static constexpr const char* State = "ostrel.platform.local-dataservice.copy.state";
    static constexpr const char* Configuration = "ostrel.platform.local-dataservice.copy.configuration";
    static constexpr const char* Versioned = "ostrel.platform.local-dataservice.copy.versioned";
    static constexpr const char* Volatile = "ostrel.platform.local-dataservice.copy.volatile";
    static constexpr const char* Stream = "ostrel.platform.local-dataservice.copy.stream";
    static constexpr const char* Index = "ostrel.platform.local-dataservice.copy.index";
    static constexpr const char* Objectstore = "ostrel.platform.local-dataservice.copy.objectstore";
};

// A section record stored through the JSON record mapper under its `sectionKey`.
template <class Section>
concept CopySection = requires {
    { Section::sectionKey } -> std::convertible_to<const char*>;
};

// The stored section, nothing when absent; a stored text that is no such record fails with the reader's failure.
template <CopySection Section>
std::optional<Section> readSection(db::CatalogDatabase& database) {
    return db::customproperties::CustomPropertiesApi(database).getObject<Section>(Section::sectionKey);
}

// Stores the section, replacing the one stored.
template <CopySection Section>
void writeSection(db::CatalogDatabase& database, const Section& section) {
    db::customproperties::CustomPropertiesApi(database).putRecord(Section::sectionKey, section);
}

// A step of one copy command, which gives it the source, the local file and the settings.
class CopyStep : public Command {
public:
    explicit CopyStep(CopyCommand& command) : command_(command) {}

protected:
    CopyCommand& command_;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
