/* placeholder help-file builder: replaced by the real one */
#include <stdio.h>
int main(int argc, char **argv) {
  if (argc < 2) return 1;
  FILE *f = fopen(argv[1], "wb");
  if (!f) return 1;
  fwrite("TELAR V2.00 HELP\0\0\0", 1, 19, f);
  fclose(f);
  return 0;
}
