#pragma once

#include <memory>
#include <mutex>

namespace base::httpserver {
class HttpServer;
}

namespace qev::test {

// The last TCP port (65535) held on loopback for the hold's life: a server asked for it finds no free port from
// there upward. The holds of this process take turns; a hold of another process (a test running beside this one) is
// waited for, up to a generous bound, after which the port counts as taken all the same.
class LastPortHold {
public:
    static constexpr int PORT = 65535;

    LastPortHold();
    ~LastPortHold();
    LastPortHold(const LastPortHold&) = delete;
    LastPortHold& operator=(const LastPortHold&) = delete;

private:
    std::unique_lock<std::mutex> turn_;
    std::unique_ptr<base::httpserver::HttpServer> holder_;
};

}  // namespace qev::test
