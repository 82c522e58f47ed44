/*
 * Answers whether the machine has a usable network, and of which kind, without sending anything. A
 * forced override decides first; otherwise the system's address list is gathered into one record
 * per interface, and a separate step without system calls reduces those records to a single state.
 * The override is process-wide state and holds until it is set again.
 */
#include "platform/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <map>

#include "platform/base/log.h"

namespace engine {

namespace {

Network::Override g_override = Network::Override::Auto;

// Matches by prefix, so "wwan0" and "ppp1" count while "wlan0" does not. A name shorter than the
// prefix is compared whole and simply fails.
bool IsCarrier(std::string_view name) {
    for (std::string_view prefix : {"wwan", "wwp", "rmnet", "ccmni", "ppp"})
        if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
}

}  // namespace

NetworkReachability Network::internetReachability() {
    switch (g_override) {
        case Override::Reachable:
            // A forced "reachable" reports the local network, not carrier data.
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        case Override::Unreachable:
            return NetworkReachability::NotReachable;
        case Override::Auto:
            break;
    }
    return FromInterfaces(ListInterfaces());
}

const char* Network::Name(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

void Network::SetOverride(Override o) {
    g_override = o;
}

Network::Override Network::CurrentOverride() {
    return g_override;
}

std::optional<Network::Override> Network::ParseOverride(std::string_view text) {
    if (text == "auto") return Override::Auto;
    if (text == "reachable") return Override::Reachable;
    if (text == "unreachable") return Override::Unreachable;
    return std::nullopt;
}

// The first usable interface that is not a carrier settles the answer, whatever the order: wwan0
// followed by eth0 gives the local network. Carrier data is reported only when nothing else
// qualifies, and an empty list gives NotReachable.
NetworkReachability Network::FromInterfaces(const std::vector<Interface>& interfaces) {
    bool carrier = false;
    for (const Interface& i : interfaces) {
        if (!i.up || !i.running || i.loopback || !i.hasRoutableAddress) continue;
        if (!IsCarrier(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<Network::Interface> Network::ListInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        LogWarn("network: the interfaces cannot be listed");
        return {};
    }
    // getifaddrs gives one entry per address; gather them per interface.
    std::map<std::string, Interface> byName;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        // Creates the record at the first entry and finds it again later: eth0 with an IPv4 and an
        // IPv6 address comes as two entries that fill one record. The flags are therefore merged
        // with "or".
        Interface& i = byName[a->ifa_name];
        i.name = a->ifa_name;
        i.up = i.up || (a->ifa_flags & IFF_UP);
        i.running = i.running || (a->ifa_flags & IFF_RUNNING);
        i.loopback = i.loopback || (a->ifa_flags & IFF_LOOPBACK);
        // An entry may carry no address; its flags have been counted by now.
        if (!a->ifa_addr) continue;
        if (a->ifa_addr->sa_family == AF_INET) {
            i.hasRoutableAddress = true;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* six = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            // An interface with nothing but an fe80:: address has not been given a route beyond
            // its own link, so it stays unroutable.
            if (!IN6_IS_ADDR_LINKLOCAL(&six->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&six->sin6_addr))
                i.hasRoutableAddress = true;
        }
    }
    // Safe to free here because the records hold their own copies of the names.
    freeifaddrs(list);
    std::vector<Interface> out;
    for (auto& [name, i] : byName) out.push_back(i);
    return out;
}

}  // namespace engine
