// Texts of the coded SMBIOS fields. Every code a table does not list, 0 included, reads "Unknown".
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace bw::smbios {

std::string_view ChassisTypeName(std::uint8_t code);        // enclosure, lock bit already cleared
std::string_view ProcessorUpgradeName(std::uint8_t code);   // processor socket or upgrade
std::string_view SlotTypeName(std::uint8_t code);
std::string_view SlotDataBusWidthName(std::uint8_t code);
std::string_view SlotCurrentUsageName(std::uint8_t code);
std::string_view MemoryErrorCorrectionName(std::uint8_t code);
std::string_view BatteryChemistryName(std::uint8_t code);

// Cache structure tables, indexed by the raw code; entry 0 is a placeholder.
extern const std::array<std::string_view, 7> CacheErrorCorrectionNames;
extern const std::array<std::string_view, 6> SystemCacheTypeNames;

}  // namespace bw::smbios
