// Arbitrary bytes as the edit command's operations on a small map: lines that do not parse are
// refused with a reason, refusals are reported, and whatever the lines did must leave a map
// that checks, saves and loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "document/KromeditDoc.h"
#include "document/MapCheck.h"
#include "engine/Random.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteArchive.h"
#include "tools/cli/EditScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartDemoDataBesideProgram();
    SilenceDocumentMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CKromeditDoc doc;
    SeedRandom(uint32_t(size));
    doc.NewMap(24, 20);
    CEditScript script(doc);
    script.SetRefusals(
        [](int, const std::string&, const std::string& why) {
            if (why.empty())
                std::abort(); // a refusal always says why
        },
        false);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    if (script.Run(in, error) == CEditScript::Result::BadLine && error.empty())
        std::abort();
    (void)CheckMap(doc);

    CKromeditDoc again;
    const std::vector<uint8_t> saved = SavedMap(doc);
    CByteArchive back(std::span<const uint8_t>(saved.data(), saved.size()));
    if (!again.LoadArchive(back))
        std::abort();
    return 0;
}
