// smbios.bin: replay of the recorded table.

#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "platform/smbios_raw_block.h"
#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot {
namespace {

class SmbiosReplay final : public platform::SmbiosSource {
public:
    explicit SmbiosReplay(std::vector<std::uint8_t> block) : block_(std::move(block)) {}
    std::optional<std::vector<std::uint8_t>> RawTable() override { return block_; }

private:
    std::vector<std::uint8_t> block_;
};

}  // namespace

// The file is checked here, when the snapshot is opened, so a malformed one stops the run with its
// reason instead of quietly reading as a machine without tables.
std::unique_ptr<platform::SmbiosSource> MakeSmbiosReplay(const Machine& m) {
    if (!m.smbios_bin) return std::make_unique<platform::NullSmbiosSource>();
    auto block = platform::RawBlockFromSmbiosBin(*m.smbios_bin);
    if (!block) throw SnapshotError(std::string("smbios.bin: ") + block.Reason());
    return std::make_unique<SmbiosReplay>(std::move(*block));
}

}  // namespace bw::snapshot
