// Writes the program's icon in the icon theme's layout: <out>/<n>x<n>/apps/kromedit.png; with
// --source, the C++ source of DrawnProgramIcon instead.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "png/PngWriter.h"
#include "res/desktop/DrawnProgramIcon.h"
#include "res/desktop/ProgramIcon.h"

namespace {

bool WriteSource(const char* path) {
    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return false;
    std::fputs("// Made by kromedit-icons --source from PaintProgramIcon.\n"
               "#include \"res/desktop/DrawnProgramIcon.h\"\n\nnamespace {\n",
               out);
    for (int size : kDrawnProgramIconSizes) {
        std::fprintf(out, "const uint8_t kIcon%d[] = {", size);
        const std::vector<uint8_t> rgba = PaintProgramIcon(size);
        for (size_t i = 0; i < rgba.size(); ++i)
            std::fprintf(out, "%s%u,", i % 24 ? "" : "\n", unsigned(rgba[i]));
        std::fputs("};\n", out);
    }
    std::fputs("} // namespace\n\nconst uint8_t* DrawnProgramIcon(int size) {\n"
               "    switch (size) {\n",
               out);
    for (int size : kDrawnProgramIconSizes)
        std::fprintf(out, "    case %d:\n        return kIcon%d;\n", size, size);
    std::fputs("    default:\n        return nullptr;\n    }\n}\n", out);
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--source") == 0) {
        if (WriteSource(argv[2]))
            return 0;
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder | --source file.cpp\n", argv[0]);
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
