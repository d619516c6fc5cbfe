#include "JsonStream.h"
#include "PageFile.h"
#include "PageText.h"
#include "Site.h"
#include "WorkAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace telvorin {
namespace {

// Text as XML holds it: valid UTF-8 (U+FFFD for what is not), escaped for text and quoted
// attributes. Printable ASCII, most text, is only escaped.
std::string xmlOf(const std::string& text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return escapeText(text);
    return escapeText(Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>());
}

// A text from a scene or the run: control bytes shown as \xHH first (XML has no place for
// them, escaped or not).
std::string xmlText(const std::string& text) { return xmlOf(controlBytesShown(text)); }

// One test case's elements, and whether it holds a failure and an error.
struct Case {
    std::string elements;
    bool failed = false;
    bool erred = false;
};

// The scene's notes as its case's output: one line an item, made XML at once.
std::string systemOut(const SceneRecord& record) {
    std::string notes;
    for (const NodeNotes& node : record.nodes) {
        for (const NoteItem& item : node.items) notes += controlBytesShown(node.name + ": \\" + item.tag + " " + item.text) + "\n";
    }
    return notes.empty() ? "" : "    <system-out>" + xmlOf(notes) + "</system-out>\n";
}

void addFailures(Case& testCase, const std::vector<Finding>& failures) {
    for (const Finding& failure : failures) {
        testCase.elements += "    <error type=\"" + std::string(findingKindName(failure.kind)) + "\" message=\"" + xmlText(failure.message) + "\"/>\n";
        testCase.erred = true;
    }
}

}  // namespace

struct JUnitReport::Output {
    explicit Output(const std::string& path) : file(path, LinkAtPath::Refused), cases(std::tmpfile()) {
        if (!cases) reason = std::strerror(errno);
    }
    ~Output() {
        ahead.drop();
        if (cases) std::fclose(cases);
    }
    void add(const std::string& name, const Case& testCase) {
        ++tests;
        failed += testCase.failed ? 1 : 0;
        erred += testCase.erred ? 1 : 0;
        const std::string text = "  <testcase classname=\"telvorin\" name=\"" + xmlText(name) + "\"" +
                                 (testCase.elements.empty() ? "/>\n" : ">\n" + testCase.elements + "  </testcase>\n");
        if (cases && reason.empty() && std::fwrite(text.data(), 1, text.size(), cases) != text.size()) reason = std::strerror(errno);
    }

    ReplacingFile file;
    // The test cases, until the counts that go before them are known.
    std::FILE* cases;
    std::string reason;
    std::size_t tests = 0;
    std::size_t failed = 0;
    std::size_t erred = 0;
    // A scene's systemOut, made on a worker; only the worker touches it while it works.
    WorkAhead ahead;
    std::string aheadOut;
};

JUnitReport::JUnitReport(const std::string& path) : path_(path), output_(std::make_unique<Output>(path)) {}

JUnitReport::~JUnitReport() = default;

void JUnitReport::addScene(const ReportedScene& scene, const std::vector<Finding>& findings, const std::vector<Finding>& failures) {
    Case testCase;
    for (const Finding& finding : findings) {
        if (!finding.fails) continue;
        testCase.elements += "    <failure type=\"" + std::string(findingKindName(finding.kind)) + "\" message=\"" + xmlText(finding.message) + "\"/>\n";
        testCase.failed = true;
    }
    addFailures(testCase, failures);
    Output& out = *output_;
    if (out.ahead.finish(scene.path) == WorkAhead::Outcome::Done) {
        testCase.elements += out.aheadOut;
    } else if (scene.record) {
        testCase.elements += systemOut(*scene.record);
    }
    out.aheadOut.clear();
    out.add(scene.path, testCase);
}

void JUnitReport::startScene(const ReportedScene& scene, const Workers& workers) {
    if (!worthWorkingAhead(scene.record)) return;
    Output& out = *output_;
    out.ahead.start(workers, scene.path, [&out, record = scene.record] { out.aheadOut = systemOut(*record); });
}

void JUnitReport::dropScene() {
    output_->ahead.drop();
    output_->aheadOut.clear();
}

bool JUnitReport::finish(RunLog& log) {
    std::vector<Finding> own;
    for (const RunLog::Failure& failure : log.failures) {
        if (failure.scene == RunLog::kNoScene) own.push_back(failure.finding);
    }
    if (!own.empty()) {
        Case testCase;
        addFailures(testCase, own);
        output_->add("the site's pages", testCase);
    }
    Output& out = *output_;
    const std::string counts = "tests=\"" + std::to_string(out.tests) + "\" failures=\"" + std::to_string(out.failed) + "\" errors=\"" +
                               std::to_string(out.erred) + "\"";
    out.file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites " + counts + ">\n<testsuite name=\"telvorin\" " + counts +
                   " skipped=\"0\">\n");
    if (out.cases && out.reason.empty()) {
        std::rewind(out.cases);
        char buffer[1 << 16];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, out.cases)) > 0;) out.file.write(std::string_view(buffer, read));
        if (std::ferror(out.cases)) out.reason = std::strerror(errno);
    }
    out.file.write("</testsuite>\n</testsuites>\n");
    const bool written = out.reason.empty() && out.file.commit();
    if (written) return true;
    filePageFailure(log, {}, path_, writingFailure(path_, out.reason.empty() ? out.file.failure() : out.reason));
    return false;
}

}  // namespace telvorin
