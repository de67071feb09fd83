#include "MountedArchive.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "engine/DataArchive.h"
#include "engine/Lzss.h"

MountedArchive::MountedArchive(const packer::ArchiveBuilder& builder) {
    static bool lzssRegistered = false;
    if (!lzssRegistered) {
        RegisterUnpackMethod(&g_lzssMethod);
        lzssRegistered = true;
    }
    // Archives a test opened before would be searched first.
    CloseDataArchives(0);
    SetExpectedSignature(24);
    const packer::Bytes bytes = builder.Build();
    FILE* stream = std::tmpfile();
    if (!stream || std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
        ADD_FAILURE() << "cannot write the archive";
        return;
    }
    std::rewind(stream);
    OpenDataArchive(stream);
}

MountedArchive::~MountedArchive() {
    CloseDataArchives(0);
}
