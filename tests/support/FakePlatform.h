#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace support {

// One request as the fake platform received it.
struct RecordedRequest {
    std::string method;
    std::string path;                                          // as sent, still percent-encoded
    std::string query;                                         // the text after "?", empty when none
    std::vector<std::pair<std::string, std::string>> headers;  // in order of arrival
    std::string body;
    int remotePort = 0;

    // First value of a header, letter case ignored.
    std::optional<std::string> header(const std::string& name) const;
    std::vector<std::string> headerValues(const std::string& name) const;
    // Form fields of an "application/x-www-form-urlencoded" body, decoded.
    std::multimap<std::string, std::string> formFields() const;
};

// A scripted answer.
struct Reply {
    int status = 200;
    std::string body;
    // nullopt: the script sets none (cpp-httplib still labels a non-empty body "text/plain").
    std::optional<std::string> contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};  // wait before answering
    bool drop = false;                   // send the status line and headers, then close without a body
    bool exactBody = false;              // send status and body as scripted, even to a request with Range

    static Reply json(std::string body, int status = 200) { return Reply{status, std::move(body)}; }
    static Reply text(std::string body, int status, std::string contentType = "text/plain") {
        return Reply{status, std::move(body), std::move(contentType)};
    }
};

using Handler = std::function<Reply(const RecordedRequest&)>;

// The library's server, with the connections it serves kept in view: the library lets an idle kept-alive
// connection hold its worker until the keep-alive time runs out, even once the server stops, and
// closeConnections ends those waits at once.
class ConnectionTrackingServer : public httplib::Server {
public:
    // Shuts down every connection under way and each one accepted from now on; their workers end.
    void closeConnections();

private:
    bool process_and_close_socket(socket_t sock) override;

    std::mutex socketsMutex_;
    std::set<socket_t> sockets_;
    std::atomic<bool> closing_{false};
};

// A scripted fake of the platform's HTTP services on 127.0.0.1 with an ephemeral port. Routes are chosen by method
// and path, exact routes before prefix routes; an unrouted request gets 404. Every request is recorded.
class FakePlatform {
public:
    FakePlatform();
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // Stops serving and waits for the handlers under way; the destructor does it too. A fixture whose handlers use
    // its own members calls it before those members go.
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string url() const;

    void on(const std::string& method, const std::string& path, Handler handler);
    void on(const std::string& method, const std::string& path, Reply reply);
    void onPrefix(const std::string& method, const std::string& prefix, Handler handler);

    // Preset of the API lookup service (its base URL is url()): GET /lookup/v1/platform/apis lists each
    // {api, version} with the base URL url() + "/" + api + "/" + version.
    void serveApiLookup(const std::vector<std::pair<std::string, std::string>>& apis);
    // Preset of the single-API lookups: GET /lookup/v1/platform/apis/<api>/<version> answers that API at
    // url() + "/" + api + "/" + version, for every API and version.
    void serveEveryApi();
    // The lookup answer listing each {api, version} at url() + "/" + api + "/" + version.
    std::string apiListing(const std::vector<std::pair<std::string, std::string>>& apis) const;

    std::vector<RecordedRequest> requests() const;
    // Requests received since the start; clearRecords leaves it as it is.
    std::size_t received() const { return received_.load(); }
    std::size_t count(const std::string& method, const std::string& path) const;
    // The requests of one method and path, in order.
    std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& path) const;
    // Every request but sign-ins and lookups, in order.
    std::vector<RecordedRequest> apiRequests() const;
    // Connections the server accepted (distinct client ports seen).
    std::size_t connections() const;
    void clearRecords();

    httplib::Server& server() { return server_; }

private:
    void handle(const httplib::Request& req, httplib::Response& res);

    ConnectionTrackingServer server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> records_;
    std::atomic<std::size_t> received_{0};
    std::set<int> ports_;
    std::map<std::pair<std::string, std::string>, Handler> exact_;
    std::vector<std::pair<std::pair<std::string, std::string>, Handler>> prefixes_;
};

}  // namespace support
