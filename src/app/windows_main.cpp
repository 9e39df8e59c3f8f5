// The Windows program: COM for the main thread, the live machine, and the run from start to exit.
#include <exception>
#include <string>
#include <vector>

#include "platform/backends.h"
#include "platform/com_apartment.h"
#include "report/run_sequence.h"

namespace {

constexpr const char* kErrorCaption = "Brindlewox";

// The last resort for errors the run does not handle itself: an error box, exit code 1.
int ShowFatal(const char* what) {
    try {
        bw::platform::MakeNativeDesktop()->ShowMessage(what, kErrorCaption, bw::report::kErrorBoxStyle, 0);
    } catch (...) {
        // Nothing is left to report the error with.
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bw::platform::ComApartment com;
    try {
        bw::report::RunOptions options;
        for (int i = 1; i < argc; ++i) options.args.emplace_back(argv[i]);
        const auto platform = bw::platform::MakeNativePlatform();
        return bw::report::RunReport(options, platform->Get());
    } catch (const std::exception& e) {
        return ShowFatal(e.what());
    } catch (...) {
        return ShowFatal("unexpected error");
    }
}
