// Writes the seed corpus of fuzz_editscript: one script per operation family, and the demo
// map's own script.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"

static bool WriteSeeds(const std::string& folder) {
    const std::vector<std::pair<const char*, std::string>> scripts = {
        {"paint", "paint 3 3 2\npaint 4 3 2 random\npaint 30 1 8\npaint 5 5 7 filler\n"},
        {"rect-fill", "rect 2 2 9 7 2\nfill 0 0 4\nfill 5 5 1\nrect 20 18 40 40 8 random\nundo\n"},
        {"units", "place 2 2 74 1\nplace 8 8 2 2\nplace 10 10 26 3\nplace 12 12 40 4\n"
                  "select 8 8\nowner 5\nselect 2 2 toggle\ndelete\nplace 1 1 92 1\n"},
        {"oil", "rect 0 0 9 9 2\noil 4 4 up\noil 4 4 up\noil 4 4 down\noil 5 4 up\n"},
        {"sides", "side 1 orc\nside 8 human\npress\npaint 1 1 8\nundo\n# done\n\n"},
        {"bad", "paint x 1 2\n"},
    };
    for (const auto& [name, text] : scripts)
        if (!WriteSeedFile(folder, name, std::vector<uint8_t>(text.begin(), text.end())))
            return false;
    return true;
}

int main(int argc, char** argv) {
    return SeedWriterMain(argc, argv, WriteSeeds);
}
