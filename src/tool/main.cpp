#include <iostream>

#include "tool/command_line.h"

int main(int argc, char** argv) {
    tpfasm::tool::Arguments args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return tpfasm::tool::runTool(args, std::cout, std::cerr);
}
