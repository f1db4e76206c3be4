// The credential services linked into the program: what the tests, tools and the credentials library
// itself use. The program's module defines credentialServices() itself and loads that library instead.
#include "services/network/KeychainCredentials.h"

CredentialServices& credentialServices() {
    static KeychainCredentials services;
    return services;
}
