#pragma once
// The host's state streams as the state framing reads and writes them. CLAP's input stream cannot seek:
// it is read whole into memory first, and the framing's reads and seeks are served from there.
#include "clap/Stream.h"
#include "framework/vst3/StateFraming.h"

#include <vector>

class ClapOutputStateStream final : public StateStream {
  public:
    explicit ClapOutputStateStream(const clap::OutputStream& stream) : mStream(stream) {}
    bool read(void*, int, int& got) override {
        got = 0;
        return false;
    }
    bool write(const void* data, int size, int& written) override;
    bool seekFromStart(int64_t) override { return false; }

  private:
    const clap::OutputStream& mStream;
};

class ClapInputStateStream final : public StateStream {
  public:
    // Reads the host's stream to its end, or to its first error (what came before is kept).
    explicit ClapInputStateStream(const clap::InputStream& stream);
    bool read(void* buffer, int size, int& got) override;
    bool write(const void*, int, int& written) override {
        written = 0;
        return false;
    }
    bool seekFromStart(int64_t pos) override;

  private:
    std::vector<uint8_t> mBytes;
    size_t mPosition = 0;
};
