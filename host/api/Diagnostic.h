#pragma once
// A reader's message as data: its severity, its kind, where in which file it is, and the
// details its wording takes, kept apart until it is shown.

#include "HostMessages.h"
#include "ReadProblems.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

// Where a message is: a line of a text file, a byte offset of a binary one, a file as a
// whole, or no file.
struct Place {
    enum class Kind { None, File, Line, Offset };
    std::string path;
    Kind kind = Kind::None;
    std::uint64_t at = 0;  // the line (from 1) or the offset

    static Place file(std::string path) { return {std::move(path), Kind::File, 0}; }
    static Place line(std::string path, std::uint64_t line) { return {std::move(path), Kind::Line, line}; }
    static Place offset(std::string path, std::uint64_t offset) { return {std::move(path), Kind::Offset, offset}; }
};

struct Diagnostic {
    Severity severity = Severity::Error;
    ReadProblem kind = ReadProblem::Other;
    Place place;
    // What goes into the kind's wording, in order; for ReadProblem::Other, the whole text.
    std::vector<std::string> details;
    // What the reader did about it ("statement skipped"); empty when the wording says it.
    std::string outcome;
};
using Diagnostics = std::vector<Diagnostic>;

// "a.ma:3", "b.mb: offset 96", "a.ma", or empty for no file.
std::string placeText(const Place& place);
// The kind's wording with the details in place, then "; " and the outcome when there is one.
std::string diagnosticText(const Diagnostic& diagnostic);
// "PLACE: TEXT", or TEXT alone where there is no place: a failed open's status text.
std::string rendered(const Diagnostic& diagnostic);

// Shows diagnostic as report shows a message of its place, after handing it as it is to the
// diagnostic observer, for a plug-in that keeps what its run showed.
void reportDiagnostic(const Diagnostic& diagnostic);
// Installs observer (an empty one for none) and returns the one it replaces.
using DiagnosticObserver = std::function<void(const Diagnostic&)>;
DiagnosticObserver setDiagnosticObserver(DiagnosticObserver observer);

}  // namespace host
