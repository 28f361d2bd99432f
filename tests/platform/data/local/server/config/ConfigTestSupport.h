#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "platform/data/local/server/ServerTestSupport.h"
#include "support/Polling.h"

namespace ostrel::platform::data::local::configtest {

// The path and query of an absolute link of the service ("http://host:port/config/v1/status/x?f" -> "/config/...").
inline std::string pathOf(const std::string& href) {
    const auto scheme = href.find("://");
    const auto slash = href.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? "/" : href.substr(slash);
}

inline boost::json::object object(const std::string& text) {
    return boost::json::parse(text).as_object();
}

inline std::string text(const boost::json::value& value, const char* key) {
    const auto* found = value.as_object().if_contains(key);
    return found && found->is_string() ? std::string(found->as_string()) : std::string();
}

// A client of the configuration API of a running service.
class ConfigClient {
public:
    explicit ConfigClient(int port) : port_(port) {}

    httplib::Result get(const std::string& path) { return client().Get(path); }
    httplib::Result head(const std::string& path) { return client().Head(path); }
    httplib::Result post(const std::string& path, const std::string& body) {
        return client().Post(path, body, "application/json");
    }
    httplib::Result put(const std::string& path, const std::string& body) {
        return client().Put(path, body, "application/json");
    }
    httplib::Result patch(const std::string& path, const std::string& body) {
        return client().Patch(path, body, "application/json");
    }
    httplib::Result del(const std::string& path) { return client().Delete(path); }

    // Reads the status link of a write's answer until its job has finished; the last answer.
    httplib::Result finish(const httplib::Result& written) {
        EXPECT_TRUE(written);
        EXPECT_EQ(written->status, 202) << written->body;
        return finishLink(written->body);
    }
    // The same for the body of a write's answer (a status link).
    httplib::Result finishLink(const std::string& link) {
        const auto href = text(boost::json::parse(link), "href");
        std::optional<httplib::Result> status;
        if (!support::pollUntil([&] {
                status.emplace(get(pathOf(href)));
                return !*status || (*status)->status != 202;
            })) {
            ADD_FAILURE() << "the job of " << href << " did not finish";
        }
        return std::move(*status);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Client client() {
        httplib::Client c("127.0.0.1", port_);
        c.set_url_encode(false);
        return c;
    }
    int port_;
};

inline std::string catalogPath(const std::string& id) {
    return "/config/v1/catalogs/zri:local:data:::" + id;
}

// A creation body with the given layers (JSON texts of CreateLayer objects).
inline std::string catalogBody(const std::string& id, const std::string& layers = "",
                               const std::string& extra = R"(,"tags":["t1"])") {
    return R"({"id":")" + id + R"(","name":"Name )" + id + R"(","summary":"Summary","description":"Description")" +
           extra + R"(,"layers":[)" + layers + "]}";
}

inline std::string layerBody(const std::string& id, const std::string& type, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","name":"L )" + id + R"(","summary":"s","description":"d","layerType":")" + type +
           "\"" + extra + "}";
}

}  // namespace ostrel::platform::data::local::configtest
