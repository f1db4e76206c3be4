// The network services linked into the program: what the tests, tools and the network library itself
// use. The program's module defines networkServices() itself and loads that library instead.
#include "services/network/QtNetworkServices.h"

NetworkServices& networkServices() {
    static QtNetworkServices services;
    return services;
}
