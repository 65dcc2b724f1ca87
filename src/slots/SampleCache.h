#pragma once
// One decoded copy of each sound in the process. A file held by several slots, of one instance or of
// many, is decoded once and shared read-only; the cache keeps only weak references, so the copy goes
// with its last holder. A sound is a path with the size and last-write time its file had when decoded:
// a file changed on disk is another sound, decoded anew for whoever asks next, while the holders of the
// old one keep it.
//
// A request for a sound that is being decoded waits for that decode instead of decoding it twice; the
// lock is never held while decoding, so a decode that hangs (a stalled share) holds no other sound.
#include "Sample.h"

#include "platform/FileStamp.h"
#include "platform/WideString.h"

#include <functional>
#include <memory>

namespace samplecache {

struct Obtained {
    std::shared_ptr<const Sample> sample; // null exactly when `failure` is not kNone
    DecodeFailure failure = DecodeFailure::kNone;
};

// Decodes the sound; called with the calls to make between its chunks (it stops when they say stop).
using Decode = std::function<DecodeResult(const BetweenChunks& goOn)>;

// [loader] The sound of `path` as of `stamp`: the copy already held, or the result of the decode under
// way, or else of `decode` run here. `goOn` is called between the chunks of a decode run here (it goes
// on while another request waits for it, whatever `goOn` says); `stillWanted` is asked while waiting for
// another thread's decode, and a wait it ends gives kStopped. A decode that failed is told to those that
// waited for it, not kept. Never throws.
Obtained obtain(const WideString& path, const platform::FileStamp& stamp, const Decode& decode,
                const BetweenChunks& goOn, const std::function<bool()>& stillWanted);

} // namespace samplecache
