/*
 * Builds references.html, with one part for each scene in the graph: its picture, what it uses and
 * what uses it. The scenes are ordered by shown text and cut into pieces, and the trees a piece
 * needs are read from the spill on the calling thread. Each piece is then turned into text on a
 * worker, or in place when no worker takes it. The calling thread waits for a whole batch and
 * writes its texts in order, so the page does not depend on which piece was done first.
 */
#include "SiteOverview.h"

#include "PageFile.h"
#include "PagePieces.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <sstream>

namespace telvorin {
namespace {

std::vector<std::string> namesOf(const ReferenceGraph& graph, const std::vector<std::uint32_t>& scenes) {
    std::vector<std::string> names;
    for (const std::uint32_t scene : scenes) names.push_back(sceneFileName(graph.scenes[scene].shown));
    return names;
}

// The scenes, each linked to its page where it has one, in byte order of what is shown.
void writeSceneList(std::ostream& page, const ReferenceGraph& graph, std::vector<std::uint32_t> scenes) {
    if (scenes.empty()) {
        page << "<p>None</p>\n";
        return;
    }
    // The list is taken by value, so sorting it leaves the graph's own order as it was for
    // namesOf.
    std::sort(scenes.begin(), scenes.end(), [&](std::uint32_t a, std::uint32_t b) { return graph.scenes[a].shown < graph.scenes[b].shown; });
    page << "<ul>\n";
    for (const std::uint32_t scene : scenes) {
        const std::string href = graph.hrefOf(scene);
        const std::string shown = escapeText(graph.scenes[scene].shown);
        page << "<li>" << (href.empty() ? shown : "<a href=\"" + href + "\">" + shown + "</a>") << "</li>\n";
    }
    page << "</ul>\n";
}

}  // namespace

// Reads the graph and the tree text handed in, and leaves the spill alone, which lets several
// workers run it at once on separate streams. The tree matters only where the scene has one;
// otherwise its direct uses are listed.
void SiteOverview::writeReferencesOf(std::ostream& page, std::uint32_t at, const std::string& tree) const {
    const ReferenceGraph::Scene& scene = graph_.scenes[at];
    const std::string href = graph_.hrefOf(at);
    const std::string shown = escapeText(scene.shown);
    page << "<h2>" << (href.empty() ? shown : "<a href=\"" + href + "\">" + shown + "</a>")
         << (scene.inRun ? "" : " <small>(not a scene of this run)</small>") << "</h2>\n"
         << referencePicture(sceneFileName(scene.shown), namesOf(graph_, scene.users), namesOf(graph_, scene.uses)) << "<h3>Uses</h3>\n";
    if (scene.hasTree) {
        page << LinkedText::decoded(tree, [this](std::uint32_t used) { return graph_.hrefOf(used); });
    } else {
        writeSceneList(page, graph_, scene.uses);
    }
    page << "<h3>Used By</h3>\n";
    writeSceneList(page, graph_, scene.users);
}

bool SiteOverview::writeReferences(RunLog& log, const Workers* pieceWorkers) {
    // Checked before the page is begun, as the trees are read while it is being written.
    if (!spillReadable(log, "references.html", treeSpill_)) return false;
    std::vector<std::uint32_t> order(graph_.scenes.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) { return graph_.scenes[a].shown < graph_.scenes[b].shown; });
    // The scenes' parts are made a piece of them at a time on the workers, some pieces side by
    // side, and written in turn: each is made of the graph alone, with its trees read here (the
    // spill is read on one thread).
    constexpr std::size_t kScenesAPiece = 128;
    constexpr std::size_t kPiecesTogether = 16;
    struct Piece {
        std::size_t first = 0;
        std::size_t end = 0;
        std::vector<std::string> trees;
        std::string text;
        std::exception_ptr threw;
    };
    const auto make = [this, &order](Piece& piece) {
        try {
            std::ostringstream text;
            // Trees are numbered from the start of their piece: in a piece that begins at 128,
            // scene 130 of the order has tree 2.
            for (std::size_t i = piece.first; i < piece.end; ++i) writeReferencesOf(text, order[i], piece.trees[i - piece.first]);
            piece.text = text.str();
        } catch (...) {
            // An exception must not leave a worker's task, so it is kept here for the calling
            // thread to rethrow.
            piece.threw = std::current_exception();
        }
    };
    return writePageFile(directory_ + "references.html", {}, log, [&](std::ostream& page) {
        page << sitePageStart("References") << "<p>Every scene that references another or is referenced, in byte order.</p>\n";
        if (order.empty()) page << "<p>None</p>\n";
        std::vector<Piece> pieces;
        for (std::size_t first = 0; first < order.size(); first += kScenesAPiece * kPiecesTogether) {
            // Drops the last batch's trees and texts, so that one batch at most is held in memory.
            pieces.clear();
            try {
                // A batch is 128 * 16 = 2048 scenes. With 3000 scenes the second batch starts at
                // 2048 and has 8 pieces, the last one running from 2944 to 3000.
                for (std::size_t at = first; at < std::min(order.size(), first + kScenesAPiece * kPiecesTogether); at += kScenesAPiece) {
                    Piece& piece = pieces.emplace_back();
                    piece.first = at;
                    piece.end = std::min(order.size(), at + kScenesAPiece);
                    for (std::size_t i = piece.first; i < piece.end; ++i) {
                        const ReferenceGraph::Scene& scene = graph_.scenes[order[i]];
                        // A scene without a tree still adds an empty string, which keeps the trees
                        // in step with the scenes.
                        piece.trees.push_back(scene.hasTree ? treeSpill_.read(scene.tree) : std::string());
                    }
                }
                // The pieces are not moved while the workers make them: all are in place first.
                for (Piece& piece : pieces) {
                    if (!pieceWorkers || !pieceWorkers->submit([&make, &piece] { make(piece); })) make(piece);
                }
            } catch (...) {
                // Tasks already handed over refer to pieces and make, so they must end before
                // unwinding destroys either.
                if (pieceWorkers) pieceWorkers->waitForAll();
                throw;
            }
            if (pieceWorkers) pieceWorkers->waitForAll();
            for (Piece& piece : pieces) {
                // Looked at in page order, so of several failed pieces the earliest is the one
                // reported.
                if (piece.threw) std::rethrow_exception(piece.threw);
                page << piece.text;
            }
        }
        page << sitePageEnd();
    });
}

}  // namespace telvorin
