/*
 * Passes host diagnostics to a plain function pointer with the caller's data. listen wraps the two
 * in an observer, so data must stay valid until stopListening or another listen replaces it.
 */
#include <maya/MMessageLog.h>

#include "Diagnostic.h"
#include "ReaderRegistry.h"

MStatus MMessageLog::listen(Listener listener, void* data) {
    if (!listener) return MStatus::kFailure;
    host::setDiagnosticObserver([listener, data](const host::Diagnostic& diagnostic) {
        // Indexed by the numeric value of the host's place kind, so the order here must follow
        // that enumeration.
        static constexpr PlaceKind kPlaceKinds[] = {kNoPlace, kFile, kLine, kOffset};
        Message message;
        message.severity = diagnostic.severity == host::Severity::Warning ? kWarning : kError;
        message.kind = host::problemName(diagnostic.kind);
        // As shown: control bytes as \xHH.
        message.file = host::withControlBytesShown(diagnostic.place.path).c_str();
        message.placeKind = kPlaceKinds[static_cast<int>(diagnostic.place.kind)];
        message.at = diagnostic.place.at;
        message.text = host::withControlBytesShown(host::diagnosticText(diagnostic)).c_str();
        listener(message, data);
    });
    return MStatus::kSuccess;
}

void MMessageLog::stopListening() { host::setDiagnosticObserver(nullptr); }

void MMessageLog::showWarningsLeftOut() { host::reportWarningsLeftOut(); }
