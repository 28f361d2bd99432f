#pragma once

#include <optional>
#include <string>

#include "platform/cli/commands/catalog/Inspector.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog {

// The platform portal's page of a catalog, or of one of its layers, in the desktop browser.
class PortalInspector final : public Inspector {
public:
    PortalInspector(std::string environment, zri::ZRI catalog, std::optional<std::string> layer, BrowserOpener opener);

    void inspect() override;

    // The portal of the partition + "data/" + catalog [+ "/" + layer + "/inspect"]; the layer id percent-encoded.
    // Fails for a partition without a portal.
    static std::string portalAddress(const std::string& environment, const zri::ZRI& catalog,
                                     const std::optional<std::string>& layer);

private:
    std::string environment_;
    zri::ZRI catalog_;
    std::optional<std::string> layer_;
    BrowserOpener opener_;
};

}  // namespace ostrel::platform::cli::commands::catalog
