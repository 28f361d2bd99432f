#pragma once

namespace base::runtime {

// Threads of pools and schedulers torn down from one of their own tasks cannot be joined: they are detached and
// finish on their shared state. The program's static objects must outlive them, so the end of the program waits
// (bounded) until every such thread has finished.
class DetachedThreads {
public:
    // Called on the thread that is being detached.
    static void markCurrentDetached();
    // Called as the last step of a pool or scheduler thread; counts it off when it was detached.
    static void currentFinished();
};

}  // namespace base::runtime
