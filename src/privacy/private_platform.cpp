/*
 * Puts a masking layer in front of a whole platform: PrivateHolder owns the real holder, collects
 * the host's names from it, and hands out a Platform whose parts are thin wrappers. A wrapper asks
 * the real part first, then changes only the returned copy, with the masking itself done by the
 * functions of serial_masks. Answers that come back absent stay absent, so callers see the same
 * failures as without the filter. The wrappers share one list of names by reference, so they, and
 * the keys and drives they open, must not outlive the holder.
 */
#include "privacy/private_platform.h"

#include "base/ascii.h"
#include "platform/little_endian.h"
#include "platform/reads.h"
#include "privacy/serial_masks.h"

namespace bw::privacy {
namespace {

using namespace bw::platform;

constexpr std::uint32_t kSecondsPerDay = 86400;

// The processor serial number leaf: its registers are the serial (and on some processors nothing else).
constexpr std::uint32_t kSerialLeaf = 3;

// Here a name is the whole answer, so MaskComputerName replaces it outright instead of searching a
// text for it. An empty name stays empty, which keeps "no name" distinct from "name masked".
class PrivateSystemInfo final : public SystemInfo {
public:
    explicit PrivateSystemInfo(SystemInfo& inner) : inner_(inner) {}
    std::string ComputerName() override { return MaskComputerName(inner_.ComputerName()); }
    std::string HostName() override { return MaskComputerName(inner_.HostName()); }
    std::uint32_t UserDefaultLcid() override { return inner_.UserDefaultLcid(); }
    LocaleFormat UserLocaleFormat() override { return inner_.UserLocaleFormat(); }
    TextEncoding TextsEncoding() override { return inner_.TextsEncoding(); }

private:
    SystemInfo& inner_;
};

using HostNames = std::vector<std::string>;

class PrivateSmbios final : public SmbiosSource {
public:
    PrivateSmbios(SmbiosSource& inner, const HostNames& names) : inner_(inner), names_(names) {}
    std::optional<std::vector<std::uint8_t>> RawTable() override {
        auto block = inner_.RawTable();
        if (!block) return std::nullopt;
        // The masked block can differ in length from the original, because strings are dropped or
        // replaced; its length field at byte 4 is rewritten to match.
        return MaskSmbiosBlock(*block, names_);
    }
    std::string AccessNote() const override { return inner_.AccessNote(); }

private:
    SmbiosSource& inner_;
    const HostNames& names_;
};

// The operating system's texts with the host name masked: a kernel or release named after the host.
class PrivateOs final : public OsVersionSource {
public:
    PrivateOs(OsVersionSource& inner, const HostNames& names) : inner_(inner), names_(names) {}
    std::optional<VersionRecord> Version() override {
        auto v = inner_.Version();
        if (v) v->service_pack = MaskHostNames(v->service_pack, names_);
        return v;
    }
    std::optional<std::uint16_t> NativeArchitecture() override { return inner_.NativeArchitecture(); }
    int SystemMetric(int index) override { return inner_.SystemMetric(index); }
    std::optional<std::string> CaptureVer() override {
        auto ver = inner_.CaptureVer();
        if (ver) *ver = MaskHostNames(*ver, names_);
        return ver;
    }
    bool IsWine() override { return inner_.IsWine(); }
    std::optional<LinuxRelease> Linux() override {
        // Names are matched as words: with the host "myhost", the kernel text "6.1-myhost" loses
        // the name because '-' starts a new word, while "6.1-myhost2" stays, as the word goes on
        // past the name.
        auto release = inner_.Linux();
        if (release) {
            release->pretty_name = MaskHostNames(release->pretty_name, names_);
            release->machine = MaskHostNames(release->machine, names_);
            release->kernel = MaskHostNames(release->kernel, names_);
            release->id = MaskHostNames(release->id, names_);
            release->version_id = MaskHostNames(release->version_id, names_);
        }
        return release;
    }

private:
    OsVersionSource& inner_;
    const HostNames& names_;
};

class PrivateRegistryKey final : public RegistryKey {
public:
    PrivateRegistryKey(std::unique_ptr<RegistryKey> inner, const HostNames& names)
        : inner_(std::move(inner)), names_(names) {}
    std::optional<RegValue> Value(std::string_view name) override {
        auto value = inner_->Value(name);
        // The report shows the day of the installation; the second it was made would tell more.
        if (value && name == platform::reads::kInstallDate && value->type == RegType::Dword && value->data.size() == 4) {
            // The type and size tests above guarantee the four bytes read here. An install date
            // stored as text fails them and falls through to the text masking below.
            std::uint32_t seconds = platform::ReadU32(value->data, 0);
            // Dropping the remainder leaves a multiple of 86400: 1000000 % 86400 is 49600, so
            // 1000000 becomes 950400.
            seconds -= seconds % kSecondsPerDay;
            // Written back low byte first, the order ReadU32 took them in: 950400 is 0x0E8080 and
            // gives 80 80 0E 00.
            for (std::size_t i = 0; i < 4; ++i) value->data[i] = static_cast<std::uint8_t>(seconds >> (8 * i));
            return value;
        }
        // Text types are masked over their raw bytes, terminators included. A NUL is no word byte,
        // so each string of a MultiSz starts a new word and the separators are copied through. The
        // value may change length; other types pass as they are.
        if (value && (value->type == RegType::Sz || value->type == RegType::ExpandSz || value->type == RegType::MultiSz)) {
            const std::string text(value->data.begin(), value->data.end());
            const std::string masked = MaskHostNames(text, names_);
            value->data.assign(masked.begin(), masked.end());
        }
        return value;
    }

private:
    std::unique_ptr<RegistryKey> inner_;
    const HostNames& names_;
};

class PrivateRegistry final : public Registry {
public:
    PrivateRegistry(Registry& inner, const HostNames& names) : inner_(inner), names_(names) {}
    std::unique_ptr<RegistryKey> OpenLocalMachine(std::string_view path) override {
        return Wrap(inner_.OpenLocalMachine(path));
    }
    std::unique_ptr<RegistryKey> OpenLocalMachine64(std::string_view path) override {
        return Wrap(inner_.OpenLocalMachine64(path));
    }

private:
    // Both ways of opening a key end here, so no key leaves unwrapped; a null key stays null and
    // still tells the caller that the key did not open.
    std::unique_ptr<RegistryKey> Wrap(std::unique_ptr<RegistryKey> key) {
        if (!key) return nullptr;
        return std::make_unique<PrivateRegistryKey>(std::move(key), names_);
    }
    Registry& inner_;
    const HostNames& names_;
};

class PrivateDisplay final : public DisplaySource {
public:
    PrivateDisplay(DisplaySource& inner, const HostNames& names) : inner_(inner), names_(names) {}
    std::optional<std::string> AdapterName() override {
        auto name = inner_.AdapterName();
        if (name) *name = MaskHostNames(*name, names_);
        return name;
    }
    std::vector<DisplayMode> Modes() override { return inner_.Modes(); }

private:
    DisplaySource& inner_;
    const HostNames& names_;
};

// The firmware's and the adapter's texts with the host name masked, as in the registry they stand for.
class PrivateAnswers final : public MachineAnswers {
public:
    PrivateAnswers(MachineAnswers& inner, const HostNames& names) : inner_(inner), names_(names) {}
    FirmwareIdentity Firmware() override {
        // The named and listed forms are independent and either may be absent, so each is tested
        // and masked by itself.
        FirmwareIdentity identity = inner_.Firmware();
        if (auto& n = identity.named)
            for (auto* text : {&n->vendor, &n->version, &n->release_date}) Mask(*text);
        if (auto& l = identity.listed) {
            if (l->version_lines)
                for (MachineText& line : *l->version_lines) line.bytes = MaskHostNames(line.bytes, names_);
            Mask(l->date);
        }
        return identity;
    }
    // The report shows the day of the installation; the second it was made would tell more.
    std::optional<std::uint64_t> InstallTime() override {
        // The same rounding as for the registry's install date, so both routes give the same value
        // for the same installation.
        auto seconds = inner_.InstallTime();
        if (seconds) *seconds -= *seconds % kSecondsPerDay;
        return seconds;
    }
    std::optional<VideoAdapter> Video() override {
        auto adapter = inner_.Video();
        if (adapter) adapter->name.bytes = MaskHostNames(adapter->name.bytes, names_);
        return adapter;
    }
    // Every serial that says something reads "--"; a blank one tells nothing and stays.
    std::optional<std::vector<DiskAnswer>> Disks() override {
        auto disks = inner_.Disks();
        if (!disks) return disks;
        for (DiskAnswer& d : *disks) {
            for (auto* text : {&d.vendor, &d.revision, &d.firmware}) Mask(*text);
            d.model.bytes = MaskHostNames(d.model.bytes, names_);
            // The serial is replaced whole, so not even its length remains; the other texts lose
            // only the host names within them.
            if (d.serial && !base::Trim(d.serial->bytes).empty()) d.serial->bytes = std::string(kMask);
        }
        return disks;
    }

private:
    // Const because it changes the caller's text, not this object; an absent text is left absent.
    void Mask(std::optional<MachineText>& text) const {
        if (text) text->bytes = MaskHostNames(text->bytes, names_);
    }
    MachineAnswers& inner_;
    const HostNames& names_;
};

class PrivateCpu final : public ForwardingCpuAccess {
public:
    using ForwardingCpuAccess::ForwardingCpuAccess;
    CpuidRegisters Cpuid(std::uint32_t leaf, std::uint32_t subleaf) override {
        // Answered for every subleaf without asking the processor.
        if (leaf == kSerialLeaf) return {};
        return Inner().Cpuid(leaf, subleaf);
    }
};

class PrivateDrive final : public PhysicalDrive {
public:
    PrivateDrive(std::unique_ptr<PhysicalDrive> inner, const HostNames& names) : inner_(std::move(inner)), names_(names) {}
    std::optional<std::vector<std::uint8_t>> StorageDescriptor() override {
        auto descriptor = inner_->StorageDescriptor();
        if (!descriptor) return std::nullopt;
        // When something is masked, the descriptor is built anew, so its size and text offsets may
        // differ from the drive's; find texts through its offset fields.
        return MaskStorageDescriptor(*descriptor, names_);
    }
    std::optional<std::int64_t> Size() override { return inner_->Size(); }

private:
    std::unique_ptr<PhysicalDrive> inner_;
    const HostNames& names_;
};

// A disk's serial can be reached by two routes, the storage descriptor of an opened drive and the
// identify data, and both are masked here.
class PrivateDisks final : public DiskAccess {
public:
    PrivateDisks(DiskAccess& inner, const HostNames& names) : inner_(inner), names_(names) {}
    std::unique_ptr<PhysicalDrive> Open(unsigned number) override {
        auto drive = inner_.Open(number);
        if (!drive) return nullptr;
        return std::make_unique<PrivateDrive>(std::move(drive), names_);
    }
    std::optional<std::vector<std::uint8_t>> Identify(unsigned number) override {
        auto identify = inner_.Identify(number);
        if (!identify) return std::nullopt;
        return MaskIdentify(*identify, names_);
    }

private:
    DiskAccess& inner_;
    const HostNames& names_;
};

class PrivateHolder final : public PlatformHolder {
public:
    // The real names are read from inner_, before any wrapper could mask them. The desktop,
    // memory, rom and topology parts are passed on directly. The Platform initialiser is
    // positional, so its entries must follow the order of Platform's members.
    explicit PrivateHolder(std::unique_ptr<PlatformHolder> inner)
        : inner_(std::move(inner)),
          names_(HostNamesOf(inner_->Get().system.ComputerName(), inner_->Get().system.HostName())),
          system_(inner_->Get().system),
          smbios_(inner_->Get().smbios, names_),
          cpu_(inner_->Get().cpu),
          display_(inner_->Get().display, names_),
          registry_(inner_->Get().registry, names_),
          disks_(inner_->Get().disks, names_),
          os_(inner_->Get().os, names_),
          answers_(inner_->Get().answers, names_),
          platform_{system_,
                    inner_->Get().desktop,
                    smbios_,
                    cpu_,
                    inner_->Get().memory,
                    display_,
                    registry_,
                    inner_->Get().rom,
                    disks_,
                    os_,
                    inner_->Get().topology,
                    answers_} {}
    Platform& Get() override { return platform_; }

private:
    // Declaration order is initialisation order: inner_ must come first, since everything below is
    // built from it, and platform_ last, since it refers to the wrappers. Destruction runs in
    // reverse, so nothing outlives what it refers to. These references point into this very
    // object, which therefore must stay at one address.
    std::unique_ptr<PlatformHolder> inner_;
    const HostNames names_;  // the host's names, asked once
    PrivateSystemInfo system_;
    PrivateSmbios smbios_;
    PrivateCpu cpu_;
    PrivateDisplay display_;
    PrivateRegistry registry_;
    PrivateDisks disks_;
    PrivateOs os_;
    PrivateAnswers answers_;
    Platform platform_;
};

}  // namespace

// Takes ownership of inner, which must not be null: the constructor uses it at once to ask for the
// computer and host names.
std::unique_ptr<PlatformHolder> MakePrivatePlatform(std::unique_ptr<PlatformHolder> inner) {
    return std::make_unique<PrivateHolder>(std::move(inner));
}

}  // namespace bw::privacy
