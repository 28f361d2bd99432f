#pragma once

// The layer property keys, in the order that layer show walks them; the table is shared with the option checkers.
#include "platform/cli/validators/LayerProperties.h"

namespace ostrel::platform::cli::commands::catalog::layer {

using LayerProperties = ::ostrel::platform::cli::LayerProperties;

}  // namespace ostrel::platform::cli::commands::catalog::layer
