// The console tool's command line: the options as a table, read whole before anything runs.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/parsed.h"

namespace bw::app {

// What the run prints: the report, or one thing in its place. In the order their options are named
// when two are given.
enum class Output { Report, Json, Cpu, SmbiosList };

struct Options {
    std::optional<bool> russian;
    std::optional<std::string> snapshot, save_snapshot;
    Output output = Output::Report;
    std::optional<std::uint32_t> cpu_index;  // --cpu=N, checked against the machine's processors later
    bool raw = false, copy = false, private_mode = false, help = false, version = false;
};

// The options, or the first thing wrong with the command line (the reading stops there). Every
// option may be given once; an option and its short form are one option; "--" ends the options.
base::Parsed<Options> ParseCommandLine(const std::vector<std::string_view>& args);

// --help: names this program and its own rule for the report language.
std::string UsageText();
// --version: one line.
std::string VersionLine();
// The name messages start with.
std::string_view ProgramName();

}  // namespace bw::app
