// smbios.bin: replay of the recorded table.

#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "platform/smbios_raw_block.h"
#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot {
namespace {

class SmbiosReplay final : public platform::SmbiosSource {
public:
    explicit SmbiosReplay(const std::vector<std::uint8_t>& file) : file_(file) {}
    // Made afresh from the machine's file on each request: the reader keeps the block it is handed,
    // so no second copy of a large table stays behind here.
    std::optional<std::vector<std::uint8_t>> RawTable() override {
        auto block = platform::RawBlockFromSmbiosBin(file_);
        if (!block) throw SnapshotError(std::string("smbios.bin: ") + block.Reason());
        return std::move(*block);
    }

private:
    const std::vector<std::uint8_t>& file_;
};

}  // namespace

// The file is checked here, when the snapshot is opened, so a malformed one stops the run with its
// reason instead of quietly reading as a machine without tables.
std::unique_ptr<platform::SmbiosSource> MakeSmbiosReplay(const Machine& m) {
    if (!m.smbios_bin) return std::make_unique<platform::NullSmbiosSource>();
    if (const auto layout = platform::LocateSmbiosBin(*m.smbios_bin); !layout)
        throw SnapshotError(std::string("smbios.bin: ") + layout.Reason());
    return std::make_unique<SmbiosReplay>(*m.smbios_bin);
}

}  // namespace bw::snapshot
