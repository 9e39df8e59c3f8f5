#include "privacy/private_platform.h"

#include "privacy/serial_masks.h"

namespace bw::privacy {
namespace {

using namespace bw::platform;

// The processor serial number leaf: its registers are the serial (and on some processors nothing else).
constexpr std::uint32_t kSerialLeaf = 3;

class PrivateSystemInfo final : public SystemInfo {
public:
    explicit PrivateSystemInfo(SystemInfo& inner) : inner_(inner) {}
    std::string ComputerName() override { return MaskComputerName(inner_.ComputerName()); }
    std::uint32_t UserDefaultLcid() override { return inner_.UserDefaultLcid(); }
    LocaleFormat UserLocaleFormat() override { return inner_.UserLocaleFormat(); }

private:
    SystemInfo& inner_;
};

class PrivateSmbios final : public SmbiosSource {
public:
    explicit PrivateSmbios(SmbiosSource& inner) : inner_(inner) {}
    std::optional<std::vector<std::uint8_t>> RawTable() override {
        auto block = inner_.RawTable();
        if (!block) return std::nullopt;
        return MaskSmbiosBlock(*block);
    }
    std::string AccessNote() const override { return inner_.AccessNote(); }

private:
    SmbiosSource& inner_;
};

class PrivateCpu final : public ForwardingCpuAccess {
public:
    using ForwardingCpuAccess::ForwardingCpuAccess;
    CpuidRegisters Cpuid(std::uint32_t leaf, std::uint32_t subleaf) override {
        if (leaf == kSerialLeaf) return {};
        return Inner().Cpuid(leaf, subleaf);
    }
};

class PrivateDrive final : public PhysicalDrive {
public:
    explicit PrivateDrive(std::unique_ptr<PhysicalDrive> inner) : inner_(std::move(inner)) {}
    std::optional<std::vector<std::uint8_t>> StorageDescriptor() override {
        auto descriptor = inner_->StorageDescriptor();
        if (!descriptor) return std::nullopt;
        return MaskStorageDescriptor(*descriptor);
    }
    std::optional<std::int64_t> Size() override { return inner_->Size(); }

private:
    std::unique_ptr<PhysicalDrive> inner_;
};

class PrivateDisks final : public DiskAccess {
public:
    explicit PrivateDisks(DiskAccess& inner) : inner_(inner) {}
    std::unique_ptr<PhysicalDrive> Open(unsigned number) override {
        auto drive = inner_.Open(number);
        if (!drive) return nullptr;
        return std::make_unique<PrivateDrive>(std::move(drive));
    }
    std::optional<std::vector<std::uint8_t>> Identify(unsigned number) override {
        auto identify = inner_.Identify(number);
        if (!identify) return std::nullopt;
        return MaskIdentify(*identify);
    }

private:
    DiskAccess& inner_;
};

class PrivateHolder final : public PlatformHolder {
public:
    explicit PrivateHolder(std::unique_ptr<PlatformHolder> inner)
        : inner_(std::move(inner)),
          system_(inner_->Get().system),
          smbios_(inner_->Get().smbios),
          cpu_(inner_->Get().cpu),
          disks_(inner_->Get().disks),
          platform_{system_,
                    inner_->Get().desktop,
                    smbios_,
                    cpu_,
                    inner_->Get().memory,
                    inner_->Get().display,
                    inner_->Get().registry,
                    inner_->Get().rom,
                    disks_,
                    inner_->Get().os,
                    inner_->Get().topology} {}
    Platform& Get() override { return platform_; }

private:
    std::unique_ptr<PlatformHolder> inner_;
    PrivateSystemInfo system_;
    PrivateSmbios smbios_;
    PrivateCpu cpu_;
    PrivateDisks disks_;
    Platform platform_;
};

}  // namespace

std::unique_ptr<PlatformHolder> MakePrivatePlatform(std::unique_ptr<PlatformHolder> inner) {
    return std::make_unique<PrivateHolder>(std::move(inner));
}

}  // namespace bw::privacy
