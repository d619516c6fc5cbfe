// Writes the generated example scenes into a folder: write_example_scenes examples/

#include "ExampleScenes.h"

#include <cstdio>
#include <fstream>
#include <string>

// Writes the bytes of dockScene() to dock.mb in the folder named by the one argument, then prints
// the path. Returns 2 for wrong usage and 1 when the file cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write_example_scenes FOLDER\n", stderr);
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/dock.mb";
    const std::string bytes = scenewriter::dockScene();
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches a late write error.
    file.close();
    if (!file) {
        std::fprintf(stderr, "write_example_scenes: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
