#pragma once
// Whether the machine can reach a network: a real look at its interfaces, which `--network` and the
// script runner's `network` command may override.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Network {
  public:
    enum class Override { Auto, Reachable, Unreachable };

    // The state now: the override, or the interfaces when it is Auto.
    static NetworkReachability internetReachability();
    // "NotReachable", "ReachableViaCarrierDataNetwork" or "ReachableViaLocalAreaNetwork".
    static const char* Name(NetworkReachability r);

    static void SetOverride(Override o);
    static Override CurrentOverride();
    // "auto", "reachable" or "unreachable"; nullopt for anything else.
    static std::optional<Override> ParseOverride(std::string_view text);

    // One interface as the system lists it.
    struct Interface {
        std::string name;
        bool up = false;
        bool running = false;
        bool loopback = false;
        bool hasRoutableAddress = false;  // IPv4, or IPv6 beyond link-local
    };
    // The state a set of interfaces gives: a running, non-loopback interface with a routable address is a
    // network; a mobile modem's (wwan, rmnet, ppp, ...) counts as carrier data.
    static NetworkReachability FromInterfaces(const std::vector<Interface>& interfaces);
    // The machine's interfaces now (empty when the system cannot list them).
    static std::vector<Interface> ListInterfaces();
};

}  // namespace engine
