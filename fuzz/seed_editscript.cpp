// Writes the seed corpus of fuzz_editscript: one script per operation family, and a long
// session of the size a real edit takes, so that the fuzzer starts from inputs of that length.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace {

// About 6 KB of every operation in turn over the target's 24 x 20 map, ending with undo; a
// fixed generator keeps the seed the same from build to build.
std::string LongSession() {
    uint32_t state = 2024;
    const auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    const char* const rules[] = {"", " clean", " filler", " random"};
    std::string text = "# a long session\nside 2 orc\nside 5 orc\n";
    while (text.size() < 6000) {
        const unsigned x = next(24), y = next(20);
        switch (next(9)) {
        case 0:
            text += "paint " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(1 + next(10)) + rules[next(4)] + "\n";
            break;
        case 1:
            text += "rect " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(x + next(6)) + " " + std::to_string(y + next(6)) + " " +
                    std::to_string(1 + next(10)) + rules[next(4)] + "\n";
            break;
        case 2:
            text += "fill " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(1 + next(10)) + "\n";
            break;
        case 3:
        case 4:
            text += "place " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(next(93)) + " " + std::to_string(1 + next(8)) + "\n";
            break;
        case 5:
            text += "oil " + std::to_string(x & ~1u) + " " + std::to_string(y & ~1u) +
                    (next(3) ? " up\n" : " down\n");
            break;
        case 6:
            text += "select " + std::to_string(x) + " " + std::to_string(y) +
                    (next(2) ? " toggle\n" : "\n");
            break;
        case 7:
            text += next(2) ? "owner " + std::to_string(1 + next(8)) + "\n" : "delete\n";
            break;
        default:
            text += next(2) ? "press\n" : "undo\n";
            break;
        }
    }
    return text + "deselect\nundo\n";
}

} // namespace

static bool WriteSeeds(const std::string& folder) {
    const std::vector<std::pair<const char*, std::string>> scripts = {
        {"paint", "paint 3 3 2\npaint 4 3 2 random\npaint 30 1 8\npaint 5 5 7 filler\n"},
        {"rect-fill", "rect 2 2 9 7 2\nfill 0 0 4\nfill 5 5 1\nrect 20 18 40 40 8 random\nundo\n"},
        {"units", "place 2 2 74 1\nplace 8 8 2 2\nplace 10 10 26 3\nplace 12 12 40 4\n"
                  "select 8 8\nowner 5\nselect 2 2 toggle\ndelete\nplace 1 1 92 1\n"},
        {"oil", "rect 0 0 9 9 2\noil 4 4 up\noil 4 4 up\noil 4 4 down\noil 5 4 up\n"},
        {"sides", "side 1 orc\nside 8 human\npress\npaint 1 1 8\nundo\n# done\n\n"},
        {"bad", "paint x 1 2\n"},
        {"long-session", LongSession()},
    };
    for (const auto& [name, text] : scripts)
        if (!WriteSeedFile(folder, name, std::vector<uint8_t>(text.begin(), text.end())))
            return false;
    return true;
}

int main(int argc, char** argv) {
    return SeedWriterMain(argc, argv, WriteSeeds);
}
