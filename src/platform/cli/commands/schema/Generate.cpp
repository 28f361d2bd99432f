/*
 * Generates a schema project with Maven and then adapts it to the options given. executeVerbose
 * fixes the output folder, runs the generator, and only after a successful run edits schema.yml
 * and copies the user's documentation and schema source into the project. The paths all derive
 * from the output folder, the artifact ID and the schema type, so outputPath_ must hold a value
 * before projectFolder or typeFolder is called.
 */
#include "platform/cli/commands/schema/Generate.h"

#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/schema/MvnwRun.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/mvnw/MVNWGenerate.h"
#include "platform/cli/util/mvnw/SchemaDoc.h"
#include "platform/cli/validators/PathIsExistsValidator.h"
#include "platform/cli/validators/PathToDirectoryValidator.h"
#include "platform/cli/validators/PathToFileOrUrlValidator.h"
#include "platform/cli/validators/UrlValidator.h"

namespace ostrel::platform::cli::commands::schema {

namespace fs = std::filesystem;

namespace {

// An option given as blanks only counts as not given.
bool isBlank(const std::optional<std::string>& value) {
    return !value || base::text::trim(*value).empty();
}

// The two ids name folders of the project: only plain ids are taken.
class IdValidator final : public IParameterValidator {
public:
    void validate(const std::string&, const std::string& value) const override {
        if (!Generate::isSafeId(value)) {
            throw ParameterException("Invalid ID '" + value +
                                     "': use dot-separated parts of letters, digits, '_' and '-'");
        }
    }
};

// "proto" or "json", in any letter case (the folders use the lower-case form).
class SchemaTypeValidator final : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override {
        // Only the check ignores letter case; the value is stored as typed, so each use of
        // schemaType_ has to lower it again.
        const std::string type = base::text::toLower(value);
        if (type != "proto" && type != "json") {
            throw ParameterException("Unsupported value '" + value + "' for the parameter '" + name +
                                     "'. Supported types: <proto|json>");
        }
    }
};

// Files replaced, links copied as links, modification times kept, folders created as needed.
void copyFile(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // The copy gets a fresh modification time, so the source's time is set afterwards.
    fs::last_write_time(to, fs::last_write_time(from));
}

void copyTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    // The iterator does not descend into linked folders by default, so a link to a folder is met
    // as one entry.
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        // The path below the source root is kept: with from "in", the entry "in/a/b.json" goes to
        // "a/b.json" under the target.
        const fs::path target = to / it->path().lexically_relative(from);
        // Links must be tested first, because is_directory and is_regular_file follow a link and
        // would report what it points to.
        if (it->is_symlink()) {
            // symlink_status looks at the entry itself, so even a link whose target is gone is
            // found and removed. copy_symlink would fail if the name were still taken.
            if (fs::exists(fs::symlink_status(target))) fs::remove(target);
            fs::copy_symlink(it->path(), target);
        } else if (it->is_directory()) {
            fs::create_directories(target);
        } else if (it->is_regular_file()) {
            copyFile(it->path(), target);
        }
    }
}

}  // namespace

bool Generate::isSafeId(const std::string& id) {
    // Leading, trailing and doubled dots are refused, so no part between dots is empty and the id
    // can be neither "." nor "..". "org.example" passes, "org..example" does not.
    if (id.empty() || id.front() == '.' || id.back() == '.' || id.find("..") != std::string::npos) return false;
    for (const char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

void Generate::declareOptions(CommandOptions& options) {
    // The shared options go first; that call also sets "=" as the value separator.
    CommonMVNWParams::declareOptions(options);
    namedRequiredParameters(options, params_, {"group ID", "artifact ID"}).validateWith<IdValidator>();
    options.option("--output", outputPath_)
        .description(
            "The path to the store with the generated schema source code. The current directory is used by default")
        .validateWith<PathToDirectoryValidator>();
    options.option("--type", schemaType_)
        .description(
            "Specifies the type of schema to generate. Supported types: <proto|json>. `json` is set by default")
        .validateWith<SchemaTypeValidator>();
    options.option("--version", version_)
        .description("Specifies the version of schema to generate. The `1.0.0` version is set by default");
    // The value becomes part of a folder name, "v" plus the version, and therefore passes the same
    // check as the ids.
    options.option("--major-version", majorVersion_)
        .description(
            "The major version is to be used as a suffix for the artifact ID of the schema. If not provided, the `1` "
            "version used")
        .validateWith<IdValidator>();
    options.option("--archetype-version", archetypeVersion_)
        .description(
            "The version of the schema archetype to be used to generate the schema. The latest version is set by "
            "default");
    options.option("--name", schemaName_)
        .description("Name of a schema. The value from the archetype is set by default");
    options.option("--description", schemaDescription_)
        .description("Summary description of a schema. Value from the archetype is set by default");
    options.option("--layer-schema", layerSchema_)
        .description(
            "Set this to `false` if the schema is meant only for use as a component of other schemas. `true` is set by "
            "default");
    options.option("--documentation", schemaDocumentation_)
        .description("The URL to the documentation or path to a Markdown file")
        .validateWith<PathToFileOrUrlValidator>();
    options.option("--source", source_)
        .description("Path to the folder or file with the schema message")
        .validateWith<PathIsExistsValidator>();
}

fs::path Generate::projectFolder() const {
    return base::fs::pathFromUtf8(*outputPath_) / base::fs::pathFromUtf8(params_.at(1));
}

fs::path Generate::typeFolder() const {
    return projectFolder() / base::fs::pathFromUtf8(base::text::toLower(schemaType_));
}

std::string Generate::executeVerbose(ExecutionContext& context) {
    // Stored in the member and not in a local, because projectFolder dereferences outputPath_ here
    // and again in formatVerboseAsQuiet.
    if (!outputPath_) outputPath_ = base::fs::utf8FromPath(fs::current_path());
    const std::string type = base::text::toLower(schemaType_);
    mvnw::MVNWGenerate generate(params_.at(0), params_.at(1), base::fs::pathFromUtf8(*outputPath_), mvnOptions(), type,
                                version_, majorVersion_, resolveOutputType(context), archetypeVersion_);
    // A non-zero result stops the command before any project file is edited.
    if (runMvnw(context, generate) != 0) throw std::runtime_error("Schema generation failed");
    try {
        updateSchemaYml();
        if (!isBlank(source_)) updateSource();
    } catch (const std::exception& failure) {
        // The message is repeated on the outer exception and the original stays nested in it. The
        // generated project is left on disk.
        std::throw_with_nested(std::runtime_error(failure.what()));
    }
    return "Schema has been successfully generated in " + base::fs::utf8FromPath(projectFolder());
}

std::string Generate::formatVerboseAsQuiet(const std::string&) {
    return base::fs::utf8FromPath(projectFolder());
}

void Generate::updateSchemaYml() {
    const fs::path file = projectFolder() / "schema.yml";
    mvnw::SchemaDoc doc = mvnw::SchemaDoc::read(file);
    // Name and summary keep the archetype's values unless an option replaces them, whereas the
    // layer flag below is written every time.
    if (!isBlank(schemaName_)) doc.name = schemaName_;
    if (!isBlank(schemaDescription_)) doc.summary = schemaDescription_;
    doc.layerSchema = layerSchema_;
    if (!isBlank(schemaDocumentation_)) {
        // A URL is recorded in schema.yml; anything else is taken as a file path, whose content is
        // copied into the project while docUrl stays as read.
        if (UrlValidator::isUrl(*schemaDocumentation_)) {
            doc.docUrl = schemaDocumentation_;
        } else {
            updateDocumentation();
        }
    }
    // Written last, so a failed documentation copy leaves schema.yml unchanged.
    doc.write(file);
}

void Generate::updateDocumentation() {
    // copyFile creates no folders, so the resources folder must already exist from the generation.
    copyFile(base::fs::pathFromUtf8(*schemaDocumentation_),
             typeFolder() / "src" / "main" / "resources" / "description.md");
}

void Generate::updateSource() {
    const std::string type = base::text::toLower(schemaType_);
    fs::path target = typeFolder() / "src" / "main" / base::fs::pathFromUtf8(type);
    // Each dot-separated part of the group ID becomes a folder. Group org.example, artifact user,
    // type json and major version 1 give user/json/src/main/json/org/example/user/v1 under the
    // output folder.
    for (const auto& part : base::text::split(params_.at(0), '.')) target /= base::fs::pathFromUtf8(part);
    target = target / base::fs::pathFromUtf8(params_.at(1)) / base::fs::pathFromUtf8("v" + majorVersion_);
    const fs::path source(base::fs::pathFromUtf8(*source_));
    if (fs::is_regular_file(source)) {
        fs::create_directories(target);
        // A single file is renamed after the artifact, for example user.json, while a folder below
        // keeps its own file names.
        copyFile(source, target / base::fs::pathFromUtf8(params_.at(1) + "." + type));
    } else if (fs::is_directory(source)) {
        copyTree(source, target);
    }
}

}  // namespace ostrel::platform::cli::commands::schema
