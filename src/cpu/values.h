// Value wrappers in which the processor identification hands out its numbers and flags.
#pragma once
#include <cstdint>
#include <string>

#include "cpu/ref.h"
#include "platform/system.h"

namespace bw::cpu {

class ICpuBoolean {
public:
    virtual ~ICpuBoolean() = default;
    virtual bool Value() const = 0;
    virtual std::string YesNo() const = 0;
    virtual std::string TrueFalse() const = 0;
    virtual std::string OnOff() const = 0;
};

class ICpuWord {
public:
    virtual ~ICpuWord() = default;
    virtual std::uint8_t HighByte() const = 0;
    virtual std::uint8_t LowByte() const = 0;
    virtual std::uint16_t Value() const = 0;
};

class ICpuNumber {
public:
    virtual ~ICpuNumber() = default;
    virtual std::uint32_t Value() const = 0;
    virtual std::string AsText() const = 0;
    virtual Ref<ICpuWord> HighWord() const = 0;
    virtual Ref<ICpuWord> LowWord() const = 0;
    virtual std::uint8_t BitCount() const = 0;
    virtual Ref<ICpuBoolean> Bit(std::uint32_t position) const = 0;
    // Sizes and speeds in the separators of the locale the text is for.
    virtual std::string AsSize(const platform::LocaleFormat& format) const = 0;
    virtual std::string AsHex() const = 0;
    virtual std::string AsSpeed(const platform::LocaleFormat& format) const = 0;
    virtual std::string AsChars() const = 0;
    virtual std::string AsDotted() const = 0;
};

Ref<ICpuBoolean> MakeBoolean(bool value);
Ref<ICpuWord> MakeWord(std::uint16_t value);
Ref<ICpuNumber> MakeNumber(std::uint32_t value);

// "%1.1n": value = numerator / denominator, one decimal, rounded half up on the exact quotient,
// thousands grouped by three, with the locale's separators (each up to its first zero).
std::string FormatOneDecimal(std::uint64_t numerator, std::uint64_t denominator, const platform::LocaleFormat& format);
// "<n> bytes", "<n.n> KB", "<n.n> MB" or "<n.n> GB".
std::string SizeText(std::uint32_t bytes, const platform::LocaleFormat& format);
// "<n> MHz" below 1000 MHz, else "<n.n> GHz".
std::string SpeedText(std::uint32_t mhz, const platform::LocaleFormat& format);
// "%1.8x": eight upper-case hexadecimal digits.
std::string Hex8(std::uint32_t value);

}  // namespace bw::cpu
