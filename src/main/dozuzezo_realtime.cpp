#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App cli{"dozuzezo-realtime: the real-time game server"};
    CLI11_PARSE(cli, argc, argv);
    return 0;
}
