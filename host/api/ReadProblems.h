#pragma once
// Every problem the host's scene readers report, one kind each, and the one wording of each
// kind, so that the same problem reads the same in .ma and .mb files. A message is placed
// ("FILE:LINE: " or "FILE: offset N: ") in front of its wording by the reader.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class ReadProblem {
    // The file as a whole.
    CannotOpen,
    NotRegularFile,
    EmptyFile,
    NotAScene,
    SizeUnknown,
    ReadFailed,
    EndsInside,
    RunsPastEnd,
    TopGroupDoesNotFit,
    TrailingBytes,
    // Budgets against hostile files.
    TooLong,
    NodeBudget,
    KeptBytesBudget,
    OutOfMemory,
    ChunkBudget,
    GroupDepth,
    StatementTooLong,
    WarningsNotShown,
    // References.
    ReferenceTooDeep,
    ReferencePathTooLong,
    ReferenceNotFound,
    ReferenceNotRegular,
    ReferenceCycle,
    TooManyReferences,
    ReferenceIncomplete,
    ReferenceWithoutPath,
    InvalidNamespace,
    // Nodes, in either format.
    InvalidNodeName,
    UnknownParent,
    // ASCII statements.
    NoCommand,
    UnknownFlag,
    FlagLacksValue,
    MissingArgument,
    NamesNoAttribute,
    NoNodeNamed,
    WrongValue,
    BadConcatenation,
    UnclosedList,
    NoEndLine,
    // Binary chunks and groups.
    HeaderDoesNotFit,
    OverrunsGroup,
    PaddingOverrunsGroup,
    GroupWithoutType,
    ForeignGroup,
    ChunkTooShort,
    StringPastChunk,
    ValueKindMismatch,
    FormWithoutStart,
    NodeChunkTrailingBytes,
    PluginWithoutHeader,
    PluginTableCut,
    AttributeWithoutNames,
    // Text.
    UnknownCodePage,
    InvalidCodePageBytes,
    // From a reader other than the host's own.
    Other,
};
constexpr int kReadProblemCount = static_cast<int>(ReadProblem::Other) + 1;

// The wording of kind: text with "{0}", "{1}", ... where its details go.
const char* problemWording(ReadProblem kind);
// The wording of kind with its details in place.
std::string describeProblem(ReadProblem kind, const std::vector<std::string>& details = {});

// "16 MiB" for a whole number of MiB, "N bytes" otherwise: how budgets are shown.
std::string describeBytes(std::uint64_t bytes);

}  // namespace host
