// Arbitrary bytes as a map file: load, save what was read, load that again. A refused file is
// fine; a crash, a sanitizer finding, a saved map that no longer loads, or a file check that
// disagrees with the reader on whether the file can be read is not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/KromeditDoc.h"
#include "document/MapFileCheck.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteArchive.h"
#include "tests/document/FixtureGameData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fixture::StartFixtureGameData();
    SilenceDocumentMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CKromeditDoc doc;
    CByteArchive in(std::span<const uint8_t>(data, size));
    const bool loaded = doc.LoadArchive(in);
    const std::vector<MapFileFinding> findings = CheckMapFile({data, size});
    const bool fatal = std::any_of(findings.begin(), findings.end(),
                                   [](const MapFileFinding& f) { return f.fatal; });
    if (loaded == fatal)
        std::abort();
    if (!loaded)
        return 0;

    std::vector<uint8_t> saved;
    CByteArchive out(saved);
    doc.Serialize(out);

    CKromeditDoc again;
    CByteArchive back(std::span<const uint8_t>(saved.data(), saved.size()));
    if (!again.LoadArchive(back))
        std::abort();
    // What was saved once saves the same again.
    std::vector<uint8_t> resaved;
    CByteArchive out2(resaved);
    again.Serialize(out2);
    if (resaved != saved)
        std::abort();

    // Paints that may strand units, and a deletion, through the list's cell index: afterwards
    // the index must still find every unit on its own footprint.
    if (again.m_units.GetSize() > 0) {
        // The first paint may take the unit away.
        const int ux = again.m_units[0]->m_x, uy = again.m_units[0]->m_y;
        for (int y : {uy, again.m_nHeight / 2})
            for (int x : {ux, again.m_nWidth / 2})
                again.SetTile(x, y, again.m_pTiles[0]);
    }
    for (int i = 0; i < again.m_units.GetSize(); i += 2)
        again.m_units.SetSelected(*again.m_units[i], true);
    again.DeleteSelected();
    std::vector<CKromUnit*> found;
    for (int i = 0; i < again.m_units.GetSize(); ++i) {
        CKromUnit* unit = again.m_units[i];
        const Rect area = FootprintRect(*unit);
        if (area.IsEmpty())
            continue;
        found.clear();
        again.m_units.UnitsMeeting(area, found);
        if (std::find(found.begin(), found.end(), unit) == found.end())
            std::abort();
    }
    return 0;
}
