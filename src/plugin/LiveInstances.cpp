#include "LiveInstances.h"

#include "Tessivar.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Listed {
    uint64_t ticket; // never reused: an instance made at a freed one's address is another
    Tessivar* instance;
};

struct Registry {
    std::mutex lock;
    std::vector<Listed> instances;
    uint64_t nextTicket = 0;
};

Registry& registry() {
    static Registry instances;
    return instances;
}

#ifdef TESSIVAR_PLUGIN_CLAP
using Hold = std::shared_ptr<void>;
Hold hold(Tessivar& instance) {
    return instance.holdUnlessDestroyed();
}
#else
struct Release {
    void operator()(Tessivar* instance) const { instance->release(); }
};
using Hold = std::unique_ptr<Tessivar, Release>;
Hold hold(Tessivar& instance) {
    return Hold(instance.addRefUnlessReleased() ? &instance : nullptr);
}
#endif

} // namespace

namespace live_instances {

void add(Tessivar& instance) {
    Registry& r = registry();
    const std::lock_guard<std::mutex> locked(r.lock);
    r.instances.push_back({r.nextTicket++, &instance});
}

void remove(Tessivar& instance) {
    Registry& r = registry();
    const std::lock_guard<std::mutex> locked(r.lock);
    r.instances.erase(std::remove_if(r.instances.begin(), r.instances.end(),
                                     [&](const Listed& listed) { return listed.instance == &instance; }),
                      r.instances.end());
}

void forEach(const std::function<void(Tessivar&)>& visit) {
    Registry& r = registry();
    std::vector<uint64_t> tickets;
    {
        const std::lock_guard<std::mutex> locked(r.lock);
        for (const Listed& listed : r.instances)
            tickets.push_back(listed.ticket);
    }
    for (const uint64_t ticket : tickets) {
        Tessivar* instance = nullptr;
        Hold held;
        {
            // Under the lock the instance cannot leave the list, and its memory stays.
            const std::lock_guard<std::mutex> locked(r.lock);
            const auto listed = std::find_if(r.instances.begin(), r.instances.end(),
                                             [&](const Listed& l) { return l.ticket == ticket; });
            if (listed != r.instances.end() && (held = hold(*listed->instance))) instance = listed->instance;
        }
        // The visit, and the release that may delete the instance, outside the lock: both may call the
        // host, which may make or delete instances.
        if (instance) visit(*instance);
    }
}

} // namespace live_instances
