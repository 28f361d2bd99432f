#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/data/client/converters/PartitionConverter.h"

namespace ostrel::platform::cli {

// The failure of one partition download: the partition it concerns and, as its cause, the failure raised
// while its data was being opened. Its message is the cause's message.
class PartitionDownloadException : public std::runtime_error {
public:
    PartitionDownloadException(data::client::converters::StoredPartition partition, std::exception_ptr cause)
        : std::runtime_error(messageOf(cause)), partition_(std::move(partition)), cause_(std::move(cause)) {}

    const data::client::converters::StoredPartition& partition() const { return partition_; }
    std::exception_ptr cause() const { return cause_; }

private:
    static std::string messageOf(const std::exception_ptr& cause) {
        if (!cause) return "";
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception& failure) {
            return failure.what();
        } catch (...) {
            return "";
        }
    }

    data::client::converters::StoredPartition partition_;
    std::exception_ptr cause_;
};

}  // namespace ostrel::platform::cli
