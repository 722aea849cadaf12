#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // The page's files are packed at fixed places; the configuration has no
    // binary's folder to sit beside.
    setenv("MINDSMASHER_CONFIG", "/mindsmasher.conf", 0);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunApp(args, std::cout, std::cerr);
}
