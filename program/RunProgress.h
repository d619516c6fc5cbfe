#pragma once
// What the telvorin program shows while a run goes: "[12/1000] shots/sh010.ma" as each scene
// is opened (redrawn in place on a terminal, a line each elsewhere), kept clear of the run's
// messages, which it counts.

#include "HostMessages.h"

#include <cstddef>
#include <string>

namespace program {

class RunProgress {
public:
    // Shows progress when shown is set; in place when inPlace is. Installs itself as the
    // message sink while it lives.
    RunProgress(bool shown, bool inPlace);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // How many scenes the run is to open.
    void expect(std::size_t total) { total_ = total; }
    // The next scene is being opened.
    void opening(const std::string& path);
    // Takes the progress line away for good.
    void finish();
    std::size_t warningsShown() const { return warnings_; }

private:
    void show(host::Severity severity, const std::string& text);
    void clearLine();

    bool shown_;
    bool inPlace_;
    std::size_t total_ = 0;
    std::size_t done_ = 0;
    std::size_t warnings_ = 0;
    std::string line_;
    host::MessageSink previous_;
};

}  // namespace program
