// The entry point of data/network.so, the network services the program's module loads on first use.
#include "services/NetworkServices.h"

extern "C" __attribute__((visibility("default"))) void* quillora_network_services() {
    return &networkServices();
}
