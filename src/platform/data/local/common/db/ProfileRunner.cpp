#include "platform/data/local/common/db/ProfileRunner.h"

#include <SQLiteCpp/Exception.h>

namespace ostrel::platform::data::local::common::db {

void ProfileRunner::giveUp(const std::exception_ptr& failure, int attempts) const {
    std::string cause;
    int code = 0;
    try {
        std::rethrow_exception(failure);
    } catch (const SQLite::Exception& e) {
        cause = e.what();
        code = e.getExtendedErrorCode();
    } catch (const std::exception& e) {
        cause = e.what();
    } catch (...) {
    }
    const auto limit = profileConfig_->settings().lockDeadline.count();
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        std::throw_with_nested(engine::DatabaseLockTimeoutException("Database still busy or locked after " +
                                                                        std::to_string(attempts) + " attempts within " +
                                                                        std::to_string(limit) + " ms: " + cause,
                                                                    code));
    }
}

}  // namespace ostrel::platform::data::local::common::db
