/*
 * Uploads one object from a file or from standard input. The command prepares its target and a
 * write engine, picks the data source, checks the declared content type and encoding, and only
 * then starts the upload and waits for it. The two static checks throw on bad values, so the
 * upload call is reached only with values they have accepted.
 */
#include "platform/cli/commands/catalog/layer/object/PutObject.h"

#include <exception>
#include <istream>
#include <memory>
#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"
#include "platform/cli/util/InputStreamHelper.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/facade/NewPartition.h"
#include "platform/data/client/utils/HttpContentType.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

namespace engine = data::client::engine;
namespace facade = data::client::facade;
namespace model = data::client::model;

void PutObject::declareOptions(CommandOptions& options) {
    declareObjectKey(options, "The object key for which the upload operation was initiated");
    options.option("--data", dataFilePath_)
        .description("The input file for the object store data")
        .validateWith<PathToFileValidator>();
    options.option("--content-type", contentType_)
        .description(
            "The content type of the data that is to be uploaded\n"
            "  Common examples are 'application/json', 'application/x-www-form-urlencoded', 'text/plain', "
            "'text/csv', etc\n"
            "  The default value is application/octet-stream");
    options.option("--content-encoding", contentEncoding_)
        .description(
            "Content encoding of the data that is to be uploaded\n"
            "  Available encoding type is 'gzip'\n"
            "  Uncompressed (no encoding) by default");
}

void PutObject::validateContentType(const std::string& contentType) {
    if (!data::client::HttpContentType::isValid(contentType)) {
        throw std::runtime_error("The content type " + contentType + " is invalid");
    }
}

std::optional<model::ContentEncoding> PutObject::parseContentEncoding(const std::string& contentEncoding) {
    // The lower-case copy is used only for comparing, so the error can show the value as typed:
    // "GZIP" is accepted, while "Br" is refused and reported as "Br".
    const std::string lower = base::text::toLower(contentEncoding);
    // contentEncoding_ is empty when the option is not given, so this case means that no encoding
    // is declared.
    if (lower.empty()) return std::nullopt;
    if (lower == "gzip") return model::ContentEncoding::gzip;
    throw std::runtime_error("The content encoding " + contentEncoding + " can't be parsed");
}

std::string PutObject::executeVerbose(ExecutionContext& context) {
    const ObjectCommandTarget target = prepareObjectCommand(context, catLayer_);
    engine::WriteEngineFacade writeEngine =
        engine::DataEngine::get(*target.runtime).writeEngine(target.catalog, target.settings);

    facade::NewPartition::Blob data;
    // A missing option and "-" take the same path, and both read from the context's input.
    if (!dataFilePath_ || *dataFilePath_ == "-") {
        std::shared_ptr<std::istream> in = InputStreamHelper::open("-", context.input());
        // The shared pointer moves into the blob, which then keeps the stream alive for the upload
        // after this block ends.
        data = facade::NewPartition::InputStreamData{std::move(in)};
    } else {
        // Only the path is stored here, converted from UTF-8; this method does not read the file
        // itself.
        data = facade::NewPartition::FileBlob{base::fs::pathFromUtf8(*dataFilePath_)};
    }
    // Checked after the catalog and before anything is sent.
    if (contentType_) validateContentType(*contentType_);
    const std::optional<model::ContentEncoding> encoding = parseContentEncoding(contentEncoding_);

    const auto upload = writeEngine.uploadObject2(target.layerId, key_, data, contentType_, encoding);
    // Waiting is what brings an upload failure to the user; without it the success text below
    // would be returned before the outcome is known.
    awaitObjectOperation(upload, "Failed to upload an object to the object store");
    return "Uploaded the BLOB to " + target.layerId + " object store layer";
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
