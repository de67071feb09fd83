// Writes the program's icon in the icon theme's layout: <out>/<n>x<n>/apps/kromedit.png.
#include <cstdio>
#include <filesystem>
#include <string>

#include "png/PngWriter.h"
#include "res/desktop/ProgramIcon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    for (int size : kProgramIconSizes) {
        const std::string folder = std::string(argv[1]) + "/" + std::to_string(size) + "x" +
                                   std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = folder + "/kromedit.png";
        if (!WriteRgbaPng(path, size, size, PaintProgramIcon(size).data())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
