/*
** textimp.cpp
** Import Text: a plain text file as the background text of the current
** page.
*/
#include "cmd/textimp.h"

#include <stdio.h>

#include "design/lineops.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/file.h"
#include "files/text.h"
#include "ui/canvas.h"
#include "ui/keys.h"
#include "ui/misc.h"
#include "ui/status.h"

/* A UTF-8 file comes in as the project's code page and tabs as blanks
** (f_textdecode); characters without a glyph are counted on the message
** line. */
void s_importtext(void) {
  s_undobegin(S_UPAGE, "import text");
  char name[13] = "";
  if (m_popfield("Text File to Import:", name, 12, 12, M_TEXT, 0) == K_ESC) return;
  FILE *fp = f_dosfopen(name, "rt", 0);
  if (!fp) return;
  long unmapped = 0;
  fp = f_textdecode(fp, &unmapped);
  s_readrows(fp);
  fclose(fp);
  s_compressscreen();
  s_showpage();
  if (unmapped > 0) {
    char msg[64];
    snprintf(msg, sizeof msg, "%ld character%s without a glyph read as '?'", unmapped,
             unmapped == 1 ? "" : "s");
    w_dispmsg2(msg, 0);
  }
}
