// talvoro-cli: the batch front end of Talvoro.
#include "cli/cli_app.h"

int main(int argc, char** argv) { return talvoro::runCommandLine(argc, argv); }
