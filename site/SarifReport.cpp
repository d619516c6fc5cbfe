/*
 * Streams findings to a SARIF 2.1.0 file while a run goes on. The constructor writes the head and
 * leaves the "results" array open, addScene() appends to it, and finish() adds the log's failures,
 * closes what is open and commits the file. Calls must come in that order, since text handed to
 * the stream is not taken back.
 */
#include "JsonStream.h"
#include "PageFile.h"
#include "PageText.h"
#include "Site.h"
#include "TelvorinVersion.h"

namespace telvorin {
namespace {

// "missing-texture" as "MissingTexture": a rule's name as code scanning shows it.
std::string ruleName(FindingKind kind) {
    std::string name;
    bool upper = true;
    for (const char* c = findingKindName(kind); *c; ++c) {
        if (*c == '-') {
            upper = true;
        } else {
            // Letters a to z are raised at the start and after a "-"; a digit there is copied as
            // it is.
            name += upper && *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
            upper = false;
        }
    }
    return name;
}

// Three characters are needed: "C:/" passes, while "C:" and "C:x" do not.
bool isDriveLetterPath(const std::string& path) {
    return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':' &&
           (path[2] == '/' || path[2] == '\\');
}

// A path as a URI: a relative reference for a relative path, a file URI for an absolute one;
// either way with "/" between parts, percent-encoded.
std::string uriOf(std::string path) {
    for (char& c : path) c = c == '\\' ? '/' : c;
    if (isDriveLetterPath(path)) return "file:///" + path.substr(0, 2) + encodeLink(path.substr(2));
    return (!path.empty() && path[0] == '/' ? "file://" : "") + encodeLink(path);
}

Json resultOf(const Finding& finding) {
    // Also sent as "ruleIndex", a position in the constructor's rules array, so kEveryFindingKind
    // must list the kinds in the order of their values, from 0.
    const int rule = static_cast<int>(finding.kind);
    Json result{{"ruleId", findingKindName(finding.kind)},
                {"ruleIndex", rule},
                {"level", severityName(findingSeverity(finding.kind))},
                {"message", {{"text", finding.message}}}};
    // The scene wins over the file; a finding with neither gets no "locations".
    const std::optional<std::string>& where = finding.scene ? finding.scene : finding.file;
    if (where) {
        Json physical{{"artifactLocation", {{"uri", uriOf(*where)}}}};
        if (finding.line) physical["region"] = {{"startLine", *finding.line}};
        // Replaces the region set from the line, so a finding with both keeps its byte offset.
        if (finding.offset) physical["region"] = {{"byteOffset", *finding.offset}};
        result["locations"] = Json::array({{{"physicalLocation", physical}}});
    }
    result["baselineState"] = finding.baselined ? "unchanged" : "new";
    return result;
}

}  // namespace

// The stream's callback holds this object's address, so an Output stays behind its pointer and is
// not moved.
struct SarifReport::Output {
    explicit Output(const std::string& path) : file(path, LinkAtPath::Refused), json([this](const std::string& piece) { file.write(piece); }) {}
    ReplacingFile file;
    JsonStream json;
};

SarifReport::SarifReport(const std::string& path) : path_(path), output_(std::make_unique<Output>(path)) {
    JsonStream& json = output_->json;
    json.beginObject();
    json.value("$schema", "https://json.schemastore.org/sarif-2.1.0.json");
    json.value("version", "2.1.0");
    json.beginArray("runs");
    json.beginObject();
    Json rules = Json::array();
    for (const FindingKind kind : kEveryFindingKind) {
        rules.push_back({{"id", findingKindName(kind)},
                         {"name", ruleName(kind)},
                         {"shortDescription", {{"text", findingKindDescription(kind)}}},
                         {"fullDescription", {{"text", findingKindDescription(kind)}}},
                         {"defaultConfiguration", {{"level", severityName(findingSeverity(kind))}}}});
    }
    json.value("tool", {{"driver", {{"name", "telvorin"}, {"version", TELVORIN_VERSION}, {"rules", rules}}}});
    json.beginArray("results");
}

// Defined here because unique_ptr needs the whole of Output to delete it.
SarifReport::~SarifReport() = default;

void SarifReport::addScene(const std::vector<Finding>& findings) {
    for (const Finding& finding : findings) output_->json.element(resultOf(finding));
}

bool SarifReport::finish(RunLog& log, bool succeeded) {
    JsonStream& json = output_->json;
    for (const RunLog::Failure& failure : log.failures) json.element(resultOf(failure.finding));
    // Four levels are open here: results, the run, "runs" and the root. "invocations" belongs to
    // the run, so it goes between the first end() and the second.
    json.end();
    json.value("invocations", Json::array({{{"executionSuccessful", succeeded}}}));
    json.end();
    json.end();
    json.end();
    if (output_->file.commit()) return true;
    // Filed after the log's failures were written, so this one reaches the log and not the report.
    filePageFailure(log, {}, path_, writingFailure(path_, output_->file.failure()));
    return false;
}

}  // namespace telvorin
