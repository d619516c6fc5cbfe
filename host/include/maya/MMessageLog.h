#pragma once
// The host's own messages as data, for a plug-in that keeps what its run showed (a report
// of the run): each with its severity, its kind, its place and its words.

#include <maya/MStatus.h>
#include <maya/MString.h>

class MMessageLog {
public:
    enum Severity { kError, kWarning };
    // Where a message is: nowhere, a file as a whole, a line of a text file (from 1), or a
    // byte offset of a binary one.
    enum PlaceKind { kNoPlace, kFile, kLine, kOffset };
    struct Message {
        Severity severity = kError;
        // The problem's name, such as "no-end-line"; "other" for one of no kind of its own.
        MString kind;
        MString file;
        PlaceKind placeKind = kNoPlace;
        unsigned long long at = 0;  // the line or the offset
        // The words shown after the place and the severity.
        MString text;
    };
    using Listener = void (*)(const Message& message, void* data);

    // Calls listener with each message the host shows from now on, as it shows it (quiet
    // programs that do not show it call it too), until stopListening. One listener at a time.
    static MStatus listen(Listener listener, void* data);
    static void stopListening();
    // Shows now, rather than when the command ends, how many warnings each file read in the
    // command left out past the most it shows.
    static void showWarningsLeftOut();
};
