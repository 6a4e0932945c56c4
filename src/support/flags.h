// A set of the enumerators of a flag enumeration, so that calls name what
// they ask for instead of passing rows of booleans.
#pragma once

#include <type_traits>

namespace tessel {

template <typename Enum>
    requires std::is_enum_v<Enum>
class Flags {
public:
    using Bits = std::underlying_type_t<Enum>;

    constexpr Flags() = default;
    constexpr Flags(Enum flag) : bits_(static_cast<Bits>(flag)) {}

    constexpr bool Has(Enum flag) const { return (bits_ & static_cast<Bits>(flag)) != 0; }
    constexpr Flags With(Enum flag) const { return FromBits(bits_ | static_cast<Bits>(flag)); }
    constexpr Flags Without(Enum flag) const { return FromBits(bits_ & ~static_cast<Bits>(flag)); }
    constexpr Flags operator|(Flags other) const { return FromBits(bits_ | other.bits_); }
    constexpr bool operator==(const Flags&) const = default;

private:
    static constexpr Flags FromBits(Bits bits) {
        Flags flags;
        flags.bits_ = bits;
        return flags;
    }

    Bits bits_ = 0;
};

// Enumerations that opt in combine with | into their Flags.
template <typename Enum>
struct IsFlagEnum : std::false_type {};

template <typename Enum>
    requires IsFlagEnum<Enum>::value
constexpr Flags<Enum> operator|(Enum a, Enum b) {
    return Flags<Enum>(a) | Flags<Enum>(b);
}

}  // namespace tessel
