#pragma once
// An archive built in code, opened as the engine's only archive for the life of this object.
#include "tools/packer/ArchivePacker.h"

class MountedArchive {
public:
    explicit MountedArchive(const packer::ArchiveBuilder& builder);
    ~MountedArchive();
    MountedArchive(const MountedArchive&) = delete;
    MountedArchive& operator=(const MountedArchive&) = delete;
};
