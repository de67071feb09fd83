// Arbitrary bytes as a map file, drawn: every cell, unit, selection frame and oil level of a map
// that loads goes into view surfaces at its corners and into the mini-map. Damaged tile codes and
// unit types must draw dark or not at all, never outside a table or a surface.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/DataLocation.h"
#include "engine/Sprites.h"
#include "minimap/MiniMapPicture.h"
#include "platform/ByteArchive.h"
#include "view/MapRenderer.h"

namespace {

class SilentMessages : public CDocumentMessages {
public:
    void ShowMessage(const std::string&) override {}
};
SilentMessages g_silent;

// The demo data set lies in data/ beside the program, at the top of its build folder.
void StartDemoDataBesideProgram() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        std::abort();
    std::string folder(self, size_t(n));
    folder.erase(folder.rfind('/'));
    char caller[PATH_MAX];
    if (!getcwd(caller, sizeof caller) || chdir(folder.c_str()) != 0)
        std::abort();
    StartupGameData();
    LoadUnitSprites();
    if (chdir(caller) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartDemoDataBesideProgram();
    SetDocumentMessages(&g_silent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One document for every input: its tables are loaded once, each load starts by emptying it.
    static CKromeditDoc doc;
    CByteArchive in(std::span<const uint8_t>(data, size));
    if (!doc.LoadArchive(in))
        return 0;
    for (int i = 0; i < doc.m_units.GetSize(); ++i)
        doc.m_units[i]->m_nFlags |= kUnitSelected;

    static const CMapRenderer renderer;
    constexpr int kCols = 12, kRows = 9;
    std::vector<uint8_t> bits(kCols * 32 * kRows * 32);
    const Surface surface{kCols * 32, kRows * 32, bits.data()};
    const int corners[][2] = {
        {0, 0}, {doc.m_nWidth - kCols / 2, doc.m_nHeight - kRows / 2}, {-2, doc.m_nHeight - 3}};
    for (const auto& origin : corners) {
        const Rect held(origin[0] * 32, origin[1] * 32, origin[0] * 32 + surface.width,
                        origin[1] * 32 + surface.height);
        renderer.Render(doc, surface, origin[0], origin[1], held.Inflated(100), true);
    }
    CMiniMapPicture picture;
    picture.Update(doc);
    return 0;
}
