#include "PageFile.h"

#include <maya/MPxCommand.h>
#include <maya/MString.h>

#include <filesystem>
#include <fstream>

namespace telvorin {

bool writePageFile(const std::string& path, const std::function<void(std::ostream&)>& writePieces) {
    // Paths are UTF-8; on Windows the page is opened by its UTF-16 name.
    std::ofstream page(std::filesystem::u8path(path));
    if (page) {
        writePieces(page);
        page.close();
    }
    if (!page) {
        showPageError("ERROR writing " + path + "\n");
        return false;
    }
    return true;
}

void showPageError(const std::string& message) { MPxCommand::displayError(MString(message.c_str())); }

}  // namespace telvorin
