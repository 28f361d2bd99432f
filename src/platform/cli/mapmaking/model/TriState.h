#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/json/JsonRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// A member that is absent, null or a value. A new member holds null; reading gives null for a missing key or a
// JSON null and the value otherwise; only an explicit `setAbsent` makes it absent. It is written only when it
// holds a value (absent and null are both left out), and equality tells the three states apart.
namespace ostrel::platform::cli::mapmaking::model {

// What a tri-state member compares equal to when it holds no value (absent or null), and what it reads as when its
// key is missing or null: the record mapper's "nothing" of the format below.
struct NoValue {};

template <class T>
class TriState {
public:
    enum class State { ABSENT, NULL_VALUE, VALUE };

    TriState() = default;
    TriState(NoValue) {}  // NOLINT: a missing or null key reads as null
    TriState(T value) : state_(State::VALUE), value_(std::move(value)) {}  // NOLINT: plain assignment sets a value

    static TriState absent() {
        TriState out;
        out.state_ = State::ABSENT;
        return out;
    }

    State state() const { return state_; }
    bool isPresent() const { return state_ == State::VALUE; }
    bool isNull() const { return state_ == State::NULL_VALUE; }
    bool isAbsent() const { return state_ == State::ABSENT; }
    // The value, or none for absent and null.
    std::optional<T> get() const { return isPresent() ? std::optional<T>(value_) : std::nullopt; }
    const T& value() const { return value_; }

    void set(T value) {
        state_ = State::VALUE;
        value_ = std::move(value);
    }
    void setNull() {
        state_ = State::NULL_VALUE;
        value_ = T{};
    }
    void setAbsent() {
        state_ = State::ABSENT;
        value_ = T{};
    }

    std::string toString() const { return isPresent() ? records::valueText(value_) : std::string("null"); }
    std::int32_t hashCode() const { return isPresent() ? static_cast<std::int32_t>(records::valueHash(value_)) : 0; }

    bool operator==(const TriState& other) const { return state_ == other.state_ && value_ == other.value_; }
    // True when no value is held, null or absent: the mapper's test for a member to leave out.
    bool operator==(NoValue) const { return !isPresent(); }

private:
    State state_ = State::NULL_VALUE;
    T value_{};
};

template <class T>
struct TriStateFormat {
    boost::json::value write(const TriState<T>& member) const {
        if (!member.isPresent()) return nullptr;
        return base::json::toJson(member.value());
    }
    TriState<T> read(const boost::json::value& json) const {
        if (json.is_null()) return NoValue{};
        return TriState<T>(base::json::fromJson<T>(json));
    }
    NoValue absent() const { return {}; }
};

template <class T>
TriStateFormat<T> jsonFormat(base::json::FormatTag<TriState<T>>) {
    return {};
}

}  // namespace ostrel::platform::cli::mapmaking::model
