// A version record, metrics, "ver" output and registry keys set by hand.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/os_version.h"
#include "platform/registry.h"

namespace bw::testing {

class FakeOs : public platform::OsVersionSource {
public:
    std::optional<platform::VersionRecord> version;
    std::optional<std::uint16_t> architecture;
    std::map<int, int> metrics;
    std::optional<std::string> ver;
    bool wine = false;
    std::optional<platform::LinuxRelease> linux_release;
    int ver_calls = 0;

    std::optional<platform::VersionRecord> Version() override { return version; }
    std::optional<std::uint16_t> NativeArchitecture() override { return architecture; }
    int SystemMetric(int index) override {
        auto it = metrics.find(index);
        return it == metrics.end() ? 0 : it->second;
    }
    std::optional<std::string> CaptureVer() override {
        ++ver_calls;
        return ver;
    }
    bool IsWine() override { return wine; }
    std::optional<platform::LinuxRelease> Linux() override { return linux_release; }
};

class FakeRegistry : public platform::Registry {
public:
    // The transparent comparison lets OpenLocalMachine search with a string_view. Lookup is exact,
    // including case, and a key with no values still opens.
    std::map<std::string, std::map<std::string, platform::RegValue>, std::less<>> keys;

    void SetText(const std::string& key, const std::string& name, const std::string& text,
                 platform::RegType type = platform::RegType::Sz) {
        std::vector<std::uint8_t> data(text.begin(), text.end());
        // Text is stored with its terminating NUL, so "ab" becomes three bytes.
        data.push_back(0);
        keys[key][name] = {type, data};
    }

    std::unique_ptr<platform::RegistryKey> OpenLocalMachine(std::string_view path) override {
        auto it = keys.find(path);
        if (it == keys.end()) return nullptr;
        return std::make_unique<Key>(it->second);
    }

private:
    struct Key : platform::RegistryKey {
        explicit Key(const std::map<std::string, platform::RegValue>& v) : values(v) {}
        std::optional<platform::RegValue> Value(std::string_view name) override {
            auto it = values.find(std::string(name));
            if (it == values.end()) return std::nullopt;
            return it->second;
        }
        // A reference into the registry's map: the FakeRegistry must outlive every key it opened.
        const std::map<std::string, platform::RegValue>& values;
    };
};

}  // namespace bw::testing
