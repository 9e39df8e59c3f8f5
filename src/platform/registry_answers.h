// The firmware, installation and video answers as Windows gives them: from the registry (the BIOS
// key, else the older system key; the install date; the system assessment's video memory) and the
// display devices. The Windows backend answers this way, and so does a recording of a Windows
// machine or an earlier Linux recording, whose registry holds the same values.
#pragma once
#include <memory>

#include "platform/answers.h"
#include "platform/display.h"
#include "platform/registry.h"

namespace bw::platform {

// Asks `registry` and `display`, which must outlive it; the texts are single-byte.
std::unique_ptr<MachineAnswers> MakeRegistryAnswers(Registry& registry, DisplaySource& display);

// A list of texts as the system key holds it, walked to its last byte but one: each run of zero
// bytes ends one text.
std::vector<MachineText> ListedTexts(const std::vector<std::uint8_t>& bytes);

}  // namespace bw::platform
