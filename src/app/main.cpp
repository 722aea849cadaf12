#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/BrowserStorage.h"
#endif

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // The page's files are packed at fixed places; the configuration has no
    // binary's folder to sit beside.
    setenv("MINDSMASHER_CONFIG", "/mindsmasher.conf", 0);
    // What earlier visits saved comes back before anything reads it.
    engine::web::RestoreKeptFiles();
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    const int code = RunApp(args, std::cout, std::cerr);
#ifdef __EMSCRIPTEN__
    // Only what never started a game returns here (a game's run ends from the
    // browser's frames); the page learns the code either way.
    std::cout.flush();
    emscripten_force_exit(code);
#endif
    return code;
}
