#include "SceneReadAhead.h"

#include "ParsedScene.h"
#include "Threads.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace host {

struct ScenesReadAhead::Queue {
    struct Entry {
        std::string path;
        bool ready = false;
        ParsedScene parsed;
        // What the budget is charged for it: its file's size while it is read, then what the
        // scene read holds.
        std::size_t bytes = 0;
        bool sized = false;
    };

    Queue(std::vector<std::string> paths, unsigned mostAhead, std::size_t budget) : jobs(mostAhead), budgetBytes(budget) {
        entries.resize(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) entries[i].path = std::move(paths[i]);
    }

    // Whether a worker may start on the next scene: there is one, not too far ahead, and
    // either the budget has room for its file's size beside the scenes read or being read, or
    // it is the scene the next open waits for. Scenes being read count from their start, so
    // that more workers never hold more than the budget.
    bool mayReadNext() {
        if (nextToRead >= entries.size() || nextToRead >= nextToOpen + jobs) return false;
        Entry& next = entries[nextToRead];
        if (!next.sized) {
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(std::filesystem::u8path(next.path), error);
            next.bytes = error ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, budgetBytes));
            next.sized = true;
        }
        return nextToRead == nextToOpen || bytesHeld + next.bytes <= budgetBytes;
    }

    // Each hand-over wakes the one thread it concerns: a worker when there is room to read
    // one more scene, the opening thread when the scene it waits for is read.
    void work() {
        Locked locked(mutex);
        for (;;) {
            while (!stopping && !mayReadNext()) roomToRead.wait(mutex);
            if (stopping) return;
            const std::size_t index = nextToRead++;
            Entry& entry = entries[index];
            bytesHeld += entry.bytes;
            // Room for more than this one (the start, or a budget freed at once): pass it on.
            if (mayReadNext()) roomToRead.notifyOne();
            mutex.unlock();
            ParsedScene parsed = parseSceneFile(entry.path);
            const std::size_t bytes = parsed.scene ? parsed.scene->memoryBytes() : 0;
            mutex.lock();
            entry.parsed = std::move(parsed);
            bytesHeld = bytesHeld - entry.bytes + bytes;
            entry.bytes = bytes;
            entry.ready = true;
            if (index == nextToOpen) sceneRead.notifyAll();
        }
    }

    bool take(const std::string& path, ParsedScene& parsed) {
        Locked locked(mutex);
        if (nextToOpen == entries.size() || entries[nextToOpen].path != path) return false;
        Entry& entry = entries[nextToOpen];
        while (!entry.ready) sceneRead.wait(mutex);
        parsed = std::move(entry.parsed);
        bytesHeld -= entry.bytes;
        ++nextToOpen;
        roomToRead.notifyOne();
        return true;
    }

    void stop() {
        Locked locked(mutex);
        stopping = true;
        roomToRead.notifyAll();
        sceneRead.notifyAll();
    }

    std::vector<Entry> entries;
    const std::size_t jobs;
    const std::size_t budgetBytes;
    std::size_t nextToRead = 0;
    std::size_t nextToOpen = 0;
    std::size_t bytesHeld = 0;
    bool stopping = false;
    Mutex mutex;
    Condition roomToRead;
    Condition sceneRead;
    std::vector<std::unique_ptr<Thread>> workers;
};

namespace {
// The one list being read ahead; openScene runs on one thread, as the plug-in does.
ScenesReadAhead::Queue*& activeQueue() {
    static ScenesReadAhead::Queue* queue = nullptr;
    return queue;
}
}  // namespace

ScenesReadAhead::ScenesReadAhead(std::vector<std::string> paths, unsigned jobs, std::size_t budgetBytes)
    : queue_(std::make_unique<Queue>(std::move(paths), std::max(jobs, 1u), budgetBytes)) {
    const std::size_t workers = std::min<std::size_t>(queue_->jobs, queue_->entries.size());
    try {
        for (std::size_t i = 0; i < workers; ++i) queue_->workers.push_back(std::make_unique<Thread>([queue = queue_.get()] { queue->work(); }));
    } catch (const std::system_error&) {
        // The system gives no more threads: those it gave read ahead, and with none every
        // open reads its own scene.
    }
    if (!queue_->workers.empty()) activeQueue() = queue_.get();
}

ScenesReadAhead::~ScenesReadAhead() {
    activeQueue() = nullptr;
    queue_->stop();
    queue_->workers.clear();
}

unsigned ScenesReadAhead::processors() { return processorCount(); }

unsigned ScenesReadAhead::defaultJobs() { return std::min(kMostDefaultJobs, processorCount()); }

bool takeSceneReadAhead(const std::string& path, ParsedScene& parsed) {
    return activeQueue() && activeQueue()->take(path, parsed);
}

}  // namespace host
