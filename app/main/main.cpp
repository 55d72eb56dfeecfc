#include "shell/startup.h"

int main(int argc, char **argv) { return plixConferenceMain(argc, argv); }
