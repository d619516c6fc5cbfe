#include "PageFile.h"
#include "Site.h"
#include "SiteOverview.h"

#include <algorithm>
#include <fstream>
#include <optional>

namespace telvorin {
namespace {

// A row of a page as the last run wrote it, and as this run writes it.
struct Edit {
    std::string before;
    std::string now;
    std::uint64_t at = 0;
};

bool sameReferences(const SceneRecord& before, const SceneRecord& now) {
    return before.references == now.references && before.referenceTree == now.referenceTree;
}

std::string toDoSectionOf(const SceneRecord& record) {
    std::string section;
    writeToDoSection(record, [&section](const std::string& piece) { section += piece; });
    return section;
}

// The site is edited only by a run that does not check the scenes' files.
std::string libraryCellsOf(const SceneRecord& record) {
    return libraryCellsOf(ReportedScene{record.scenePath, &record, "", std::nullopt}, toDoItems(record), {}, false);
}

// Finds where each edit's row lies on the page at path, read in blocks, and how long the page
// is; false when one is not there exactly once, or two overlap, or the page cannot be read.
// Found once, a row is where its scene's is: the page is the last run's.
bool findRows(const std::string& path, std::vector<Edit>& edits, std::uint64_t& pageBytes) {
    std::ifstream page(path, std::ios::binary);
    if (!page) return false;
    std::size_t longest = 0;
    for (const Edit& edit : edits) longest = std::max(longest, edit.before.size());
    if (longest == 0) return false;
    std::vector<std::size_t> found(edits.size(), 0);
    constexpr std::size_t kBlockBytes = std::size_t(1) << 20;
    // A row across two blocks is found in the text of both: the last block's end, kept, and
    // the next. One wholly in the part kept was found already.
    std::string text;
    std::uint64_t textAt = 0;
    std::size_t kept = 0;
    std::string block(kBlockBytes, '\0');
    for (;;) {
        page.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto read = static_cast<std::size_t>(page.gcount());
        if (read == 0) break;
        text.append(block, 0, read);
        for (std::size_t i = 0; i < edits.size(); ++i) {
            for (std::size_t at = text.find(edits[i].before); at != std::string::npos; at = text.find(edits[i].before, at + 1)) {
                if (at + edits[i].before.size() <= kept) continue;
                edits[i].at = textAt + at;
                ++found[i];
            }
        }
        kept = std::min(text.size(), longest - 1);
        textAt += text.size() - kept;
        text.erase(0, text.size() - kept);
    }
    pageBytes = textAt + text.size();
    if (page.bad() || std::any_of(found.begin(), found.end(), [](std::size_t times) { return times != 1; })) return false;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    for (std::size_t i = 1; i < edits.size(); ++i) {
        if (edits[i - 1].at + edits[i - 1].before.size() > edits[i].at) return false;
    }
    return true;
}

// The page at path again, each edit's row replaced where findRows found it on its pageBytes;
// false, after filing why in log, when it could not be written.
bool writeEdited(const std::string& path, const std::vector<Edit>& edits, std::uint64_t pageBytes, RunLog& log) {
    std::ifstream page(path, std::ios::binary);
    ReplacingFile file(path, LinkAtPath::Replaced);
    std::string block(std::size_t(1) << 20, '\0');
    // Copies the page's bytes up to end.
    std::uint64_t copied = 0;
    const auto copyTo = [&](std::uint64_t end) {
        while (page && copied < end) {
            page.read(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), end - copied)));
            const auto read = static_cast<std::size_t>(page.gcount());
            file.write(std::string_view(block.data(), read));
            copied += read;
        }
    };
    for (const Edit& edit : edits) {
        copyTo(edit.at);
        file.write(edit.now);
        page.ignore(static_cast<std::streamsize>(edit.before.size()));
        copied += edit.before.size();
    }
    copyTo(pageBytes);
    // A page that is not as findRows read it is not written over.
    const bool readWhole = !page.bad() && copied == pageBytes && page.peek() == std::char_traits<char>::eof();
    if (readWhole && file.commit()) {
        ++log.pagesWritten;
        return true;
    }
    const std::string why = readWhole ? file.failure() : "the page as the last run left it cannot be read";
    filePageFailure(log, {}, path, writingFailure(path, why));
    return false;
}

}  // namespace

SiteEdit editSitePages(const std::string& directory, const std::vector<SceneChange>& changes, SiteCounts& counts, RunLog& log) {
    std::vector<Edit> toDos;
    std::vector<Edit> library;
    SiteCounts now = counts;
    for (const SceneChange& change : changes) {
        const SceneRecord& before = *change.before;
        const SceneRecord& after = *change.now;
        // What reaches beyond the scene's rows: the graph's pages and every scene's "used by",
        // or the authors page's order.
        if (!sameReferences(before, after) || authorRowsOf(before) != authorRowsOf(after)) return SiteEdit::NotEdited;
        Edit toDo{toDoSectionOf(before), toDoSectionOf(after)};
        if (toDo.before != toDo.now) toDos.push_back(std::move(toDo));
        Edit row{libraryCellsOf(before), libraryCellsOf(after)};
        if (row.before != row.now) library.push_back(std::move(row));
        now.documentedNodes = now.documentedNodes - before.nodes.size() + after.nodes.size();
        now.toDos = now.toDos - toDoItems(before) + toDoItems(after);
    }
    const std::string toDoPage = directory + "todo.html";
    const std::string libraryPage = directory + "library.html";
    std::uint64_t toDoBytes = 0;
    std::uint64_t libraryBytes = 0;
    if ((!toDos.empty() && !findRows(toDoPage, toDos, toDoBytes)) || (!library.empty() && !findRows(libraryPage, library, libraryBytes))) {
        return SiteEdit::NotEdited;
    }
    bool written = toDos.empty() || writeEdited(toDoPage, toDos, toDoBytes, log);
    written &= library.empty() || writeEdited(libraryPage, library, libraryBytes, log);
    counts = now;
    return written ? SiteEdit::Edited : SiteEdit::Failed;
}

}  // namespace telvorin
