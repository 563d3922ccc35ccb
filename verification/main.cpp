// BelmarinVerification: checks a probe in the water-filled verification test tank.
#include "verification/program.h"

int main(int argc, char** argv) { return WinMain(argc, argv); }
