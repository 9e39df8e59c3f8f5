// The firmware, installation, video and disk answers as Windows gives them: from the registry (the
// BIOS key, else the older system key; the install date; the system assessment's video memory), the
// display devices and the storage requests (requested_disks.h). The Windows backend answers this way, and so does a recording of a Windows
// machine or an earlier Linux recording, whose registry holds the same values.
#pragma once
#include <memory>

#include "platform/answers.h"
#include "platform/disks.h"
#include "platform/display.h"
#include "platform/os_version.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace bw::platform {

// The storage requests and what their reading needs: the texts' encoding (the system's) and whether
// the drives carry Windows's names (not in an earlier Linux recording, which kept none).
struct StorageRequests {
    DiskAccess& access;
    SystemInfo& system;
    OsVersionSource& os;
};

// Asks `registry`, `display` and `disks`, which must outlive it; the registry's texts are
// single-byte. Without `disks` there are none.
std::unique_ptr<MachineAnswers> MakeRegistryAnswers(Registry& registry, DisplaySource& display,
                                                    std::optional<StorageRequests> disks = std::nullopt);

// A list of texts as the system key holds it, walked to its last byte but one: each run of zero
// bytes ends one text.
std::vector<MachineText> ListedTexts(const std::vector<std::uint8_t>& bytes);

}  // namespace bw::platform
