/*
 * Checks how a list of network interfaces is reduced to one reachability state, and that an
 * override replaces this result. The first test passes made-up lists to FromInterfaces and so does
 * not depend on the machine; the others use the real list.
 */
#include "platform/net/reachability.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using If = Network::Interface;

TEST(Reachability, InterfacesGiveTheState) {
    // The variants of eth0 each change one flag: ethDown the third, ethNoAddress the last. The
    // modem differs from eth in its name alone, so the name decides between carrier and local
    // network.
    const If lo{"lo", true, true, true, true};
    const If eth{"eth0", true, true, false, true};
    const If ethDown{"eth0", true, false, false, true};
    const If ethNoAddress{"eth0", true, true, false, false};
    const If modem{"wwan0", true, true, false, true};
    struct Case {
        std::vector<If> interfaces;
        NetworkReachability want;
    };
    // In the last row the modem comes first, yet the local network wins.
    const Case cases[] = {
        {{}, NetworkReachability::NotReachable},
        {{lo}, NetworkReachability::NotReachable},
        {{lo, ethDown}, NetworkReachability::NotReachable},
        {{lo, ethNoAddress}, NetworkReachability::NotReachable},
        {{lo, eth}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {{lo, modem}, NetworkReachability::ReachableViaCarrierDataNetwork},
        {{modem, eth}, NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Network::FromInterfaces(c.interfaces), c.want) << c.interfaces.size() << " interfaces";
}

TEST(Reachability, TheOverrideWinsOverTheInterfaces) {
    Network::SetOverride(Network::Override::Unreachable);
    EXPECT_EQ(Network::internetReachability(), NetworkReachability::NotReachable);
    Network::SetOverride(Network::Override::Reachable);
    EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    // Also leaves the shared setting on Auto for later tests.
    Network::SetOverride(Network::Override::Auto);
    EXPECT_EQ(Network::internetReachability(), Network::FromInterfaces(Network::ListInterfaces()));
    EXPECT_STREQ(Network::Name(NetworkReachability::ReachableViaCarrierDataNetwork),
                 "ReachableViaCarrierDataNetwork");
    EXPECT_FALSE(Network::ParseOverride("maybe"));
}

TEST(Reachability, ThisMachineListsItsLoopback) {
    bool loopback = false;
    for (const If& i : Network::ListInterfaces()) loopback = loopback || i.loopback;
    EXPECT_TRUE(loopback);
}

}  // namespace
}  // namespace engine
