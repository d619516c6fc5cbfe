#include "Survey.h"

#include <maya/MDGContext.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <utility>

namespace telvorin {
namespace {

constexpr const char* kTagWords[] = {"\\author", "\\date", "\\todo", "\\brief", "\\notes", "\\requires"};

std::string& sectionOf(NodeNotes& notes, NotesTag tag) {
    switch (tag) {
        case kAuthorTag: return notes.author;
        case kDateTag: return notes.date;
        case kTodoTag: return notes.todo;
        case kNotesTag: return notes.notes;
        case kRequiresTag: return notes.requirements;
        default: return notes.brief;
    }
}

// Only these three bytes separate words; a carriage return belongs to the word before it.
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

NotesTag lookupNotesTag(const std::string& word) {
    if (word.empty() || word[0] != '\\') return kNoTag;
    for (int tag = kAuthorTag; tag < kNoTag; ++tag) {
        if (word == kTagWords[tag]) return static_cast<NotesTag>(tag);
    }
    return kNoTag;
}

void parseNotesText(const std::string& text, NodeNotes& notes) {
    std::string* section = &notes.brief;
    for (std::size_t i = 0; i < text.size();) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !isSeparator(text[end])) ++end;
        // Only a word that starts with a backslash can be a tag: the others are copied
        // without being looked up.
        const NotesTag tag = text[i] == '\\' ? lookupNotesTag(text.substr(i, end - i)) : kNoTag;
        if (tag != kNoTag) {
            section = &sectionOf(notes, tag);
            notes.items.push_back({kTagWords[tag] + 1, ""});
        } else {
            section->append(text, i, end - i);
            *section += ' ';
            if (notes.items.empty()) notes.items.push_back({"brief", ""});
            std::string& item = notes.items.back().text;
            if (!item.empty()) item += ' ';
            item.append(text, i, end - i);
        }
        i = end;
    }
    // Sections grow word by word; a run keeps one record per documented node, so each keeps
    // only its own bytes.
    for (std::string* kept : {&notes.author, &notes.date, &notes.todo, &notes.brief, &notes.notes, &notes.requirements}) {
        kept->shrink_to_fit();
    }
    for (NoteItem& item : notes.items) item.text.shrink_to_fit();
    notes.items.shrink_to_fit();
}

void collectNodeNotes(SceneRecord& record, const MObject& node) {
    MFnDependencyNode dependencyNode(node);
    MStatus status;
    MPlug notesPlug = dependencyNode.findPlug("notes", &status);
    if (!status) return;

    NodeNotes notes;
    // Nodes of the hierarchy need only be unique among their siblings: they are named by
    // their partial path, which names one node.
    MStatus dagStatus;
    MFnDagNode dagNode(node, &dagStatus);
    notes.name = (dagStatus ? dagNode.partialPathName() : dependencyNode.name()).asChar();
    notes.typeName = dependencyNode.typeName().asChar();
    MString value;
    notesPlug.getValue(value, MDGContext::fsNormal);
    parseNotesText(value.asChar(), notes);
    notes.notesOffset = notesPlug.sourceOffset();
    record.insertNode(std::move(notes));
}

}  // namespace telvorin
