#include "platform/backends.h"

#include <stdexcept>

#include "platform/registry_answers.h"

namespace bw::platform {
namespace {

class HeldBackends final : public PlatformHolder {
public:
    explicit HeldBackends(Backends b)
        : backends_(std::move(b)),
          platform_{*backends_.system, *backends_.desktop, *backends_.smbios, *backends_.cpu,
                    *backends_.memory,  *backends_.display, *backends_.registry, *backends_.rom,
                    *backends_.disks,   *backends_.os,       *backends_.topology, *backends_.answers} {}
    Platform& Get() override { return platform_; }

private:
    // Must stay declared before platform_: members are initialised in declaration order, and
    // platform_ is built by dereferencing these pointers after the move.
    Backends backends_;
    Platform platform_;
};

}  // namespace

std::unique_ptr<PlatformHolder> HoldBackends(Backends b) {
    if (!b.system || !b.desktop || !b.smbios || !b.cpu || !b.memory || !b.display || !b.registry ||
        !b.rom || !b.disks || !b.os || !b.topology)
        throw std::logic_error("platform backend missing");
    if (!b.answers)
        b.answers = MakeRegistryAnswers(*b.registry, *b.display, StorageRequests{*b.disks, *b.system, *b.os});
    return std::make_unique<HeldBackends>(std::move(b));
}

}  // namespace bw::platform
