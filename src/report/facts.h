// What the report states, section by section, before any word of either language is chosen.
//
// The facts hold the values after the report's filters and choices (placeholder texts dropped, the
// structure and fallback picked), decided here once for every renderer: a number is the machine's
// figure as read (bytes, kB, MHz), a coded field keeps its SMBIOS code beside the code's text, a piece
// the report leaves out is absent (std::nullopt or an empty list), a text is the machine's, trimmed
// where the report trims it. A table's or the processor's text is single-byte; a text of the system's
// own services carries its encoding (platform::MachineText). No vocabulary, no separators, no line
// breaks, no rounding: those belong to the renderers (report/render.h). Where the report's bytes
// depend on a text as it was delivered (an untrimmed piece), the fact keeps that text as it is, so
// that every rendering stays byte for byte what it was.
//
// Filled by report/gather.h, turned into the report bytes by report/render.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/hypervisor.h"
#include "platform/os_version.h"
#include "osinfo/windows_version.h"
#include "platform/answers.h"
#include "platform/machine_text.h"
#include "report/short_date.h"

namespace bw::report {

// Which form of the report the machine gets.
enum class ReportForm {
    Full,     // the NT family and Linux: SMBIOS sections, registry BIOS, install date
    Win9x,    // the Windows 9x family: the processor from CPUID alone, the BIOS from the ROM
    Other,    // the version query failed (or named another family): the Windows 9x processor listing, no BIOS
};

// ---- The computer section (full form) -------------------------------------------------------------

// The line under the first: "[<chassis> ][<maker>][ <enclosure version>][ <product>[ <version>]][; s/n <serial>.]".
struct ComputerLineFacts {
    std::uint8_t chassis_code = 0;                 // the enclosure type code, lock bit cleared
    std::optional<std::string> chassis_type;       // its text, e.g. "Desktop"; absent for a placeholder
    std::optional<std::string> manufacturer;       // system maker, trimmed; absent when the model or enclosure names it
    std::optional<std::string> enclosure_version;  // trimmed
    std::optional<std::string> product;            // product name, trimmed, without the words of the enclosure version
    // The system version's words in order, each absent where the enclosure version or the product
    // says it already (the report keeps a blank for it); absent when the version is left out.
    std::optional<std::vector<std::optional<std::string>>> version;
    std::optional<std::string> serial;  // trimmed
};

// "Base Board: <maker>[ <product>][ <version>][; s/n <serial>]."
struct BoardFacts {
    std::string manufacturer;             // as recorded, untrimmed; empty when the product names the maker
    std::optional<std::string> product;   // trimmed
    bool product_names_maker = false;     // the report then writes the product in lower case, without a blank
    std::optional<std::string> version;   // trimmed; present (even empty, which leaves a blank) unless a placeholder
    std::optional<std::string> serial;    // trimmed
};

// The socket sentence: the socket or slot of the first processor structure and its top speed.
struct SocketFacts {
    std::optional<std::string> designation;  // the socket designation as recorded
    std::uint8_t upgrade_code = 0;           // the processor upgrade code
    std::optional<std::string> upgrade;      // its text, for codes that name a socket or slot
    std::uint32_t max_speed_mhz = 0;
};

// The first memory controller structure.
struct MemorySlotsFacts {
    std::uint32_t slots = 0;
    std::uint32_t max_module_mb = 0;  // 2^n MB
};

// The memory array the first memory device belongs to.
struct MemoryCapacityFacts {
    std::uint32_t max_capacity_kb = 0;
    std::uint8_t error_correction_code = 0;
    std::string error_correction;  // the code's text ("None", "Single-bit ECC", ...)
};

// What the section states beyond its first line. The report states it only where the table has a
// processor structure, so it is present exactly then.
struct PlatformFacts {
    SocketFacts socket;                       // of the first processor structure
    std::optional<BoardFacts> board;          // with a base board structure
    std::optional<MemorySlotsFacts> memory_slots;
    std::optional<MemoryCapacityFacts> capacity;
};

// The system structure's own texts, trimmed, a placeholder left out: what the line's maker, product
// and version are chosen from, whole (the line drops a piece or a word another piece says).
struct SystemTextsFacts {
    std::optional<std::string> maker, product, version;
};

struct ComputerFacts {
    ComputerLineFacts line;
    std::optional<PlatformFacts> platform;
    SystemTextsFacts system;
};

// ---- The processor section -------------------------------------------------------------------------

struct CoreFacts {
    std::uint32_t cores = 0;
    std::uint32_t cores_enabled = 0;
    std::uint32_t threads = 0;
};

// Full form: from the first SMBIOS processor structure and the processor identification's name.
struct ProcessorFacts {
    std::uint32_t packages = 1;          // processor structures in the table ("CPUs: <n> x")
    std::string name;                    // the processor identification's name of processor 0
    std::uint32_t current_speed_mhz = 0;
    std::optional<CoreFacts> cores;      // from table version 2.5 on, when the core count is known
    std::optional<std::int64_t> l1_cache_kb, l2_cache_kb, l3_cache_kb;  // linked cache structures
    std::optional<std::string> serial;   // as delivered, untrimmed
};

// Windows 9x form: from the processor identification alone.
struct Processor9xFacts {
    std::uint32_t logical_processors = 0;  // as the system reports them
    bool hyper_threading = false;          // two logical processors per package
    std::uint32_t packages = 0;            // the logical processors, halved with hyper-threading
    std::string name;
    std::uint32_t speed_mhz = 0;           // normalised; measured once
    std::uint32_t family = 0, model = 0, stepping = 0;
};

// ---- Memory, video, slots, disks, battery -----------------------------------------------------------

struct MemoryModuleDetail {                // only for modules above 240 MB
    std::optional<std::uint32_t> speed_mhz;  // absent when the table says 0
    std::uint32_t data_width_bits = 0;
    std::optional<std::string> serial;       // trimmed
};

struct MemoryModuleFacts {
    std::string locator;                     // the device locator as recorded
    std::int32_t size_mb = 0;
    std::uint8_t memory_type_code = 0;       // the memory device's type code
    std::optional<MemoryModuleDetail> detail;
    std::optional<std::string> manufacturer;  // trimmed
    std::optional<std::string> part_number;   // trimmed
};

struct MemoryFacts {
    // With a memory array structure: the installed modules (empty slots left out; the list may be empty).
    std::optional<std::vector<MemoryModuleFacts>> modules;
    // Without one: the total the operating system reports, in whole megabytes as it counts them.
    std::optional<std::uint32_t> total_mb;
};

struct VideoFacts {
    platform::MachineText adapter;          // up to the first zero, at most 128 characters
    std::optional<std::uint64_t> memory_bytes;  // the adapter's memory as the system states it
    std::uint32_t max_width = 0, max_height = 0;  // the largest display mode by area (0x0 without modes)
};

struct SlotFacts {
    std::string designation;              // as recorded
    std::uint8_t type_code = 0, bus_width_code = 0, usage_code = 0;
    // The codes' texts, viewed in the static code tables (a table may hold a million slots); type
    // and bus width empty for "Other".
    std::string_view type, bus_width;
    std::string_view usage;               // "Available", "In use", ...
};

struct DiskFacts {
    std::int64_t size_bytes = 0;
    std::uint64_t buffer_bytes = 0;            // as the drive states it
    std::string device;                        // its path: /dev/sda, \\.\PhysicalDrive0; empty where the system names none
    std::optional<platform::MachineText> vendor;  // absent when empty or a lone blank
    platform::MachineText product;
    std::optional<platform::MachineText> revision;  // the driver's; the report does not show it
    std::optional<platform::MachineText> firmware;
    std::optional<platform::MachineText> serial;  // trimmed
};

struct BatteryFacts {
    std::uint8_t chemistry_code = 0;
    std::string chemistry;                      // the code's text
    std::optional<std::string> manufacture_date;
};

// ---- BIOS, operating system ---------------------------------------------------------------------------

// At most one of the three forms is present.
struct BiosFacts {
    // The firmware's vendor, version and date (NT family, Linux).
    using BiosKey = platform::FirmwareIdentity::Named;
    // The older form: the version as lines, and the date.
    using SystemKey = platform::FirmwareIdentity::Listed;
    // The ROM (Windows 9x family): its texts, or absent when one of them could not be read.
    struct Rom {
        std::optional<std::vector<std::string>> texts;
    };
    std::optional<BiosKey> bios_key;
    std::optional<SystemKey> system_key;
    std::optional<Rom> rom;
};

struct LinuxSystemFacts {
    platform::MachineText pretty_name;  // os-release PRETTY_NAME, up to the first zero
    unsigned bits = 32;                 // 64 for x86_64 and aarch64
    platform::MachineText kernel;       // uname release, up to the first zero
    platform::MachineText id, version_id;  // os-release ID and VERSION_ID; empty where it gives none
    platform::MachineText machine;      // uname machine ("x86_64"), up to the first zero
};

struct OperatingSystemFacts {
    std::optional<LinuxSystemFacts> linux_system;  // on Linux
    std::string windows_description;               // otherwise: the Windows version as named
    // The parts the description is made of; absent where the version cannot be read ("unknown").
    std::optional<osinfo::WindowsVersionParts> windows_parts;
    // What the naming read them from, as the system gave it: the version record (absent where the
    // query failed) and the native processor architecture code (0 x86, 9 x64, ...).
    std::optional<platform::VersionRecord> windows_record;
    std::optional<std::uint16_t> windows_architecture;
    std::optional<CivilDate> install_date;         // full form, from the registry
    bool wine = false;                             // a Windows host that is Wine
};

// ---- What the machine counts, whatever the form --------------------------------------------------------

struct MachineTotals {
    std::uint32_t logical_processors = 0;  // as the operating system counts them
    std::uint64_t memory_bytes = 0;        // the physical memory the operating system reports
    std::optional<cpu::Hypervisor> hypervisor;  // where the processor says a hypervisor runs it
};

// ---- The whole report ---------------------------------------------------------------------------------

struct ReportFacts {
    platform::MachineText computer_name;  // up to the first zero
    ReportForm form = ReportForm::Other;
    // Full form only; absent in the others.
    std::optional<ComputerFacts> computer;
    std::optional<ProcessorFacts> processor;  // also absent without a processor structure
    std::optional<MemoryFacts> memory;
    std::optional<VideoFacts> video;          // also absent without a display adapter
    std::vector<SlotFacts> slots;
    std::vector<DiskFacts> disks;
    std::optional<BatteryFacts> battery;
    // The Windows 9x and the other form.
    std::optional<Processor9xFacts> processor_9x;
    BiosFacts bios;
    OperatingSystemFacts os;
    MachineTotals totals;  // stated by no report line; the JSON's
};

}  // namespace bw::report
