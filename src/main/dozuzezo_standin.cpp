#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App cli{"dozuzezo-standin: local stand-in for the game's web services"};
    CLI11_PARSE(cli, argc, argv);
    return 0;
}
