#pragma once
// Threads, a lock and a condition, behind one small interface: the MinGW toolchain's win32
// thread model has no std::thread, so the rest of the host does not know the platform. One
// implementation per platform.

#include <functional>
#include <memory>

namespace host {

class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void lock();
    void unlock();

private:
    friend class Condition;
    struct Native;
    std::unique_ptr<Native> native_;
};

// Holds a mutex for its lifetime.
class Locked {
public:
    explicit Locked(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~Locked() { mutex_.unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    Mutex& mutex_;
};

class Condition {
public:
    Condition();
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;
    // Releases the held mutex while waiting; may return without a notification, so callers
    // wait in a loop on what they wait for.
    void wait(Mutex& held);
    void notifyAll();
    void notifyOne();

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

// Runs work on a thread of its own; the destructor waits for it to end. Throws
// std::system_error when the system gives no thread.
class Thread {
public:
    explicit Thread(std::function<void()> work);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

// The processors this process may run on; at least 1.
unsigned processorCount();

}  // namespace host
