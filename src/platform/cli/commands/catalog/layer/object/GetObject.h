#pragma once

#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "base/sys/WindowsMacros.h"
#include "platform/cli/Command.h"
#include "platform/cli/RetrievingContentCommand.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"
#include "platform/data/client/engine/ReadEngineFacade.h"
#include "platform/data/client/model/ByteRange.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

// "catalog layer object get <catalog ZRI> <layer ID> --key=<key>": writes the object's bytes (or those of
// `--range`) to standard output, inflated when the object is stored gzip-encoded and its bytes begin with the gzip
// magic.
class GetObject final : public ObjectTextCommand, public RetrievingContentCommand {
public:
    explicit GetObject(bool local = false) : ObjectTextCommand(local) {}

    std::string getDescription() const override { return "Reads a BLOB from the object store layer"; }
    // Standard output always carries the object.
    bool hasToPrintToStdout() const override { return true; }
    std::string executeVerbose(ExecutionContext& context) override;

    // The object's data: its metadata first (a layer of another type is refused at this call), then the bytes of
    // the range, with decompression exactly when the metadata says gzip.
    base::runtime::Future<data::client::engine::ByteSource> getDataSource(
        data::client::engine::ReadEngineFacade& readEngine, const std::string& layerId) const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    data::client::model::ByteRange range_ = data::client::model::ByteRange::all();
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
