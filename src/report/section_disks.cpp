// The disks section: one line per fixed physical disk.
#include <cstdint>

#include "probes/disks_info.h"
#include "report/section_disks_os.h"
#include "report/sections.h"
#include "report/text.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

constexpr std::int64_t kGigabyteThreshold = 10'000'000'000;

// Disk sizes use decimal units and are cut, not rounded: 9,999,999,999 bytes print as 9999 MB, and
// 10,000,000,000 as 10 GB.
std::string Capacity(std::int64_t bytes) {
    if (bytes < kGigabyteThreshold) return Number(bytes / 1'000'000) + std::string(Say(Word::MB));
    return Number(bytes / 1'000'000'000) + std::string(Say(Word::GB));
}

// Empty for a buffer of 0 or less (by its low 32 bits, as a signed number).
std::string BufferPiece(std::int64_t buffer_size) {
    // Only the low half counts, so 0x100000000 becomes 0 and 0x80000000 becomes negative; both
    // give no buffer text.
    const auto b = static_cast<std::int32_t>(static_cast<std::uint32_t>(buffer_size & 0xFFFFFFFF));
    if (b <= 0) return {};
    std::string out(Say(Word::Buffer));
    out += ' ';
    // Unlike the capacity, the buffer uses binary units: 262144 bytes print as 256 KB and 8388608
    // as 8 MB.
    if ((b >> 20) == 0) out += Number(b >> 10) + std::string(Say(Word::KB));
    else out += Number(b >> 20) + std::string(Say(Word::MB));
    return out;
}

}  // namespace

std::string DiskLine(const probes::tresults_dv& r) {
    std::string line = Capacity(r.disk_size) + BufferPiece(r.buffer_size);
    line += "; ";
    // A vendor of one blank counts as absent, so the model follows the separator directly.
    if (!r.vendor_id.empty() && r.vendor_id != " ") line += r.vendor_id + " ";
    line += r.product_id;
    if (!r.firmware_rev.empty()) line += " " + r.firmware_rev;
    if (!r.serial_number.empty() && !Contains(r.serial_number, "ulem")) line += "; s/n " + Trim(r.serial_number);
    return line;
}

void ComposeDisksSection(ReportContext& ctx) {
    auto& access = ctx.platform.disks;
    probes::tresults_array_dv disks;
    probes::GetDisksInfo(access, disks);
    const std::size_t n = disks.size();
    if (n == 0) return;
    ctx.report += "\r\n\r\n";
    ctx.report += Say(n > 1 ? Word::Disks : Word::Disk);
    ctx.report += "\r\n";
    for (std::size_t i = 0; i < n; ++i) {
        // The identify step for a disk has to run before its line is built, because DiskLine reads
        // the same array record.
        probes::GetDiskIdentify(access, disks, i);
        ctx.report += DiskLine(disks[i]);
        ctx.report += i + 1 < n ? ";\r\n" : ".";
    }
}

}  // namespace bw::report
