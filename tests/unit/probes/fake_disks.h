// A disk stack of hand-made drives, for the disk probe and the disks section.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/disks.h"

namespace bw::testing {

// What one drive answers. An empty optional stands for a query that fails, which differs from a
// drive missing from the map: that one cannot be opened at all.
struct FakeDrive {
    std::optional<std::vector<std::uint8_t>> descriptor;
    std::optional<std::int64_t> size;
    std::optional<std::vector<std::uint8_t>> identify;
};

class FakeDisks : public platform::DiskAccess {
public:
    std::map<unsigned, FakeDrive> drives;
    std::vector<unsigned> opened, identified;

    std::unique_ptr<platform::PhysicalDrive> Open(unsigned number) override {
        // Logged before the lookup, so failed attempts count too and a test can see how far a scan
        // went.
        opened.push_back(number);
        auto it = drives.find(number);
        if (it == drives.end()) return nullptr;
        return std::make_unique<Opened>(it->second);
    }
    std::optional<std::vector<std::uint8_t>> Identify(unsigned number) override {
        identified.push_back(number);
        auto it = drives.find(number);
        return it == drives.end() ? std::nullopt : it->second.identify;
    }

private:
    struct Opened : platform::PhysicalDrive {
        explicit Opened(const FakeDrive& d) : d_(d) {}
        std::optional<std::vector<std::uint8_t>> StorageDescriptor() override { return d_.descriptor; }
        std::optional<std::int64_t> Size() override { return d_.size; }
        // Refers to the entry in FakeDisks::drives, so that entry must stay in the map while the
        // handle is in use.
        const FakeDrive& d_;
    };
};

// IDENTIFY bytes from words; texts are stored high byte first, as the drive sends them.
class IdentifyBuilder {
public:
    // Stores the low byte first, so 0x4142 becomes 0x42, 0x41. The index must stay below 256, as
    // the block has 512 bytes.
    IdentifyBuilder& Word(unsigned i, std::uint16_t v) {
        bytes_[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        bytes_[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
        return *this;
    }
    // Fills words first to last, padding with blanks and cutting what does not fit. "1.0" in words
    // 23 to 26 gives "1.", "0 " and two blank words.
    IdentifyBuilder& Text(unsigned first, unsigned last, std::string_view t) {
        for (unsigned i = first, k = 0; i <= last; ++i, k += 2) {
            auto at = [&](unsigned j) { return j < t.size() ? static_cast<std::uint8_t>(t[j]) : std::uint8_t{' '}; };
            Word(i, static_cast<std::uint16_t>(at(k) << 8 | at(k + 1)));
        }
        return *this;
    }
    std::vector<std::uint8_t> Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(512, 0);
};

}  // namespace bw::testing
