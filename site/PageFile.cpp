#include "PageFile.h"
#include "Site.h"


#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <streambuf>
#include <string_view>
#include <memory>
#include <system_error>
#include <unordered_set>

namespace telvorin {

constexpr std::size_t kLongestTrackedPath = 4096;
// A slot is taken by one thread at a time, and its path is read by a signal handler only
// once it is whole.
enum SlotState : int { kFree, kTaken, kTracking };
struct TemporarySlot {
    std::atomic<int> state{kFree};
    char path[kLongestTrackedPath];
};

namespace {

namespace fs = std::filesystem;

// Gathers a page's pieces and hands them to its file a buffer at a time: most pages go out
// in one write, and a scene page of a million entries needs no more memory than any other.
class PageBuffer : public std::streambuf {
public:
    // Left uninitialised: every byte is written before it is handed on.
    explicit PageBuffer(ReplacingFile& file) : file_(file), buffer_(new char[kBytes]) { restart(); }

protected:
    int_type overflow(int_type c) override {
        sync();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        file_.write(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
        restart();
        return 0;
    }

private:
    void restart() { setp(buffer_.get(), buffer_.get() + kBytes); }

    static constexpr std::size_t kBytes = std::size_t(1) << 16;
    ReplacingFile& file_;
    std::unique_ptr<char[]> buffer_;
};

constexpr const char kTemporaryPrefix[] = ".telvorin-";
constexpr const char kTemporarySuffix[] = ".tmp";

// ".telvorin-" + 12 random hexadecimal digits + ".tmp": of fixed length, so that a page name
// too long for the file system fails at the rename, with its reason, and not here.
std::string temporaryName() {
    // One a thread: pages are written on several.
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    static const char kHex[] = "0123456789abcdef";
    std::string name = kTemporaryPrefix;
    std::uint64_t bits = random();
    for (int digit = 0; digit < 12; ++digit, bits >>= 4) name += kHex[bits & 0xf];
    return name + kTemporarySuffix;
}

// Opens a new file at path for writing in text mode, never one that exists.
std::FILE* createExclusively(const std::string& path) {
#ifdef _WIN32
    // The C runtime MinGW links has no "x" mode: the random name is checked to be free.
    std::error_code error;
    if (fs::symlink_status(fs::u8path(path), error).type() != fs::file_type::not_found) {
        errno = EEXIST;
        return nullptr;
    }
    return _wfopen(fs::u8path(path).wstring().c_str(), L"w");
#else
    return std::fopen(path.c_str(), "wx");
#endif
}

// The temporary files being written, for a signal that ends the run to remove: a few at a
// time (a scene page and the node page written meanwhile, or the report), in slots a signal
// handler may read.
constexpr std::size_t kTrackedTemporaries = 8;
TemporarySlot temporarySlots[kTrackedTemporaries];
// Set once a signal ends the run: from then on no temporary file is made.
std::atomic<bool> ending{false};
// The temporary files being made at this moment, each tracked before it is made: a signal
// that ends the run waits for them, so that each is either there to remove or never made.
std::atomic<int> making{0};
// How long the handler waits at most: the thread it runs on may be one of them.
constexpr long kMostWaits = 50'000'000;

// std::remove of a file is the system's unlink, which a signal handler may call.
void removeFile(const char* path) { std::remove(path); }

extern "C" void removeTemporariesAndEnd(int signalNumber) {
    ending.store(true);
    for (long waits = 0; making.load() != 0 && waits < kMostWaits; ++waits) {
    }
    for (TemporarySlot& slot : temporarySlots) {
        if (slot.state.load() == kTracking) removeFile(slot.path);
    }
    // Ended by the signal, as a shell expects: its default action, now the signal's again.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Signals that end a run remove its temporary files first, but only where nothing else
// (a host application) handles them already. The handler lives in this module: unloaded, the
// module gives each signal back its default action.
class EndingSignals {
public:
    EndingSignals() {
        for (const int signalNumber : kSignals) {
            const auto previous = std::signal(signalNumber, removeTemporariesAndEnd);
            if (previous != SIG_DFL && previous != SIG_ERR) std::signal(signalNumber, previous);
        }
    }
    ~EndingSignals() {
        for (const int signalNumber : kSignals) {
            const auto current = std::signal(signalNumber, SIG_DFL);
            if (current != removeTemporariesAndEnd && current != SIG_ERR) std::signal(signalNumber, current);
        }
    }

private:
#ifdef _WIN32
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
#else
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif
};

void handleEndingSignals() { static const EndingSignals handled; }

// The slot that tracks path, or nullptr when all are taken or the path is too long.
TemporarySlot* track(const std::string& path) {
    if (path.size() >= kLongestTrackedPath) return nullptr;
    handleEndingSignals();
    for (TemporarySlot& slot : temporarySlots) {
        int free = kFree;
        if (!slot.state.compare_exchange_strong(free, kTaken)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(kTracking);
        return &slot;
    }
    return nullptr;
}

void untrack(TemporarySlot* slot) {
    if (slot) slot->state.store(kFree);
}

// The output folder as the run found it, listed as the run began: the names there of what is
// no regular file. A page whose name is none of them held a regular file or nothing, which it
// replaces without a look of its own; only the others are looked at again. Unlisted (or
// listed only in part), every page looks. Its names are not kept.
FolderListing& folderAsFound() {
    static FolderListing found;
    return found;
}

bool foundReplaceable(const std::string& path) {
    const FolderListing& found = folderAsFound();
    if (!found.listed || path.size() <= found.folder.size() || path.compare(0, found.folder.size(), found.folder) != 0) return false;
    const std::string name = path.substr(found.folder.size());
    return name.find_first_of("/\\") == std::string::npos && !found.notRegular.count(name);
}

// Why what stands at path may not be replaced; empty when it may. One look at the entry
// itself, and for a link one more at what it names, which may be a folder.
std::string standingRefusal(const std::string& path, LinkAtPath link) {
    std::error_code error;
    const fs::file_type standing = fs::symlink_status(fs::u8path(path), error).type();
    // A path that cannot be looked at fails later, with its own reason.
    if (error || standing == fs::file_type::not_found || standing == fs::file_type::regular) return "";
    if (standing == fs::file_type::directory || (standing == fs::file_type::symlink && fs::is_directory(fs::u8path(path), error))) {
        return std::strerror(EISDIR);
    }
    return standing == fs::file_type::symlink && link == LinkAtPath::Replaced ? "" : "not a regular file";
}


}  // namespace

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

ReplacingFile::ReplacingFile(std::string path, LinkAtPath link) : path_(std::move(path)) {
    if (!(link == LinkAtPath::Replaced && foundReplaceable(path_))) {
        reason_ = standingRefusal(path_, link);
        if (!reason_.empty()) return;
    }
    for (int attempt = 0; attempt < 8 && !file_; ++attempt) {
        temporary_ = folderOf(path_) + temporaryName();
        // Tracked before it is made: a signal is taken as the call that makes it returns. (A
        // name another run's file has, 1 in 2^48, is tracked only until the call fails.)
        // Pages are made on several threads: one may be making its file as a signal ends
        // the run on another, which waits for it.
        making.fetch_add(1);
        const bool runEnding = ending.load();
        if (!runEnding) {
            tracked_ = track(temporary_);
            file_ = createExclusively(temporary_);
        }
        const int failure = runEnding ? EINTR : errno;
        making.fetch_sub(1);
        if (file_) break;
        untrack(tracked_);
        tracked_ = nullptr;
        errno = failure;
        if (failure != EEXIST) break;
    }
    if (!file_) {
        reason_ = std::strerror(errno);
        temporary_.clear();
        return;
    }
    // A buffer of its own, so that the library need not ask the system how to size one.
    buffer_.reset(new char[kBufferBytes]);
    std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferBytes);
}

ReplacingFile::~ReplacingFile() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty()) {
        std::error_code ignored;
        fs::remove(fs::u8path(temporary_), ignored);
    }
    untrack(tracked_);
}

void ReplacingFile::write(std::string_view text) {
    if (!file_ || !reason_.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) reason_ = std::strerror(errno);
}

bool ReplacingFile::commit() {
    if (!file_ || !reason_.empty()) return false;
    const bool flushed = std::fflush(file_) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(file_) == 0;
    const int closeError = errno;
    file_ = nullptr;
    if (!flushed || !closed) {
        reason_ = std::strerror(!flushed ? flushError : closeError);
        return false;
    }
    std::error_code error;
    fs::rename(fs::u8path(temporary_), fs::u8path(path_), error);
    if (error) {
        reason_ = error.message();
        return false;
    }
    temporary_.clear();
    untrack(tracked_);
    tracked_ = nullptr;
    return true;
}

bool writePageFile(const std::string& path, const PageOwner& owner, RunLog& log,
                   const std::function<void(std::ostream&)>& writePieces) {
    ReplacingFile file(path, LinkAtPath::Replaced);
    if (file.failure().empty()) {
        PageBuffer buffer(file);
        std::ostream page(&buffer);
        writePieces(page);
        buffer.pubsync();
        if (file.commit()) {
            ++log.pagesWritten;
            return true;
        }
    }
    filePageFailure(log, owner, path, writingFailure(path, file.failure()));
    return false;
}

void filePageFailure(RunLog& log, const PageOwner& owner, const std::string& path, std::string message) {
    Finding finding{FindingKind::PageNotWritten, owner.scene, owner.node, std::move(message)};
    if (!path.empty()) finding.file = path;
    log.addFailure(std::move(finding));
}

FolderListing listOutputFolder(const std::string& directory) {
    FolderListing found{directory, false, {}, {}};
    std::error_code error;
    const auto oldest = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::directory_iterator entries(fs::u8path(directory.empty() ? "." : directory), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().u8string();
        const bool temporary = name.size() == sizeof kTemporaryPrefix - 1 + 12 + sizeof kTemporarySuffix - 1 &&
                               name.compare(0, sizeof kTemporaryPrefix - 1, kTemporaryPrefix) == 0 &&
                               name.compare(name.size() - (sizeof kTemporarySuffix - 1), std::string::npos, kTemporarySuffix) == 0;
        std::error_code ignored;
        if (temporary && entries->is_regular_file(ignored) && entries->last_write_time(ignored) < oldest) {
            fs::remove(entries->path(), ignored);
        } else {
            // The listing gives each entry's type, links not followed: no look at each.
            // (symlink_status would look at the entry again.)
            if (entries->is_symlink(ignored) || !entries->is_regular_file(ignored)) found.notRegular.insert(name);
            found.names.push_back(std::move(name));
        }
    }
    found.listed = !error;
    return found;
}

std::vector<std::string> removeStaleTemporaryFiles(const std::string& directory) { return listOutputFolder(directory).names; }

void trustOutputFolder(FolderListing listing) {
    listing.names = {};
    folderAsFound() = std::move(listing);
}

void forgetOutputFolder() { folderAsFound() = {}; }

}  // namespace telvorin
