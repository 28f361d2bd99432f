#pragma once

namespace ostrel::platform::cli::commands {

// A group or command left out of usage listings, run when named.
template <class Base>
class Hidden : public Base {
public:
    using Base::Base;
    bool hidden() const override { return true; }
};

}  // namespace ostrel::platform::cli::commands
