#pragma once

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::apiclient {

// The services whose interfaces read JSON and send JSON, with no other header.
struct JsonService : RestInterface {
    static constexpr const Headers& READ = ACCEPT_JSON;
    static constexpr const Headers& WRITE = SEND_JSON;
};

// The base of the interface `Name` of a service whose interfaces share `Service`: its declarations for reading and
// for writing, with the service's READ and WRITE headers. They are constants, so they are ready before any
// operation declared with them.
template <class Service, base::text::FixedText Name>
struct NamedInterface : Service {
    static constexpr typename Service::Declare reading{Name.text, Service::READ};
    static constexpr typename Service::Declare writing = reading.with(Service::WRITE);
};

}  // namespace ostrel::platform::cli::apiclient
