#pragma once

// Types the execution context hands out. The credentials, proxy, runtime and local-service layers complete the
// declared classes (or replace a declaration here by the include of their own header).

#include <chrono>
#include <string>

namespace ostrel::platform::cli::credentials {
class Credentials;  // the run's credentials (completed by the credentials layer)
}  // namespace ostrel::platform::cli::credentials

namespace ostrel::platform::cli::config {
class Proxy;  // the run's proxy (completed by the configuration layer)
}  // namespace ostrel::platform::cli::config

namespace ostrel::platform::data::local::dataservice::server {
class LocalDataService;  // the local data service (LocalDataService.h of the local-service layer)
}  // namespace ostrel::platform::data::local::dataservice::server

namespace ostrel::platform::cli {

class ActorSystem;  // the data client's asynchronous runtime of the run (ActorSystem.h)
// The started local data service of the run (LocalDataServiceSupplier.h starts it).
using LocalDataService = data::local::dataservice::server::LocalDataService;

// A bearer token for the platform.
struct Token {
    std::string tokenString;
    std::chrono::system_clock::time_point tokenExpiration;
};

}  // namespace ostrel::platform::cli
