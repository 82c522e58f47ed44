/*
 * Parses the command line, answers --help and --version itself, and otherwise runs the host, whose
 * result is the exit code; bad options give 2.
 */
#include <cstdio>

#include "app/host.h"
#include "app/options.h"

int main(int argc, char** argv) {
    std::string error;
    auto opt = app::ParseOptions(argc, argv, error);
    if (!opt) {
        std::fprintf(stderr, "tallowmere: %s\n", error.c_str());
        return 2;
    }
    if (opt->help) {
        std::fputs(app::HelpText(), stdout);
        return 0;
    }
    if (opt->version) {
        std::printf("tallowmere %s\n", TM_VERSION);
        return 0;
    }
    return app::Host(*opt).Run();
}
