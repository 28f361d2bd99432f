#pragma once

#include <boost/describe.hpp>
#include <string>

namespace ostrel::platform::cli::commands::catalog {

// The resource name of what a create command made; its JSON is {"zri": ...}.
struct CreatedResource {
    std::string zri;
};
BOOST_DESCRIBE_STRUCT(CreatedResource, (), (zri))

}  // namespace ostrel::platform::cli::commands::catalog
