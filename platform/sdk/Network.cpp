#include "platform/sdk/Network.h"

#include <atomic>

namespace sdk {
namespace {
std::atomic<bool> g_reachable{true};  // read from service threads
}  // namespace

bool Network::Reachable() { return g_reachable.load(); }
void Network::SetReachable(bool reachable) { g_reachable.store(reachable); }

}  // namespace sdk
