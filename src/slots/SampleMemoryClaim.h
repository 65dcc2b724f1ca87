#pragma once
// The memory ceiling of decoded samples: a file is decoded only when its values fit in what the machine
// has available, less a margin kept for the host and the system. Loads that run at once each claim their
// size until their values are written (only then does the system count those pages as taken), so that
// twelve slots loading together cannot each count the same free memory.
#include <cstdint>
#include <optional>

// What stays free for the host, the other plug-ins and the system whatever the slots load.
constexpr uint64_t kSampleMemoryMargin = uint64_t{512} << 20;

class SampleMemoryClaim {
  public:
    // [loader] Claims `bytes` when they fit below `available` less the margin and less what the claims
    // held by other loads take. Nothing known of the machine (`available` empty) sets no ceiling.
    SampleMemoryClaim(uint64_t bytes, std::optional<uint64_t> available);
    ~SampleMemoryClaim(); // gives a granted claim back
    SampleMemoryClaim(const SampleMemoryClaim&) = delete;
    SampleMemoryClaim& operator=(const SampleMemoryClaim&) = delete;

    bool granted() const { return mGranted; }

  private:
    uint64_t mBytes;
    bool mGranted = false;
};
