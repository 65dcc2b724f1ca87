#pragma once
// The instances of this module alive in the process, for what the user does to all of them at once (a
// relink of moved files). Each module (VST3, CLAP) has its own.
//
// An instance is listed from the end of its constructor to the start of its destructor, under a lock that
// only those and a walk take: never the audio thread. A walk holds each instance for its visit (VST3: a
// reference added unless the last one has gone already; CLAP: kept past the host's destroy), so an
// instance that is being deleted is never visited and one that the host lets go meanwhile goes when its
// visit ends.
class Tessivar;

#include <functional>

namespace live_instances {

// [the thread that makes or deletes instances]
void add(Tessivar& instance);
void remove(Tessivar& instance);

// [UI] Calls `visit` for each instance listed now that the host still holds, the oldest first; one made
// during the walk is not visited, one deleted before its turn is skipped.
void forEach(const std::function<void(Tessivar&)>& visit);

} // namespace live_instances
