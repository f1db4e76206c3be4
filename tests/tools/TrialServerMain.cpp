// trial_server: the stateful stand-in for the Quillora server, for trying the program by hand.
//
//   trial_server [--port N] [--seed [--batches N]] [--db FILE]
//
// Serves /api/v1 on 127.0.0.1 (a free port unless --port is given) until SIGINT or SIGTERM.
// --seed adds the trial account, its shop and its stock when the state holds no account yet;
// --batches grows that stock to N batches, a shop's size after years (50000, say);
// --db keeps the state in a SQLite file, so a trial survives a restart. The first line printed
// is "listening on <base URL>", for scripts that start it.
#include "support/trial/TrialServer.h"

#include <QString>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "trial_server: " << problem
              << "\nusage: trial_server [--port N] [--seed [--batches N]] [--db FILE]\n";
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    trial::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed") {
            options.seed = true;
        } else if (arg == "--port" && i + 1 < argc) {
            bool ok = false;
            options.port = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || options.port < 0 || options.port > 65535)
                usage("the port must be a number from 0 to 65535");
        } else if (arg == "--batches" && i + 1 < argc) {
            bool ok = false;
            options.growToBatches = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || options.growToBatches < 0)
                usage("the number of batches must be a whole number of 0 or more");
        } else if (arg == "--db" && i + 1 < argc) {
            options.databasePath = QString::fromLocal8Bit(argv[++i]);
        } else {
            usage("unknown argument " + arg);
        }
    }
    options.console = [](const std::string& line) {
        std::cout << line << std::endl;
    };

    // Block the stop signals before the server's threads start, so only sigwait() sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        trial::TrialServer server(options);
        std::cout << "listening on " << server.baseUrl().toStdString() << std::endl;
        if (options.seed) {
            std::cout << "sign in with e-mail " << trial::TrialServer::seedEmail() << " and password "
                      << trial::TrialServer::seedPassword() << std::endl;
        }
        int received = 0;
        sigwait(&stopSignals, &received);
        std::cout << "stopping" << std::endl;
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "trial_server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
