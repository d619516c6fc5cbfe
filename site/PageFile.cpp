#include "PageFile.h"

#include "HostInterface.h"

#include <fstream>

namespace telvorin {

bool writePageFile(const std::string& path, const std::function<void(std::ostream&)>& writePieces) {
    std::ofstream page(path);
    if (page) {
        writePieces(page);
        page.close();
    }
    if (!page) {
        showError("ERROR writing " + path + "\n");
        return false;
    }
    return true;
}

}  // namespace telvorin
