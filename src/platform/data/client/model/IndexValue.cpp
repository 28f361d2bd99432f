/*
 * Reports the declared type of an index value and turns the state text of a deletion by query into
 * an enum once, at construction, so that later state queries need no parsing.
 */
#include "platform/data/client/model/IndexValue.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace ostrel::platform::data::client::model {

// The same expression reads a static constant for most kinds but a stored member for
// EmptyIndexValue, which therefore reports the type its field was declared with.
IndexType IndexValue::indexType() const {
    return std::visit([](const auto& v) { return v.indexType; }, value());
}

// The parameter `state` has been moved from by the time currentState_ is set, hence this->state.
// This relies on currentState_ being declared after state, since members initialize in declaration
// order.
DeleteIndexesStatusResponse::DeleteIndexesStatusResponse(std::string deleteId, std::string state, std::string message,
                                                         std::int32_t count)
    : deleteId(std::move(deleteId)),
      state(std::move(state)),
      message(std::move(message)),
      count(count),
      currentState_(getState(this->state)) {}

DeleteIndexesStatusResponse::State DeleteIndexesStatusResponse::getState(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, State>, 5> states = {{{"Scheduled", State::Scheduled},
                                                                                  {"Processing", State::Processing},
                                                                                  {"Failed", State::Failed},
                                                                                  {"Succeeded", State::Succeeded},
                                                                                  {"Expired", State::Expired}}};
    for (const auto& [name, value] : states) {
        if (name == text) return value;
    }
    throw std::invalid_argument("The state " + std::string(text) + " is not valid");
}

}  // namespace ostrel::platform::data::client::model
