#pragma once
// The VST3 ABI's foundation: basic types, result codes, interface identifiers, FUnknown and the
// plug-in base interface. Declared from the public ABI facts; every interface is a class of pure
// virtual methods in the ABI's order, without a virtual destructor.
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#define VST3_COM_COMPATIBLE 1
#define PLUGIN_API __stdcall
#else
#define VST3_COM_COMPATIBLE 0
#define PLUGIN_API
#endif

namespace vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using TBool = uint8;
using tresult = int32;
using FIDString = const char8*;
using CString = const char8*;
using String128 = TChar[128];
using TUID = char[16];

// Result codes: the COM HRESULT values on Windows, small numbers elsewhere.
#if VST3_COM_COMPATIBLE
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif

// Byte i of the identifier written as four 32-bit words. COM order (Windows): the first word least
// significant byte first, the second as its upper then lower 16-bit half, each least significant byte
// first, the last two words most significant byte first. Elsewhere: all four most significant first.
constexpr char uidByte(uint32 l1, uint32 l2, uint32 l3, uint32 l4, int i) {
    const uint32 words[4] = {l1, l2, l3, l4};
    const uint32 word = words[i / 4];
    int shift = 24 - 8 * (i % 4); // most significant byte first
#if VST3_COM_COMPATIBLE
    constexpr int kComShift[8] = {0, 8, 16, 24, 16, 24, 0, 8};
    if (i < 8) shift = kComShift[i];
#endif
    return static_cast<char>(static_cast<uint8>((word >> shift) & 0xFFu));
}

#define VST3_UID(l1, l2, l3, l4)                                                                             \
    {                                                                                                        \
        ::vst3::uidByte(l1, l2, l3, l4, 0), ::vst3::uidByte(l1, l2, l3, l4, 1),                              \
            ::vst3::uidByte(l1, l2, l3, l4, 2), ::vst3::uidByte(l1, l2, l3, l4, 3),                          \
            ::vst3::uidByte(l1, l2, l3, l4, 4), ::vst3::uidByte(l1, l2, l3, l4, 5),                          \
            ::vst3::uidByte(l1, l2, l3, l4, 6), ::vst3::uidByte(l1, l2, l3, l4, 7),                          \
            ::vst3::uidByte(l1, l2, l3, l4, 8), ::vst3::uidByte(l1, l2, l3, l4, 9),                          \
            ::vst3::uidByte(l1, l2, l3, l4, 10), ::vst3::uidByte(l1, l2, l3, l4, 11),                        \
            ::vst3::uidByte(l1, l2, l3, l4, 12), ::vst3::uidByte(l1, l2, l3, l4, 13),                        \
            ::vst3::uidByte(l1, l2, l3, l4, 14), ::vst3::uidByte(l1, l2, l3, l4, 15)                         \
    }

inline bool uidEquals(const char* a, const char* b) {
    return a && b && std::memcmp(a, b, sizeof(TUID)) == 0;
}

// Every interface derives from it.
class FUnknown {
  public:
    virtual tresult PLUGIN_API queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 PLUGIN_API addRef() = 0;
    virtual uint32 PLUGIN_API release() = 0;
    static constexpr TUID iid = VST3_UID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

// Initialisation and termination of a component or controller, called by the host.
class IPluginBase : public FUnknown {
  public:
    virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;
    virtual tresult PLUGIN_API terminate() = 0;
    static constexpr TUID iid = VST3_UID(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};

} // namespace vst3
