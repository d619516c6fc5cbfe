#pragma once
// Every problem the host's scene readers report, one kind each, and the one wording of each
// kind, so that the same problem reads the same in .ma and .mb files. The wordings are known
// at compile time, so that a call making a problem is held to the details its wording takes.

#include <cstddef>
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
    VariableNotSet,
    // Reference edits.
    EditsMalformed,
    EditsPerValueBudget,
    EditBytesBudget,
    EditsPerOpenBudget,
    EditsFailed,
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

struct ProblemWording {
    ReadProblem kind;
    // The kind's name in reports: its enumerator's words in lower case, joined by '-'.
    const char* name;
    const char* text;
};

// In the enumeration's order, as the checks below hold.
inline constexpr ProblemWording kProblemWordings[] = {
    {ReadProblem::CannotOpen, "cannot-open", "cannot open: {0}"},
    {ReadProblem::NotRegularFile, "not-regular-file", "not a regular file"},
    {ReadProblem::EmptyFile, "empty-file", "the file is empty; not a {0} scene file"},
    {ReadProblem::NotAScene, "not-a-scene", "not a {0} scene file ({1})"},
    {ReadProblem::SizeUnknown, "size-unknown", "cannot find the size of the file"},
    {ReadProblem::ReadFailed, "read-failed", "cannot read {0}: {1}"},
    {ReadProblem::EndsInside, "ends-inside", "file ends inside {0}"},
    {ReadProblem::RunsPastEnd, "runs-past-end", "{0} runs past the end of the file ({1} bytes)"},
    {ReadProblem::TopGroupDoesNotFit, "top-group-does-not-fit", "the scene's top group of {0} bytes does not fit in the file ({1} bytes); is it truncated?"},
    {ReadProblem::TrailingBytes, "trailing-bytes", "{0} bytes after the scene's top group are ignored"},
    {ReadProblem::TooLong, "too-long", "{0} is longer than {1}"},
    {ReadProblem::NodeBudget, "node-budget", "scene has more than {0} nodes"},
    {ReadProblem::KeptBytesBudget, "kept-bytes-budget", "scene keeps more than {0} of names and strings"},
    {ReadProblem::OutOfMemory, "out-of-memory", "out of memory while reading"},
    {ReadProblem::ChunkBudget, "chunk-budget", "more than {0} chunks"},
    {ReadProblem::GroupDepth, "group-depth", "groups nested deeper than {0} levels"},
    {ReadProblem::StatementTooLong, "statement-too-long", "{0}: statement too long"},
    {ReadProblem::WarningsNotShown, "warnings-not-shown", "{0} more warnings not shown"},
    {ReadProblem::ReferenceTooDeep, "reference-too-deep", "reference {0} is nested deeper than {1} levels; not loaded"},
    {ReadProblem::ReferencePathTooLong, "reference-path-too-long", "reference {0} is longer than {1} once its variables are expanded; not loaded"},
    {ReadProblem::ReferenceNotFound, "reference-not-found", "cannot find referenced file {0}; not loaded"},
    {ReadProblem::ReferenceNotRegular, "reference-not-regular", "referenced file {0} is not a regular file; not loaded"},
    {ReadProblem::ReferenceCycle, "reference-cycle", "reference cycle: {0} is already being read; not loaded"},
    {ReadProblem::TooManyReferences, "too-many-references", "more than {0} referenced files; {1} not loaded"},
    {ReadProblem::ReferenceIncomplete, "reference-incomplete", "cannot read referenced file {0} completely"},
    {ReadProblem::ReferenceWithoutPath, "reference-without-path", "\"FREF\" chunk without a file path; ignored"},
    {ReadProblem::InvalidNamespace, "invalid-namespace",
     "reference {0}: invalid namespace \"{1}\" (letters, digits, '_' and ':' only); not loaded"},
    {ReadProblem::VariableNotSet, "variable-not-set", "environment variable {0} is not set; paths that use it are looked for as written"},
    {ReadProblem::EditsMalformed, "edits-malformed", "reference edits of {0} cannot be read: {1}; none of them applied"},
    {ReadProblem::EditsPerValueBudget, "edits-per-value-budget", "reference edits of {0} are more than {1}; none of them applied"},
    {ReadProblem::EditBytesBudget, "edit-bytes-budget", "an edit of {0} is longer than {1}; none of its reference node's edits applied"},
    {ReadProblem::EditsPerOpenBudget, "edits-per-open-budget", "scene records more than {0} reference edits; those of {1} not applied"},
    {ReadProblem::EditsFailed, "edits-failed", "{0} reference edits of {1} name nodes that are not loaded; skipped"},
    {ReadProblem::InvalidNodeName, "invalid-node-name", "invalid node name \"{0}\" (letters, digits, '_' and ':' only); node not created"},
    {ReadProblem::UnknownParent, "unknown-parent", "unknown parent \"{0}\" of node \"{1}\""},
    {ReadProblem::NoCommand, "no-command", "a statement must start with a command"},
    {ReadProblem::UnknownFlag, "unknown-flag", "{0}: unknown flag {1}"},
    {ReadProblem::FlagLacksValue, "flag-lacks-value", "{0}: flag {1} lacks its value"},
    {ReadProblem::MissingArgument, "missing-argument", "{0}: needs {1}"},
    {ReadProblem::NamesNoAttribute, "names-no-attribute", "setAttr: \"{0}\" names no attribute"},
    {ReadProblem::NoNodeNamed, "no-node-named", "setAttr: no node named \"{0}\""},
    {ReadProblem::WrongValue, "wrong-value", "setAttr {0}: expects {1}"},
    {ReadProblem::BadConcatenation, "bad-concatenation", "unexpected text in a string concatenation"},
    {ReadProblem::UnclosedList, "unclosed-list", "list without its closing brace"},
    {ReadProblem::NoEndLine, "no-end-line", "no end-of-file line; the file may be cut short"},
    {ReadProblem::HeaderDoesNotFit, "header-does-not-fit", "a chunk header does not fit in the {0} bytes left of its group"},
    {ReadProblem::OverrunsGroup, "overruns-group", "{0} overruns its group, which ends at offset {1}"},
    {ReadProblem::PaddingOverrunsGroup, "padding-overruns-group", "{0}: its padding overruns its group, which ends at offset {1}"},
    {ReadProblem::GroupWithoutType, "group-without-type", "{0} is a group without room for its type"},
    {ReadProblem::ForeignGroup, "foreign-group", "a {0} group cannot appear in a {1} file"},
    {ReadProblem::ChunkTooShort, "chunk-too-short", "{0} is too short for what it holds"},
    {ReadProblem::StringPastChunk, "string-past-chunk", "a string runs past the end of its {0} chunk"},
    {ReadProblem::ValueKindMismatch, "value-kind-mismatch", "{0} chunk cannot set {1}, which holds {2}; ignored"},
    {ReadProblem::FormWithoutStart, "form-without-start", "{0} form does not start with a {1} chunk; skipped"},
    {ReadProblem::NodeChunkTrailingBytes, "node-chunk-trailing-bytes",
     "\"CREA\" chunk holds {0} bytes after the node's names, neither none nor a 16-byte id; node not created"},
    {ReadProblem::PluginWithoutHeader, "plugin-without-header", "\"PLUG\" chunk without its name and version; ignored"},
    {ReadProblem::PluginTableCut, "plugin-table-cut", "\"PLUG\" chunk ends inside its node type table; the rest is ignored"},
    {ReadProblem::AttributeWithoutNames, "attribute-without-names", "\"ATTR\" chunk of a string attribute without its long and short names; ignored"},
    {ReadProblem::UnknownCodePage, "unknown-code-page",
     "unknown code page \"{0}\"; the file's strings are read as UTF-8, or as code page {1} where they are not valid UTF-8"},
    {ReadProblem::InvalidCodePageBytes, "invalid-code-page-bytes", "bytes not valid in code page {0} replaced by U+FFFD"},
    {ReadProblem::Other, "other", "{0}"},
};
constexpr bool problemWordingsInOrder() {
    for (int i = 0; i < kReadProblemCount; ++i) {
        if (static_cast<int>(kProblemWordings[i].kind) != i) return false;
    }
    return true;
}
static_assert(sizeof kProblemWordings / sizeof kProblemWordings[0] == kReadProblemCount, "every problem has its wording");
static_assert(problemWordingsInOrder(), "wordings in the order of their kinds");

// The wording of kind: text with "{0}", "{1}", ... where its details go.
constexpr const char* problemWording(ReadProblem kind) {
    const int index = static_cast<int>(kind);
    return index >= 0 && index < kReadProblemCount ? kProblemWordings[index].text : "";
}

// The name of kind, as reports give it ("no-end-line").
constexpr const char* problemName(ReadProblem kind) {
    const int index = static_cast<int>(kind);
    return index >= 0 && index < kReadProblemCount ? kProblemWordings[index].name : "";
}

// How many details the wording of kind takes: one more than its highest "{N}".
constexpr std::size_t problemDetailCount(ReadProblem kind) {
    std::size_t count = 0;
    for (const char* c = problemWording(kind); *c; ++c) {
        if (c[0] == '{' && c[1] >= '0' && c[1] <= '9' && c[2] == '}') {
            const std::size_t index = static_cast<std::size_t>(c[1] - '0');
            if (index + 1 > count) count = index + 1;
        }
    }
    return count;
}

// The wording of kind with its details in place; a detail over 1 KiB is shown by its start
// and its end with "..." between, so that the wording itself is never cut.
std::string describeProblem(ReadProblem kind, const std::vector<std::string>& details = {});

// "16 MiB" for a whole number of MiB, "N bytes" otherwise: how budgets are shown.
std::string describeBytes(std::uint64_t bytes);

}  // namespace host
