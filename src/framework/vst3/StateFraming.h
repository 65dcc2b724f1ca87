#pragma once
// The component state as the host stores it: the plug-in's SerializeState chunk followed by a 4-byte
// little-endian bypass flag. Works on any byte stream, so it knows nothing of the host's stream type.
#include "framework/IPluginBase.h"
#include "platform/WideString.h"

#include <cstdint>

// A byte stream as the framing uses it (the wrapper adapts the host's stream to it).
class StateStream {
  public:
    // Reads up to `size` bytes into `buffer`, setting `got` to the bytes delivered (possibly fewer than
    // asked even before the end). Returns false when the stream reports a failure.
    virtual bool read(void* buffer, int size, int& got) = 0;
    // Writes up to `size` bytes, setting `written`. Returns false when the stream reports a failure.
    virtual bool write(const void* data, int size, int& written) = 0;
    // Moves to `pos` bytes from the start. Returns false when the stream cannot.
    virtual bool seekFromStart(int64_t pos) = 0;

  protected:
    ~StateStream() = default;
};

// [UI] Save: false, with nothing written, when SerializeState fails; false too when the stream stops
// taking bytes (the host must not keep a state that was cut off).
bool saveFramedState(const IPluginBase& plugin, bool bypassed, StateStream& stream);

// [UI] Restore: reads the whole stream in pieces of up to 128 bytes, hands the bytes to
// UnserializeState at position 0, then reads the bypass flag where the plug-in data ended. False when
// the flag cannot be read (the plug-in has already taken what it read). The flag itself is not
// applied: the wrapper lists no bypass parameter.
//
// A read reporting a failure ends the reading and its bytes are dropped; with
// `keepReadingAfterFailure` its bytes are kept and only a read delivering no bytes ends it.
bool restoreFramedState(IPluginBase& plugin, StateStream& stream, bool keepReadingAfterFailure);

// Hosts whose streams report failures while still delivering data: a name that, lower-cased, contains
// "wavelab" but not "wavelab elements".
bool hostKeepsReadingAfterFailedRead(const WideString& hostName);
