// Arbitrary bytes as a map file, drawn: every cell, unit, selection frame and oil level of a map
// that loads goes into view surfaces at its corners and into the mini-map. Damaged tile codes and
// unit types must draw dark or not at all, never outside a table or a surface.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/KromeditDoc.h"
#include "document/MapCheck.h"
#include "fuzz/FuzzSupport.h"
#include "minimap/MiniMapPicture.h"
#include "platform/ByteArchive.h"
#include "view/MapRenderer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartDemoDataBesideProgram();
    SilenceDocumentMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One document for every input: its tables are loaded once, each load starts by emptying it.
    static CKromeditDoc doc;
    CByteArchive in(std::span<const uint8_t>(data, size));
    if (!doc.LoadArchive(in))
        return 0;
    for (int i = 0; i < doc.m_units.GetSize(); ++i)
        doc.m_units.SetSelected(*doc.m_units[i], true);

    static const CMapRenderer renderer;
    constexpr int kCols = 12, kRows = 9;
    std::vector<uint8_t> bits(kCols * kCellPixels * kRows * kCellPixels);
    const Surface surface{kCols * kCellPixels, kRows * kCellPixels, bits.data()};
    const int corners[][2] = {
        {0, 0}, {doc.m_nWidth - kCols / 2, doc.m_nHeight - kRows / 2}, {-2, doc.m_nHeight - 3}};
    for (const auto& origin : corners) {
        const Rect held(origin[0] * kCellPixels, origin[1] * kCellPixels,
                        origin[0] * kCellPixels + surface.width,
                        origin[1] * kCellPixels + surface.height);
        renderer.Render(doc, surface, origin[0], origin[1], held.Inflated(100), true);
    }
    CMiniMapPicture picture;
    picture.Update(doc);
    // The map check reads the same damaged units and tiles.
    for (const MapProblem& problem : CheckMap(doc).problems)
        (void)MapProblemText(doc, problem);
    return 0;
}
