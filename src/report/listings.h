// Plain-text listings of the console tool's diagnostic options.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace bw::report {

// --smbios-list: the version text, then one line per structure of the entry table; empty when the
// platform has no table.
std::optional<std::string> SmbiosListing(platform::Platform& platform);
// The same, handed out in pieces of whole lines as it is made (a table of millions of tiny
// structures lists hundreds of megabytes); ends early when `emit` gives false.
using ListingSink = std::function<bool(std::string_view)>;
enum class ListingEnd { Listed, NoTable, Refused };
ListingEnd SmbiosListing(platform::Platform& platform, const ListingSink& emit);
// --cpu: the processor count, then everything the processor facade answers, one block per set of
// processors whose answers are the same but for the measured speed ("Processors 0\x9615:", the raw
// speeds as a range); with `only`, the block of that one processor.
std::string CpuListing(platform::Platform& platform, std::optional<std::uint32_t> only = std::nullopt);
// The processors the operating system reports.
std::uint32_t ListedProcessorCount(platform::Platform& platform);
// The processors whose own answers the identification can read (indices 0 to this count less one):
// it pins only the first 32, and a single processor needs no pin. The listing covers these and
// names the others in one line.
std::uint32_t ReachableProcessorCount(platform::Platform& platform);

}  // namespace bw::report
