/*
 * Implements the immutable wrappers for flags, words and numbers, and the text formatting they
 * share. Numbers hand out their halves and bits as fresh wrapper objects, and pass size, speed and
 * hexadecimal text on to the free functions at the end. Sizes and speeds with a decimal all go
 * through FormatOneDecimal, which does the rounding and applies the locale's separators using
 * integers only.
 */
#include "cpu/values.h"

#include <array>
#include <cstdio>

#include "base/hex.h"
#include "platform/c_text.h"

namespace bw::cpu {
namespace {

class TCpuBoolean final : public ICpuBoolean {
public:
    explicit TCpuBoolean(bool value) : value_(value) {}
    bool Value() const override { return value_; }
    std::string YesNo() const override { return value_ ? "Yes" : "No"; }
    std::string TrueFalse() const override { return value_ ? "True" : "False"; }
    std::string OnOff() const override { return value_ ? "On" : "Off"; }

private:
    bool value_;
};

class TCpuWord final : public ICpuWord {
public:
    explicit TCpuWord(std::uint16_t value) : value_(value) {}
    std::uint8_t HighByte() const override { return static_cast<std::uint8_t>(value_ >> 8); }
    std::uint8_t LowByte() const override { return static_cast<std::uint8_t>(value_ & 0xFF); }
    std::uint16_t Value() const override { return value_; }

private:
    std::uint16_t value_;
};

class TCpuNumber final : public ICpuNumber {
public:
    explicit TCpuNumber(std::uint32_t value) : value_(value) {}
    std::uint32_t Value() const override { return value_; }
    std::string AsText() const override { return std::to_string(value_); }
    Ref<ICpuWord> HighWord() const override { return MakeWord(static_cast<std::uint16_t>(value_ >> 16)); }
    Ref<ICpuWord> LowWord() const override { return MakeWord(static_cast<std::uint16_t>(value_ & 0xFFFF)); }
    std::uint8_t BitCount() const override {
        std::uint8_t count = 0;
        for (std::uint32_t position = 0; position < 32; ++position)
            if (Bit(position)->Value()) ++count;
        return count;
    }
    // The position wraps at 32, so 33 asks for bit 1; a shift by 32 or more would be undefined.
    Ref<ICpuBoolean> Bit(std::uint32_t position) const override {
        return MakeBoolean(((value_ >> (position % 32)) & 1U) != 0);
    }
    std::string AsSize(const platform::LocaleFormat& format) const override { return SizeText(value_, format); }
    std::string AsHex() const override { return std::string("$").append(Hex8(value_)); }
    std::string AsSpeed(const platform::LocaleFormat& format) const override { return SpeedText(value_, format); }
    // Lowest byte first, as CPUID packs its texts: 0x756E6547 gives "Genu". The result has four
    // characters even when some are NUL.
    std::string AsChars() const override {
        std::string text(4, '\0');
        for (int i = 0; i < 4; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>((value_ >> (8 * i)) & 0xFF);
        return text;
    }
    // Thousands, then hundreds, then the last two digits padded with a zero: 1234 gives "1.2.34"
    // and 5 gives "0.0.05". The largest value still fits the buffer.
    std::string AsDotted() const override {
        std::array<char, 32> buffer{};
        std::snprintf(buffer.data(), buffer.size(), "%u.%u.%02u", value_ / 1000, (value_ % 1000) / 100, value_ % 100);
        return buffer.data();
    }

private:
    std::uint32_t value_;
};

// Puts a separator wherever the number of digits left is a multiple of three, but not before the
// first digit: 1234567 is split before its second and fifth digits, giving 1, 234 and 567.
std::string GroupThousands(std::uint64_t whole, const std::string& separator) {
    std::string digits = std::to_string(whole);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i != 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

}  // namespace

Ref<ICpuBoolean> MakeBoolean(bool value) { return std::make_shared<TCpuBoolean>(value); }
Ref<ICpuWord> MakeWord(std::uint16_t value) { return std::make_shared<TCpuWord>(value); }
Ref<ICpuNumber> MakeNumber(std::uint32_t value) { return std::make_shared<TCpuNumber>(value); }

std::string FormatOneDecimal(std::uint64_t numerator, std::uint64_t denominator, const platform::LocaleFormat& format) {
    const std::string decimal(platform::UpToNul(format.decimal));
    // A zero denominator yields a zero text instead of a division by zero.
    if (denominator == 0) return "0" + decimal + "0";
    // Tenths, rounded half up on the exact quotient: floor(10n/d + 1/2) = floor((20n + d) / 2d).
    // The operands here are 32-bit values and small divisors, so this cannot overflow.
    const std::uint64_t tenths = (20 * numerator + denominator) / (2 * denominator);
    // 1536 over 1024 gives 15 tenths, which split into 1 and 5. Rounding happens before the split,
    // so a carry reaches the whole part: 1999 over 1000 gives 20 tenths, hence 2 and 0.
    return GroupThousands(tenths / 10, std::string(platform::UpToNul(format.thousand))) + decimal +
           std::to_string(tenths % 10);
}

// The unit is chosen from the exact byte count, before rounding, so 1048575 bytes still counts as
// KB and shows 1024.0, with the locale's separators. Units step by 1024.
std::string SizeText(std::uint32_t bytes, const platform::LocaleFormat& format) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    if (bytes < 0x100000) return FormatOneDecimal(bytes, 1024, format) + " KB";
    if (bytes < 0x40000000) return FormatOneDecimal(bytes, 1048576, format) + " MB";
    return FormatOneDecimal(bytes, 1073741824, format) + " GB";
}

// Steps by 1000, unlike sizes. 1049 MHz rounds down to 1.0 GHz and 1050 rounds up to 1.1.
std::string SpeedText(std::uint32_t mhz, const platform::LocaleFormat& format) {
    if (mhz < 1000) return std::to_string(mhz) + " MHz";
    return FormatOneDecimal(mhz, 1000, format) + " GHz";
}

std::string Hex8(std::uint32_t value) { return base::HexDigits(value, 8); }

}  // namespace bw::cpu
