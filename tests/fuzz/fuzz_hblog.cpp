/* fuzz_hblog.cpp: any bytes as the compiler's log for the message reader,
** and as a generated format file for the search of the statement and
** item behind each of its lines */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "app/main.h"
#include "design/alloc.h"
#include "design/model.h"
#include "files/hbtry.h"
#include "platform/platform.h"
#include "ui/window.h"

/* a page with text, a field and a box, so that lookups can succeed */
static void setscreen(void) {
  memcpy(&canvas[2][3], "Name:", 5);
  u_canvasdirty = 1;
  s_compressscreen();
  fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
  if (f) {
    memset(f, 0, sizeof *f);
    snprintf(f->name, sizeof f->name, "CUST->NAME");
    f->type = 'C';
    f->row = 2;
    f->col = 9;
    f->len = f->displen = 10;
    u_pageptr->fields = f;
  }
  boxinfo *b = (boxinfo *)m_malloc(sizeof(boxinfo));
  if (b) {
    *b = {0, 1, 30, 10, 1, nullptr, ""};
    u_pageptr->boxes = b;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static char path[64];
  if (!path[0]) snprintf(path, sizeof path, "/tmp/fuzz-hblog-%d", (int)getpid());
  p_openheadless();
  u_resetall();
  setscreen();
  FILE *fp = fopen(path, "wb");
  if (!fp) abort();
  if (size) fwrite(data, 1, size, fp);
  fclose(fp);

  hbmsg m[16];
  int n = f_hbmessages(path, m, 16);
  if (n < 0 || n > 16) abort();
  for (int i = 0; i < n; i++)
    if (!memchr(m[i].file, 0, sizeof m[i].file) || !memchr(m[i].text, 0, sizeof m[i].text) ||
        m[i].line < 0)
      abort();

  int lines = 1;
  for (size_t i = 0; i < size; i++) lines += data[i] == '\n';
  char stmt[1024], where[128];
  for (int l = 1; l <= lines + 1 && l <= 64; l++) {
    int r = f_hbwhere(path, l, u_scrptr, stmt, sizeof stmt, where, sizeof where);
    if (r != 0 && r != 1 && r != F_HBTOOBIG && r != M_NOMEM) abort();
    if (!memchr(stmt, 0, sizeof stmt) || !memchr(where, 0, sizeof where)) abort();
  }
  remove(path);
  return 0;
}
