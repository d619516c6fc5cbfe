/*
 * Turns a diagnostic into text and passes it on. The place and the wording are built separately:
 * rendered joins them with ": ", while reportDiagnostic hands them to report as two arguments,
 * after the observer, if one is set, has seen the whole diagnostic.
 */
#include "Diagnostic.h"

#include <utility>

namespace host {

std::string placeText(const Place& place) {
    switch (place.kind) {
        case Place::Kind::None: return "";
        case Place::Kind::File: return place.path;
        case Place::Kind::Line: return place.path + ":" + std::to_string(place.at);
        case Place::Kind::Offset: return place.path + ": offset " + std::to_string(place.at);
    }
    return "";
}

std::string diagnosticText(const Diagnostic& diagnostic) {
    std::string text = describeProblem(diagnostic.kind, diagnostic.details);
    if (!diagnostic.outcome.empty()) text.append("; ").append(diagnostic.outcome);
    return text;
}

std::string rendered(const Diagnostic& diagnostic) {
    const std::string place = placeText(diagnostic.place);
    return place.empty() ? diagnosticText(diagnostic) : place + ": " + diagnosticText(diagnostic);
}

namespace {
// Static inside the function, so the observer is constructed on first use, whichever caller comes
// first.
DiagnosticObserver& currentObserver() {
    static DiagnosticObserver observer;
    return observer;
}
}  // namespace

void reportDiagnostic(const Diagnostic& diagnostic) {
    if (currentObserver()) currentObserver()(diagnostic);
    report(diagnostic.severity, placeText(diagnostic.place), diagnosticText(diagnostic));
}

// Returns the observer that was set before, so that a caller can put it back.
DiagnosticObserver setDiagnosticObserver(DiagnosticObserver observer) { return std::exchange(currentObserver(), std::move(observer)); }

}  // namespace host
