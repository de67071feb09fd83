#include "tools/cli/MapImage.h"

#include <memory>

#include "document/KromeditDoc.h"
#include "minimap/MiniMapPicture.h"
#include "tools/common/PngWriter.h"
#include "view/MapRenderer.h"

namespace {

void ColourTriples(const CKromeditDoc& doc, uint8_t rgb[768]) {
    for (int i = 0; i < 256; ++i) {
        rgb[i * 3] = doc.m_colorTable[i].red;
        rgb[i * 3 + 1] = doc.m_colorTable[i].green;
        rgb[i * 3 + 2] = doc.m_colorTable[i].blue;
    }
}

} // namespace

bool WriteMapImage(const CKromeditDoc& doc, const std::string& path, bool oil) {
    const int width = doc.m_nWidth * 32, height = doc.m_nHeight * 32;
    auto pixels = std::make_unique<uint8_t[]>(size_t(width) * size_t(height));
    const Surface surface{uint16_t(width), uint16_t(height), pixels.get()};
    CMapRenderer renderer;
    renderer.Render(doc, surface, 0, 0, Rect(0, 0, width, height), oil);
    uint8_t rgb[768];
    ColourTriples(doc, rgb);
    return WriteIndexedPng(path, width, height, pixels.get(), size_t(width), rgb);
}

bool WriteMiniMapImage(const CKromeditDoc& doc, const std::string& path) {
    CMiniMapPicture picture;
    picture.Update(doc);
    uint8_t rgb[768];
    ColourTriples(doc, rgb);
    return WriteIndexedPng(path, picture.Width(), picture.Height(), picture.Bits(),
                           picture.Stride(), rgb);
}
