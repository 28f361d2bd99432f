#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/local/tools/copy/CopyFixture.h"

#include "PublishChangesSupport.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"

// Copy commands that run only the steps a test names, with a console that keeps its lines.
namespace ostrel::platform::data::local::tools::copytest {

using Steps = std::function<copy::Commands(copy::CopyCommand&)>;

// Steps of these types, in this order.
template <class... Step>
Steps steps() {
    return [](copy::CopyCommand& command) {
        copy::Commands all;
        (all.push_back(std::make_unique<Step>(command)), ...);
        return all;
    };
}

class StepsCreate : public copy::CopyInitAndPull {
public:
    StepsCreate(zri::ZRI zri, base::runtime::Runtime& runtime, Steps steps)
        : CopyInitAndPull(std::move(zri), runtime), steps_(std::move(steps)) {
        console_ = lines;
    }
    copy::Commands subCommands() override { return steps_(*this); }
    std::shared_ptr<publish_test::LinesConsole> lines = std::make_shared<publish_test::LinesConsole>();

private:
    Steps steps_;
};

class StepsUpdate : public copy::CopyPull {
public:
    StepsUpdate(std::string id, base::runtime::Runtime& runtime, Steps steps)
        : CopyPull(std::move(id), runtime), steps_(std::move(steps)) {
        console_ = lines;
    }
    copy::Commands subCommands() override { return steps_(*this); }
    // The source name the steps see, once the source's answers they need are cached (a cloud name in place of the
    // local source).
    zri::ZRI zri() override { return sourceName ? *sourceName : CopyPull::zri(); }
    std::optional<zri::ZRI> sourceName;
    std::shared_ptr<publish_test::LinesConsole> lines = std::make_shared<publish_test::LinesConsole>();

private:
    Steps steps_;
};

struct CopyStepsFixture : CopyFixture {
    std::unique_ptr<StepsCreate> createWith(Steps steps) {
        auto command = std::make_unique<StepsCreate>(sourceZri(), *runtime, std::move(steps));
        command->withLocalDirectory(targetDirectory());
        return command;
    }
    std::unique_ptr<StepsUpdate> updateWith(Steps steps) {
        auto command = std::make_unique<StepsUpdate>(SourceId, *runtime, std::move(steps));
        command->withLocalDirectory(targetDirectory());
        return command;
    }

    // A step's failure message.
    template <class Command>
    static std::string failureOf(Command& command) {
        try {
            command.execute();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }

    // A new client runtime (the data client keeps what it read of the source, such as its configuration).
    void restartClient() {
        runtime->terminate(std::chrono::seconds(30));
        runtime = std::make_unique<base::runtime::Runtime>(base::runtime::RuntimeOptions{"copy-test", nullptr, 4});
    }

    // What `read` gives of the local copy, on a connection of its own.
    template <class Read>
    auto onTarget(Read&& read) {
        auto database = targetDatabase();
        auto result = read(*database);
        database->close();
        return result;
    }

    // Removes a custom property of the local copy.
    void removeProperty(const std::string& key) {
        auto database = targetDatabase();
        database->run<void>([&](common::db::Connection& connection) {
            connection.execute("DELETE FROM \"CUSTOM_PROPERTIES\" WHERE \"KEY\" = ?", {key});
        });
        database->close();
    }
};

}  // namespace ostrel::platform::data::local::tools::copytest
