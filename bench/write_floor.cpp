// The write floor of a documentation run: recreates the files a manifest lists, with their
// names and sizes, in a fresh folder DIR, each opened, written once and closed: as little as
// a page writer can do. With --safe each is written the way the run replaces a page whole:
// created exclusively under a temporary name, written, closed and renamed over its name.
//
//   write_floor [--safe] DIR MANIFEST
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
    const bool safe = argc == 4 && std::string(argv[1]) == "--safe";
    if (argc != 3 && !safe) {
        std::fprintf(stderr, "usage: write_floor [--safe] DIR MANIFEST\n");
        return 2;
    }
    const std::string folder = argv[argc - 2];
    std::ifstream manifest(argv[argc - 1]);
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
        const std::string written = safe ? folder + "/.telvorin-000000000000.tmp" : path;
        const int fd = ::open(written.c_str(), safe ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, content.data(), size) != static_cast<ssize_t>(size) || ::close(fd) != 0 ||
            (safe && std::rename(written.c_str(), path.c_str()) != 0)) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
