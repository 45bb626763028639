/*
 * Hands work to a helper thread with a 64 MiB stack, started on first use. A caller stores a
 * pointer to its work and sleeps; the thread runs the work, stores its exception if there is one,
 * clears the pointer and wakes the caller. A null pointer thus means idle, and one condition
 * variable signals both ways under the same mutex.
 */
#include "parser/LargeStackRunner.h"

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>

namespace korvane {

namespace {

// The breadth-first matcher recurses through chains of empty transitions, which
// the library limits to its bound on pattern states; this stack holds the longest.
constexpr std::size_t kLargeStack = std::size_t{64} << 20;

class LargeStackThread {
public:
    LargeStackThread() {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0)
            return;
        // The thread may enter serve before this constructor returns; the members it uses are
        // initialized by then.
        started_ = pthread_attr_setstacksize(&attributes, kLargeStack) == 0 &&
                   pthread_create(&thread_, &attributes, &LargeStackThread::serve, this) == 0;
        pthread_attr_destroy(&attributes);
    }

    ~LargeStackThread() {
        if (!started_)
            return;
        {
            // Setting the flag under the mutex keeps the thread from missing it between its check
            // and its sleep.
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        pthread_join(thread_, nullptr);
    }

    LargeStackThread(const LargeStackThread&) = delete;
    LargeStackThread& operator=(const LargeStackThread&) = delete;

    void run(const std::function<void()>& work) {
        // Work given from the helper thread would otherwise wait for itself forever.
        if (!started_ || pthread_equal(pthread_self(), thread_)) {
            work();
            return;
        }
        const std::lock_guard turn(callers_);
        std::exception_ptr error;
        {
            std::unique_lock lock(mutex_);
            // A pointer is enough, as the caller stays in this call until the work is done.
            work_ = &work;
            error_ = nullptr;
            changed_.notify_all();
            changed_.wait(lock, [this] { return work_ == nullptr; });
            error = error_;
        }
        if (error)
            std::rethrow_exception(error);
    }

private:
    static void* serve(void* self) {
        static_cast<LargeStackThread*>(self)->serve();
        return nullptr;
    }

    void serve() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return work_ != nullptr || stopping_; });
            // Pending work is finished before a stop is obeyed.
            if (work_ == nullptr)
                return;
            const std::function<void()>& work = *work_;
            lock.unlock();
            std::exception_ptr error;
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            // The error must be in place before work_ is cleared, since that releases the caller.
            error_ = error;
            work_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex callers_;  // one caller's work at a time
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* work_ = nullptr;
    std::exception_ptr error_;
    bool stopping_ = false;
    bool started_ = false;
    pthread_t thread_{};
};

}  // namespace

void runWithLargeStack(const std::function<void()>& work) {
    // The object is never destroyed, so work can still be handed in while other statics are being
    // destroyed.
    static LargeStackThread& thread = *new LargeStackThread;
    thread.run(work);
}

}  // namespace korvane
