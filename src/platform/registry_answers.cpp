#include "platform/registry_answers.h"

#include <exception>

#include "platform/reads.h"
#include "platform/requested_disks.h"
#include "platform/registry_values.h"

namespace bw::platform {
namespace {

using namespace reads;

std::optional<MachineText> Text(std::optional<std::string> bytes) {
    if (!bytes) return std::nullopt;
    return MachineText{std::move(*bytes), TextEncoding::CodePage};
}

class RegistryAnswers final : public MachineAnswers {
public:
    RegistryAnswers(Registry& registry, DisplaySource& display, std::optional<StorageRequests> disks)
        : registry_(registry), display_(display), disks_(disks) {}

    FirmwareIdentity Firmware() override {
        FirmwareIdentity identity;
        if (auto bios = registry_.OpenLocalMachine(kBiosKey)) {
            identity.named = FirmwareIdentity::Named{.vendor = Text(RegText(bios->Value(kBiosVendor))),
                                                     .version = Text(RegText(bios->Value(kBiosVersion))),
                                                     .release_date = Text(RegText(bios->Value(kBiosReleaseDate)))};
            return identity;
        }
        auto system = registry_.OpenLocalMachine(kSystemKey);
        if (!system) return identity;
        auto& listed = identity.listed.emplace();
        if (auto bytes = RegBytes(system->Value(kSystemBiosVersion)); bytes && !bytes->empty())
            listed.version_lines = ListedTexts(*bytes);
        listed.date = Text(RegText(system->Value(kSystemBiosDate)));
        return identity;
    }

    std::optional<std::uint64_t> InstallTime() override {
        auto key = registry_.OpenLocalMachine64(kCurrentVersionKey);
        if (!key) return std::nullopt;
        // Unsigned: the 32-bit count of seconds runs to 2106.
        return RegDword(key->Value(kInstallDate));
    }

    std::optional<VideoAdapter> Video() override {
        std::optional<VideoAdapter> adapter;
        if (auto name = display_.AdapterName()) {
            adapter.emplace();
            adapter->name.bytes = std::move(*name);
            adapter->memory_bytes = VideoMemory();
            adapter->modes = display_.Modes();
        }
        return adapter;
    }

    std::optional<std::vector<DiskAnswer>> Disks() override {
        if (!disks_) return std::vector<DiskAnswer>{};
        return RequestedDisks(disks_->access, disks_->system.TextsEncoding(), !disks_->os.Linux());
    }

private:
    // The system assessment's figure; a registry that cannot be read leaves it unknown, not the adapter.
    std::optional<std::uint64_t> VideoMemory() {
        try {
            auto key = registry_.OpenLocalMachine64(kWinSatKey);
            if (!key) return std::nullopt;
            return RegDword(key->Value(kVideoMemorySize));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    Registry& registry_;
    DisplaySource& display_;
    std::optional<StorageRequests> disks_;
};

}  // namespace

std::vector<MachineText> ListedTexts(const std::vector<std::uint8_t>& bytes) {
    std::vector<MachineText> texts(1);
    bool after_zero = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != 0) {
            texts.back().bytes += static_cast<char>(bytes[i]);
            after_zero = false;
        } else {
            if (!after_zero) texts.emplace_back();
            after_zero = true;
        }
    }
    return texts;
}

std::unique_ptr<MachineAnswers> MakeRegistryAnswers(Registry& registry, DisplaySource& display,
                                                    std::optional<StorageRequests> disks) {
    return std::make_unique<RegistryAnswers>(registry, display, disks);
}

}  // namespace bw::platform
