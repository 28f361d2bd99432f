#pragma once

#include <functional>

namespace base::runtime {

using Task = std::function<void()>;

// Something that runs tasks, now or later, on some thread.
class Executor {
public:
    virtual ~Executor() = default;
    virtual void execute(Task task) = 0;
};

// Runs each task at once on the calling thread.
class InlineExecutor final : public Executor {
public:
    void execute(Task task) override { task(); }
    static InlineExecutor& instance();
};

}  // namespace base::runtime
