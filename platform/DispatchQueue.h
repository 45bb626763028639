#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace korvane::platform {

using Block = std::function<void()>;

// A serial queue: blocks run one at a time, in the order they were submitted.
// A worker queue runs them on a thread of its own; a host-drained queue (the main
// queue) has no thread and runs them only when its host's loop calls drain().
class DispatchQueue {
public:
    static std::shared_ptr<DispatchQueue> createSerial(std::string label);
    static std::shared_ptr<DispatchQueue> createDrainedByHost(std::string label);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const std::string& label() const { return label_; }

    // Queues a copy of the block; false (and the block dropped) once shut down.
    bool async(Block block);

    // Runs the block on the caller's thread while the queue is held at this point of
    // its order, so it is serial with the queue's other blocks without handing work
    // between threads. On the queue itself (nested) it runs directly. False, without
    // running it, once shut down. Waiting on a host-drained queue from another
    // thread lasts until the host drains it.
    bool sync(const Block& block);

    // True while the calling thread runs a block of this queue (also within sync).
    bool isCurrent() const;

    // Host-drained queues: runs the blocks queued so far, and those they queue, on
    // the calling thread; returns how many ran. Does nothing on a worker queue.
    size_t drain();

    // Refuses new blocks, runs those already queued, and waits for the worker to
    // finish (on a host-drained queue it runs them on the calling thread). Called
    // from one of the queue's own blocks it only refuses new blocks; the worker
    // finishes the rest. Safe to call more than once and from several threads.
    void shutdown();

    // What the worker thread shares with the queue, so that a queue whose last owner
    // is released by one of its own blocks leaves the worker something to finish with.
    struct State;

private:
    DispatchQueue(std::string label, bool ownThread);

    const std::string label_;
    const bool drainedByHost_;
    const std::shared_ptr<State> state_;
    // Guards joining the worker, so that several threads may shut the queue down.
    std::mutex workerMutex_;
    std::thread worker_;
};

} // namespace korvane::platform
