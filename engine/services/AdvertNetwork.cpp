/*
 * Owns the process-wide advert network: a scripted one fills the slot on first use and again when
 * null is set, so Current has an object to return.
 */
#include "engine/services/AdvertNetwork.h"

#include "engine/services/ScriptedAdvertNetwork.h"

namespace Velqua::Engine {

namespace {
std::shared_ptr<AdvertNetwork>& Slot() {
    static std::shared_ptr<AdvertNetwork> n = std::make_shared<ScriptedAdvertNetwork>();
    return n;
}
}  // namespace

AdvertNetwork& AdvertNetwork::Current() {
    return *Slot();
}

void AdvertNetwork::SetCurrent(std::shared_ptr<AdvertNetwork> network) {
    Slot() = network ? std::move(network) : std::make_shared<ScriptedAdvertNetwork>();
}

}  // namespace Velqua::Engine
