#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunApp(args, std::cout, std::cerr);
}
