// The entry point of data/credentials.so, the credential store the program's module loads on first use.
#include "services/NetworkServices.h"

extern "C" __attribute__((visibility("default"))) void* quillora_credential_services() {
    return &credentialServices();
}
