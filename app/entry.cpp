/* entry.cpp: the program's entry point */
#include "app/batch.h"
#include "app/main.h"

int main(int argc, char **argv) {
  /* arguments ask for work from the shell; none start the designer */
  int rc = main_batch(argc, argv, stdout, stderr);
  if (rc >= 0) return rc;
  main_start(argc, argv);
}
