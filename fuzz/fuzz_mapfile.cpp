// Arbitrary bytes as a map file: load, save what was read, load that again. A refused file is
// fine; a crash, a sanitizer finding or a saved map that no longer loads is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/KromeditDoc.h"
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
    if (!doc.LoadArchive(in))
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
    return 0;
}
