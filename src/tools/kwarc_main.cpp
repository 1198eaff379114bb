/*
 * Program entry point, which returns the result of RunKwarc as exit status.
 */
#include "kwarc.h"

int main(int argc, char** argv) { return RunKwarc(argc, argv); }
