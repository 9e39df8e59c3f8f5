// The registry on Windows, read-only.
#include "platform/backends.h"

#include "platform/windows/win32.h"
#include "platform/windows/win_handles.h"

#include <cstring>
#include <string>

namespace bw::platform {
namespace {

// An open key, closed with its owner.
class WindowsKey final : public RegistryKey {
public:
    explicit WindowsKey(HKEY h) : key_(h) {}

    std::optional<RegValue> Value(std::string_view name) override {
        const std::string n(name);
        // The size can change between the two calls; try again a few times if it grows.
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD type = 0, size = 0;
            if (RegQueryValueExA(key_.get(), n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
            RegValue v;
            v.data.resize(size);
            LONG rc = RegQueryValueExA(key_.get(), n.c_str(), nullptr, &type, size ? v.data.data() : nullptr, &size);
            if (rc == ERROR_MORE_DATA) continue;
            if (rc != ERROR_SUCCESS) return std::nullopt;
            v.data.resize(size);
            switch (type) {
                case REG_SZ: v.type = RegType::Sz; break;
                case REG_EXPAND_SZ: v.type = RegType::ExpandSz; break;
                case REG_BINARY: v.type = RegType::Binary; break;
                case REG_DWORD: v.type = RegType::Dword; break;
                case REG_MULTI_SZ: v.type = RegType::MultiSz; break;
                default: v.type = RegType::Other; break;
            }
            return v;
        }
        return std::nullopt;
    }

private:
    windows::RegistryKeyHandle key_;
};

class WindowsRegistry final : public Registry {
public:
    std::unique_ptr<RegistryKey> OpenLocalMachine(std::string_view path) override { return Open(path, KEY_READ); }
    // Windows 2000 does not know the view flag; where the flag itself is refused (anything but a
    // missing key), the key is opened without it, which on a 32-bit system is the same key.
    std::unique_ptr<RegistryKey> OpenLocalMachine64(std::string_view path) override {
        LONG rc = ERROR_SUCCESS;
        if (auto key = Open(path, KEY_READ | KEY_WOW64_64KEY, &rc)) return key;
        if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return nullptr;
        return Open(path, KEY_READ);
    }

private:
    static std::unique_ptr<RegistryKey> Open(std::string_view path, REGSAM access, LONG* error = nullptr) {
        while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
        const std::string p(path);
        HKEY h = nullptr;
        const LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, p.c_str(), 0, access, &h);
        if (error) *error = rc;
        if (rc != ERROR_SUCCESS) return nullptr;
        return std::make_unique<WindowsKey>(h);
    }
};

}  // namespace

std::unique_ptr<Registry> MakeNativeRegistry(const NativeSettings&) { return std::make_unique<WindowsRegistry>(); }

}  // namespace bw::platform
