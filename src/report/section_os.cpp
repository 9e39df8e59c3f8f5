// The operating-system section: the Windows description (or the Linux line), the install date and
// the Wine remark. The report ends here, without a final line break.
#include "osinfo/wine_check.h"
#include "platform/c_text.h"
#include "osinfo/windows_version.h"
#include "report/section_disks_os.h"
#include "report/sections.h"
#include "report/vocabulary.h"

namespace bw::report {

std::string LinuxDescription(const platform::LinuxRelease& r) {
    const bool wide = r.machine == "x86_64" || r.machine == "aarch64";
    return std::string(platform::UpToNul(r.pretty_name)) + (wide ? " 64-bit " : " 32-bit ") +
           std::string(platform::UpToNul(r.kernel));
}

void ComposeOperatingSystemSection(ReportContext& ctx) {
    auto& os = ctx.platform.os;
    auto linux_release = os.Linux();
    const bool wine = !linux_release && osinfo::IsRunningOnWine(os);
    ctx.report += Say(Word::OsHeader);
    ctx.report += linux_release ? LinuxDescription(*linux_release)
                                : osinfo::WindowsDescription(os, ctx.platform.registry, true);
    ctx.report += ".";
    if (!ctx.install_date_text.empty()) {
        ctx.report += "\r\n";
        ctx.report += Say(Word::InstallDate);
        ctx.report += ctx.install_date_text;
        ctx.report += ".";
    }
    if (wine) {
        ctx.report += "\r\n";
        ctx.report += Say(Word::WineLine);
    }
}

}  // namespace bw::report
