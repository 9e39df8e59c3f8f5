// The video adapter section and the expansion slots.
#include <gtest/gtest.h>

#include "report/cp1251_literal.h"
#include "unit/report/section_fixture.h"

namespace bw::testing {
namespace {

using report::detail::Cp1251;

// The recorded registry is searched by this path, so it must be the very key the video gatherer
// opens.
const std::string kWinSat = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\WinSAT";

class VideoSection : public SectionsTest {
protected:
    void SetUp() override {
        // The largest mode stands in the middle, so taking the first or the last one would fail.
        machine.json.display = snapshot::DisplayRecord{"Acme Graphics", {{640, 480}, {1920, 1080}, {1280, 1024}}};
    }
};

TEST_F(VideoSection, AdapterMemoryAndLargestMode) {
    // 2147483648 is 2^31, and divided by 2^20 it gives 2048. The expected text has two blanks
    // before the unit.
    SetRegistry(kWinSat, "VideoMemorySize", Dword(2147483648u));
    EXPECT_EQ(Run(ComposeVideoAndSlots),
              "\r\nVIDEO ADAPTER Acme Graphics; memory 2048  MB.\r\nMax. resolution of current display is 1920x1080.");
    // A second Run is independent of the first: it builds its replays again from the same machine
    // and starts with an empty output.
    EXPECT_EQ(Run(ComposeVideoAndSlots, true),
              std::string("\r\n") + std::string(Cp1251<u8"ВИДЕОАДАПТЕР Acme Graphics; память 2048  МБ.">()) + "\r\n" +
                  std::string(Cp1251<u8"Макс. разрешение подключенного дисплея 1920x1080.">()));
}

TEST_F(VideoSection, MemoryPiece) {
    // The value has to be a DWORD with all four bytes and reach one megabyte. 0xFFFFFFFF is taken
    // as unsigned and gives 4095; 2^20 - 1 is cut to 0, and the piece is left out instead of
    // showing 0 MB.
    struct Case {
        const char* name;
        std::optional<platform::RegValue> value;
        const char* piece;
    } cases[] = {
        {"top_bit_unsigned", Dword(0xFFFFFFFFu), "; memory 4095  MB"},
        {"one_megabyte", Dword(1u << 20), "; memory 1  MB"},
        {"below_one_megabyte", Dword((1u << 20) - 1), ""},
        {"text_value", Text("2147483648"), ""},
        {"short_dword", platform::RegValue{platform::RegType::Dword, {0, 0, 0x80}}, ""},
        {"missing_value", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine.json.registry.clear();
        // Creates the key again without values, so the last case tests a missing value and not a
        // missing key.
        machine.json.registry[kWinSat];
        if (c.value) SetRegistry(kWinSat, "VideoMemorySize", *c.value);
        EXPECT_EQ(Run(ComposeVideoAndSlots),
                  std::string("\r\nVIDEO ADAPTER Acme Graphics") + c.piece +
                      ".\r\nMax. resolution of current display is 1920x1080.");
    }
}

// The WinSAT key lives in the 64-bit view; a 32-bit program that asked the redirected view would miss it.
TEST_F(VideoSection, MemoryIsReadThroughThe64BitView) {
    class ViewRegistry final : public platform::Registry {
    public:
        // The ordinary view finds nothing, so a reader that used it would lose the memory piece.
        std::unique_ptr<platform::RegistryKey> OpenLocalMachine(std::string_view) override { return nullptr; }
        std::unique_ptr<platform::RegistryKey> OpenLocalMachine64(std::string_view path) override {
            class Key final : public platform::RegistryKey {
            public:
                std::optional<platform::RegValue> Value(std::string_view name) override {
                    // 512 * 2^20 bytes, which the section prints as 512 MB.
                    if (name == "VideoMemorySize") return Dword(512u << 20);
                    return std::nullopt;
                }
            };
            if (path.find("WinSAT") == std::string_view::npos) return nullptr;
            return std::make_unique<Key>();
        }
    } registry;
    // The fixture keeps a bare pointer, so the local registry has to outlive the Run below.
    registry_override = &registry;
    EXPECT_NE(Run(ComposeVideoAndSlots).find("; memory 512  MB."), std::string::npos);
}

TEST_F(VideoSection, EqualPixelCountsKeepTheFirstAndNoModesReadZero) {
    // 1600 * 900 and 1200 * 1200 are both 1,440,000 pixels; a later mode must be strictly larger
    // to replace an earlier one.
    machine.json.display->modes = {{1600, 900}, {1200, 1200}, {800, 600}};
    EXPECT_EQ(Run(ComposeVideoAndSlots),
              "\r\nVIDEO ADAPTER Acme Graphics.\r\nMax. resolution of current display is 1600x900.");
    // With no modes the largest stays at its starting 0x0, and the sentence is printed all the
    // same.
    machine.json.display->modes.clear();
    EXPECT_EQ(Run(ComposeVideoAndSlots),
              "\r\nVIDEO ADAPTER Acme Graphics.\r\nMax. resolution of current display is 0x0.");
}

// The device text is read as the display-device record holds it: up to its first zero, at most
// 128 characters, whichever source (a snapshot, a PCI id database name) gave it.
TEST_F(VideoSection, AdapterTextEndsAtItsFirstZeroAndHoldsAtMost128Characters) {
    const std::string long_name = "Acme " + std::string(123, 'G');  // 128 characters
    // The texts with a zero inside are built with an explicit length, since a plain literal would
    // end at that zero. An empty name still gives a section, unlike a missing one.
    const struct {
        const char* name;
        std::string adapter, shown;
    } cases[] = {
        {"exactly_128", long_name, long_name},
        {"longer_is_cut", long_name + "XYZ", long_name},
        {"zero_ends_it", std::string("Acme\0 Graphics", 14), "Acme"},
        {"zero_beyond_128", long_name + std::string("!\0?", 3), long_name},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine.json.display->adapter = c.adapter;
        EXPECT_EQ(Run(ComposeVideoAndSlots),
                  "\r\nVIDEO ADAPTER " + c.shown + ".\r\nMax. resolution of current display is 1920x1080.");
    }
}

TEST_F(SectionsTest, WithoutAdapterThereIsNoVideoSection) {
    SetRegistry(kWinSat, "VideoMemorySize", Dword(2147483648u));
    EXPECT_EQ(Run(ComposeVideoAndSlots), "");
    // Modes without an adapter name are not enough either: the name decides whether the section
    // exists.
    machine.json.display = snapshot::DisplayRecord{std::nullopt, {{1920, 1080}}};
    EXPECT_EQ(Run(ComposeVideoAndSlots), "");
}

class SlotsSection : public SectionsTest {
protected:
    void Slot(const char* designation, std::uint8_t type, std::uint8_t width, std::uint8_t usage) {
        // One slot structure per call; the lines appear in the order of the calls.
        table.Add(9, 0x0D).Str(4, designation).Set8(5, type).Set8(6, width).Set8(7, usage);
    }
};

// As a type or width, kOther prints nothing, so such a slot shows just its name and usage.
constexpr std::uint8_t kOther = 1, kUnknown = 2, kAvailable = 3, kInUse = 4;
constexpr std::uint8_t kPciExpressX16 = 0xAA, kWidthX16 = 0x0D, kPci = 6, kWidth32 = 5;

TEST_F(SlotsSection, EnglishLines) {
    Slot("J6B2", kPciExpressX16, kWidthX16, kInUse);
    Slot("J1", kOther, kOther, kAvailable);
    Slot("J2", kPci, kWidth32, kUnknown);
    // Slots are joined by a semicolon and a line break, and the last one ends in a full stop.
    EXPECT_EQ(Run(ComposeVideoAndSlots),
              "\r\n\r\nSYSTEM SLOTS\r\n"
              "J6B2: PCI Express x16 16x or x16 In use;\r\n"
              "J1: Available;\r\n"
              "J2: PCI 32 bit Unknown.");
}

TEST_F(SlotsSection, RussianUsageWordsOrNothing) {
    Slot("J6B2", kPciExpressX16, kWidthX16, kInUse);
    Slot("J1", kOther, kOther, kAvailable);
    Slot("J2", kOther, kOther, kUnknown);
    Slot("J3", kPci, kWidth32, kOther);
    // Unknown and other usage have no Russian word here, so the blank before it is left standing
    // in "J2: ;" and "32 bit .".
    EXPECT_EQ(Run(ComposeVideoAndSlots, true),
              std::string("\r\n\r\n") + std::string(Cp1251<u8"СЛОТЫ РАСШИРЕНИЯ">()) + "\r\n" +
                  std::string(Cp1251<u8"J6B2: PCI Express x16 16x or x16 Занят;">()) + "\r\n" +
                  std::string(Cp1251<u8"J1: Свободен;">()) + "\r\n" + "J2: ;\r\n" + "J3: PCI 32 bit .");
}

TEST_F(SlotsSection, FollowTheVideoSection) {
    machine.json.display = snapshot::DisplayRecord{"Acme Graphics", {{800, 600}}};
    Slot("J1", kOther, kOther, kAvailable);
    // The video section ends without a line break; the two breaks between the sections belong to
    // the slots header.
    EXPECT_EQ(Run(ComposeVideoAndSlots),
              "\r\nVIDEO ADAPTER Acme Graphics.\r\nMax. resolution of current display is 800x600."
              "\r\n\r\nSYSTEM SLOTS\r\nJ1: Available.");
}

}  // namespace
}  // namespace bw::testing
