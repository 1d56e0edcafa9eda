#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App cli{"dozuzezo"};
    CLI11_PARSE(cli, argc, argv);
    return 0;
}
