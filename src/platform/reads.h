// What the report reads of a machine beyond the SMBIOS table and CPUID, named once: the readers ask
// for these names and the recorder records exactly these lists, so that a value read in a new place
// is added here, where the recording takes it too.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace bw::platform::reads {

// Registry keys below HKLM, and the values read from each.
inline constexpr std::string_view kBiosKey = "HARDWARE\\DESCRIPTION\\System\\BIOS";
inline constexpr std::string_view kBiosVendor = "BIOSVendor";
inline constexpr std::string_view kBiosVersion = "BIOSVersion";
inline constexpr std::string_view kBiosReleaseDate = "BIOSReleaseDate";

inline constexpr std::string_view kSystemKey = "HARDWARE\\DESCRIPTION\\System";
inline constexpr std::string_view kSystemBiosVersion = "SystemBiosVersion";
inline constexpr std::string_view kSystemBiosDate = "SystemBiosDate";

inline constexpr std::string_view kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
inline constexpr std::string_view kInstallDate = "InstallDate";
inline constexpr std::string_view kProductName = "ProductName";

inline constexpr std::string_view kWinSatKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\WinSAT";
inline constexpr std::string_view kVideoMemorySize = "VideoMemorySize";

inline constexpr std::string_view kProductOptionsKey = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
inline constexpr std::string_view kProductType = "ProductType";

// Only whether this key opens matters.
inline constexpr std::string_view kHotfixQ246009Key = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009";

struct RegistryRead {
    std::string_view key;
    bool view64;  // opened through the 64-bit view
    std::array<std::string_view, 3> values;  // empty names stand for none
};
inline constexpr RegistryRead kRegistryReads[] = {
    {.key = kBiosKey, .view64 = false, .values = {kBiosVendor, kBiosVersion, kBiosReleaseDate}},
    {.key = kSystemKey, .view64 = false, .values = {kSystemBiosVersion, kSystemBiosDate}},
    {.key = kCurrentVersionKey, .view64 = true, .values = {kInstallDate, kProductName}},
    {.key = kWinSatKey, .view64 = true, .values = {kVideoMemorySize}},
    {.key = kProductOptionsKey, .view64 = false, .values = {kProductType}},
    {.key = kHotfixQ246009Key, .view64 = false, .values = {}},
};

// The Windows 9x system ROM: the texts at fixed addresses, and the scan: the 256 texts from the scan
// start on, and the one just past them, which a scan that finds no name shows.
inline constexpr std::uint32_t kRomName = 0xFE061, kRomVersion = 0xFE0C1, kRomCopyright = 0xFEC71,
                               kRomDate = 0xFFFF5;
inline constexpr std::uint32_t kRomTexts[] = {kRomName, kRomVersion, kRomCopyright, kRomDate};
inline constexpr std::uint32_t kRomScanStart = 0xFE000, kRomScanCount = 256;

// System metrics (GetSystemMetrics indices) that name a Windows edition.
inline constexpr int kMetricTabletPc = 86, kMetricMediaCenter = 87, kMetricStarter = 88, kMetricServerR2 = 89;
inline constexpr int kMetrics[] = {kMetricTabletPc, kMetricMediaCenter, kMetricStarter, kMetricServerR2};

// The version record's platform identifiers.
inline constexpr std::uint32_t kPlatformWin9x = 1, kPlatformNt = 2;

}  // namespace bw::platform::reads
