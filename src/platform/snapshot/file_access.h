// The few file operations a snapshot directory needs. On Windows they go straight to the system's
// ANSI file functions, which every Windows since 95 and NT 3.51 has: the C++ file-system and stream
// libraries would make the console tool import functions that Windows 98 and NT 4 lack.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bw::snapshot::files {

enum class Kind { Missing, File, Directory };

// What stands at the path; an error text when the system cannot tell.
Kind KindOf(const std::filesystem::path& path, std::string& error);
// The whole file; nullopt with an error text when it cannot be opened or read.
std::optional<std::string> ReadAll(const std::filesystem::path& file, std::string& error);
bool WriteAll(const std::filesystem::path& file, std::string_view bytes, std::string& error);
// Removes a file; a missing file is no error.
bool Remove(const std::filesystem::path& file, std::string& error);
// Creates the directory and its missing parents; an existing directory is no error.
bool CreateDirectories(const std::filesystem::path& dir, std::string& error);

}  // namespace bw::snapshot::files
