/* entry.cpp: the program's entry point */
#include "app/main.h"

int main(int argc, char **argv) { main_start(argc, argv); }
