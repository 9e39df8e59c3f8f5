#include "platform/command_capture.h"

#include <algorithm>

namespace bw::platform {

void AppendBackslash(std::string& path) {
    if (!path.empty() && path.back() != '\\') path.push_back('\\');
}

std::string TempFileName(platform::CommandHost& host) {
    std::string name(8, 'a');
    for (char& c : name) c = static_cast<char>('a' + host.Random() % 26);
    return name;
}

std::string JoinLinesCrLf(std::string_view contents) {
    std::string out;
    std::size_t i = 0;
    do {
        std::size_t end = contents.find_first_of("\r\n", i);
        if (end == std::string_view::npos) end = contents.size();
        out.append(contents.substr(i, end - i));
        out.append("\r\n");
        i = end;
        if (i < contents.size()) i += (contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ? 2 : 1;
    } while (i < contents.size());
    return out;
}

std::string RunCommandCapture(platform::CommandHost& host, std::string_view command) {
    auto comspec = host.Environment("ComSpec");
    if (!comspec || comspec->empty() || comspec->size() >= kComSpecBufferSize) return {};

    std::string dir = host.Environment("Temp").value_or(std::string{});
    AppendBackslash(dir);
    // The path stands in double quotes on the interpreter's command line: a quote (or a control
    // character, neither valid in a file name) would let the Temp value add to the command.
    if (std::any_of(dir.begin(), dir.end(), [](char c) { return c == '"' || static_cast<unsigned char>(c) < 0x20; }))
        return host.FromOemCodePage("\r\n");  // as if the output file stayed empty

    // A name nobody else holds: the file is made here, so another process cannot plant it first.
    std::string path;
    for (int attempt = 0; attempt < kTempNameAttempts && path.empty(); ++attempt) {
        std::string candidate = dir + TempFileName(host);
        if (host.CreateExclusive(candidate)) path = std::move(candidate);
    }
    if (path.empty()) return host.FromOemCodePage("\r\n");  // nowhere to capture into: as an empty output

    platform::CommandRun run;
    run.interpreter = *comspec;
    run.command = std::string(command);
    run.output_path = path;
    run.command_line = *comspec + " /c " + run.command + " > \"" + path + "\"";
    host.RunAndWait(run);  // a failure to start leaves the file empty

    std::string contents = host.ReadWhole(path).value_or(std::string{});
    host.RemoveFile(path);
    return host.FromOemCodePage(JoinLinesCrLf(contents));
}

}  // namespace bw::platform
