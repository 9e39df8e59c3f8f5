/*
 * Checks how the PRETTY_NAME value is taken out of os-release text: leading blanks, quotes,
 * escapes and a carriage return are removed, and a text without the key gives an empty name.
 */
#include "platform/os_release.h"

#include <gtest/gtest.h>

namespace bw::platform {
namespace {

TEST(PrettyNameFromOsRelease, QuotedPlainAndMissing) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Alpine Linux v3.19'", "Alpine Linux v3.19"},
        {"PRETTY_NAME=Arch\r\n", "Arch"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\o/\"", "Say \"hi\" \\o/"},
        {"  PRETTY_NAME=\"Indented\"", "Indented"},
        {"\tPRETTY_NAME=\"Tabbed\"", "Tabbed"},
        {"PRETTY_NAME=\"First\"\nPRETTY_NAME=\"Second\"\n", "Second"},  // the last assignment wins
        {"PRETTY_NAME='", "'"},  // one quote is no quoted text
        {"NOT_PRETTY_NAME=\"x\"\nNAME=y", ""},
        {"PRETTY_NAME=\"", "\""},
        {"", ""},
    };
    for (auto [file, name] : cases) EXPECT_EQ(PrettyNameFromOsRelease(file), name) << file;
}

}  // namespace
}  // namespace bw::platform
