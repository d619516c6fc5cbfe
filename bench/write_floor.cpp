// The write floor of a documentation run: recreates the files a manifest lists, with their
// names and sizes, in a fresh folder DIR, each opened, written once and closed: as little as
// a page writer can do.
//
//   write_floor DIR MANIFEST
//
// Each manifest line is "SIZE NAME".

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_floor DIR MANIFEST\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::ifstream manifest(argv[2]);
    std::vector<std::pair<std::size_t, std::string>> files;
    std::size_t largest = 0;
    for (std::size_t size = 0; manifest >> size;) {
        std::string name;
        std::getline(manifest >> std::ws, name);
        files.emplace_back(size, name);
        if (size > largest) largest = size;
    }
    if (files.empty() || ::mkdir(folder.c_str(), 0755) != 0) {
        std::perror(folder.c_str());
        return 1;
    }
    const std::vector<char> content(largest, 'x');
    for (const auto& [size, name] : files) {
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, content.data(), size) != static_cast<ssize_t>(size) || ::close(fd) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
