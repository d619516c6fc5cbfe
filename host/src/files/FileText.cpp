/*
 * Brings the strings of one scene file to UTF-8. Once a code page is declared, non-ASCII text is
 * converted as it is stored; before that it is stored as written and queued in pending_. After the
 * reader is done, finish picks one encoding for the whole queue: UTF-8 if every queued string
 * passes as that, the fallback if one does not. Attribute text counts against the byte budget in
 * the shared state.
 */
#include "FileReading.h"

#include <algorithm>
#include <set>
#include <utility>

namespace host::files {
namespace {

// What a file that declares no code page is read as when its strings are not all UTF-8.
constexpr const char kFallbackCodePage[] = "1252";

}  // namespace

FileText::FileText(Scene& scene, FileReport& report, SceneOpen& state) : scene_(scene), report_(report), state_(state) {}

void FileText::declare(const std::string& codePage, std::uint64_t offset) {
    if (codePage.empty()) return;
    declared_ = openCodePage(codePage);
    // A name that cannot be opened leaves declared_ null, so later strings are queued for finish.
    if (declared_) {
        declaredName_ = codePage;
        declaredUtf8_ = isUtf8Name(codePage);
    } else {
        report_.warn(offset, problem<ReadProblem::UnknownCodePage>(codePage, kFallbackCodePage));
    }
}

std::string FileText::converted(CodePage& codePage, const std::string& name, const std::string& bytes, std::uint64_t offset) {
    std::string text;
    // Only the first bad string is reported; for later ones, too, whatever toUtf8 left in text is
    // returned.
    if (!codePage.toUtf8(bytes, text) && !warnedInvalid_) {
        warnedInvalid_ = true;
        report_.warn(offset, problem<ReadProblem::InvalidCodePageBytes>(name));
    }
    return text;
}

std::string FileText::declaredText(std::string bytes, std::uint64_t offset) {
    // The text of a file declared UTF-8 is well-formed but for a stray byte: only that needs
    // the converter, which decides it.
    if (declaredUtf8_ && isUtf8(bytes)) return bytes;
    return converted(*declared_, declaredName_, bytes, offset);
}

bool FileText::setString(std::size_t node, Attribute& attribute, std::string value, std::uint64_t offset) {
    // A value set again replaces the one kept.
    state_.keptBytes -= std::min<std::uint64_t>(state_.keptBytes, attribute.text.size());
    attribute.text.clear();
    const bool ascii = isAscii(value);
    if (declared_ && !ascii) value = declaredText(std::move(value), offset);
    // Charged after conversion, so the size counted is that of the stored text. On failure the
    // attribute stays empty, in step with the bytes given back above.
    if (!keepBytes(state_, report_, value.size(), offset)) return false;
    attribute.text = std::move(value);
    // The 1 added keeps a value at offset 0 apart from the 0 stored for a referenced file.
    attribute.setAt = report_.referenced() ? 0 : offset + 1;
    if (!declared_ && !ascii) {
        const Node& owner = scene_.node(node);
        // The index comes from pointer arithmetic, so attribute must be an element of this node's
        // attributes.
        pending_.push_back({node, static_cast<std::size_t>(&attribute - owner.attributes.data()), offset, isUtf8(attribute.text)});
    }
    return true;
}

std::string FileText::referencePath(const std::string& written, std::uint64_t offset) {
    if (isAscii(written) || !declared_) return written;
    return declaredText(written, offset);
}

void FileText::referenceRecorded(std::uint64_t offset) {
    const std::size_t last = scene_.references().size() - 1;
    const std::string& path = scene_.references()[last];
    if (!declared_ && !isAscii(path)) pending_.push_back({kNoNode, last, offset, isUtf8(path)});
}

std::string& FileText::textOf(const Pending& pending) {
    if (pending.node == kNoNode) return scene_.reference(pending.index);
    return scene_.node(pending.node).attributes[pending.index].text;
}

bool FileText::finish() {
    if (pending_.empty()) return true;
    // Well-formed text needs no converter; the converter decides the rest.
    std::unique_ptr<CodePage> utf8;
    std::string ignored;
    bool allUtf8 = true;
    for (const Pending& pending : pending_) {
        if (pending.wellFormed) continue;
        // Read again here, as a later set may have replaced the text that was queued.
        const std::string& text = textOf(pending);
        if (isUtf8(text)) continue;
        if (!utf8) utf8 = openCodePage("UTF-8");
        allUtf8 = utf8 && utf8->toUtf8(text, ignored);
        if (!allUtf8) break;
    }
    if (allUtf8) return true;
    // One string that fails sends the whole queue here, well-formed ones included: the UTF-8 bytes
    // C3 A9 come out as two characters.
    std::unique_ptr<CodePage> fallback = openCodePage(kFallbackCodePage);
    if (!fallback) return true;
    // A value set twice by the file is one string: it is converted once.
    std::set<std::pair<std::size_t, std::size_t>> done;
    for (const Pending& pending : pending_) {
        if (!done.insert({pending.node, pending.index}).second) continue;
        std::string& text = textOf(pending);
        if (isAscii(text)) continue;
        std::string kept = converted(*fallback, kFallbackCodePage, text, pending.offset);
        const bool isAttribute = pending.node != kNoNode;
        // Only growth is charged, as setString counted the original: 3 bytes that become 4 add 1.
        if (isAttribute && kept.size() > text.size() && !keepBytes(state_, report_, kept.size() - text.size(), pending.offset)) return false;
        text = std::move(kept);
    }
    return true;
}

}  // namespace host::files
