#pragma once

#include <memory>

#include "platform/cli/BaseCommand.h"

namespace qev::testcli {

// "test layers --catalog <id>": lists the layers of a catalog of the platform's config API (GET
// /catalogs/<id>/layers) in all four formats from one description of its columns; a catalog the API does not know
// fails with the data client's NotFoundException. The example of a listing command.
std::unique_ptr<ostrel::platform::cli::BaseCommand> makeLayersCommand();

}  // namespace qev::testcli
