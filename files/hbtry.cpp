/*
** hbtry.cpp
** Trying a screen with Harbour: the compiler found, the program around
** the form written, compiled in a private folder, and the compiler's
** messages read back to the items of the screen they came from.
*/
#include "files/hbtry.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/alloc.h"
#include "design/control.h"
#include "files/fmtgen.h"
#include "files/memvar.h"
#include "platform/platform.h"

// Takes a screen through a trial build with hbmk2. f_hbfind locates the compiler and f_hbtables
// lists the tables the form uses; f_hbtrywrite then puts the form's file and a program that
// includes it into one folder, f_hbcompile builds them there with the output going to a log, and
// f_hbmessages reads such a log. f_hbwhere leads a line of the form's file back to a text, field
// or box of the screen. The table list has to be made first, since the program's declarations and
// its copying calls are written from it.
const char *const f_hbnone =
    "No Harbour compiler (hbmk2) was found.\n\r"
    "Install Harbour and put hbmk2 on PATH, or set\n\r"
    "TELARION_HARBOUR to the Harbour folder (with\n\r"
    "bin/hbmk2) or to hbmk2 itself, then start again.";

// Both RECOVER branches of the written program call this function. The ValType test lets a Break
// that carried something other than an error object still give the cWhat part.
const char *const f_hbwhy =
    "/* what stopped the program, in one line */\n"
    "STATIC FUNCTION TLR_Why( cWhat, oErr )\n"
    "   LOCAL cText := cWhat + \":\"\n"
    "   IF ValType( oErr ) == \"O\"\n"
    "      cText += \" \" + oErr:subsystem + \"/\" + hb_ntos( oErr:subCode ) + \"  \" + oErr:description\n"
    "      IF ! Empty( oErr:operation )\n"
    "         cText += \": \" + oErr:operation\n"
    "      ENDIF\n"
    "      IF ! Empty( oErr:filename )\n"
    "         cText += \" \" + oErr:filename\n"
    "      ENDIF\n"
    "   ENDIF\n"
    "   RETURN cText\n"
    "\n";

/* s into out of cap bytes, cut to fit */
static void f_scopy(char *out, int cap, const char *s) {
  if (cap <= 0) return;
  size_t k = strlen(s);
  // At most cap - 1 bytes are taken so that the NUL fits: "customer" into 5 bytes becomes "cust".
  if (k > (size_t)cap - 1) k = (size_t)cap - 1;
  memcpy(out, s, k);
  out[k] = '\0';
}

// The environment variable is tried first. When it is unset or leads to no runnable program, PATH
// is searched instead, so a stale setting does not hide an installed compiler.
int f_hbfind(char *out, int cap) {
  const char *env = p_getenv("TELARION_HARBOUR");
  char cand[F_HBPATH + 16];
  if (env) {
    /* a folder holding bin/hbmk2, or the program itself */
    if (p_direxists(env)) {
      // The slash is added when the folder lacks one: /opt/hb and /opt/hb/ both give
      // /opt/hb/bin/hbmk2.
      snprintf(cand, sizeof cand, "%s%sbin/hbmk2", env, env[strlen(env) - 1] == '/' ? "" : "/");
      if (p_executable(cand) && p_abspath(cand, out, (size_t)cap)) return 1;
    } else if (p_executable(env) && p_abspath(env, out, (size_t)cap)) {
      return 1;
    }
  }
  return p_findonpath("hbmk2", out, (size_t)cap);
}

// The memo file beside the table decides the driver: for ORDERS.DBF, an ORDERS.DBT gives DBFNTX,
// and failing that an ORDERS.FPT gives DBFCDX. With neither, ext stays empty and DBFNTX is
// returned.
const char *f_hbmemodriver(const char *table, char *ext, int extcap) {
  static const char *const exts[] = {".DBT", ".FPT"};
  static const char *const drivers[] = {"DBFNTX", "DBFCDX"};
  const char *slash = strrchr(table, '/');
  // The dot is looked for after the last slash, so that data.old/ORDERS keeps its whole path as
  // the stem instead of being cut in the folder's name.
  const char *dot = strrchr(slash ? slash : table, '.');
  int stem = dot ? (int)(dot - table) : (int)strlen(table);
  f_scopy(ext, extcap, "");
  for (int i = 0; i < 2; i++) {
    char name[F_HBPATH + 8], real[F_HBPATH + 8];
    snprintf(name, sizeof name, "%.*s%s", stem, table, exts[i]);
    p_resolvename(name, real, sizeof real);
    if (p_fileregular(real)) {
      // The extension comes from the resolved name, so the program is given the spelling found on
      // disk and not the upper-case one tried.
      const char *e = strrchr(real, '.');
      f_scopy(ext, extcap, e ? e : exts[i]);
      return drivers[i];
    }
  }
  return drivers[0];
}

// Builds t without duplicates in the order of first use; the order matters because t[0] is the
// table the program selects before the form runs. On F_HBUNDEFINED bad holds the alias, on
// F_HBNOFILE the path, and the entries gathered until then remain in t and *n.
int f_hbtables(const scrinfo *scr, int needfiles, hbtable *t, int *n, char *bad, int badcap) {
  *n = 0;
  f_scopy(bad, badcap, "");
  int pages = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
  /* the tables of the fields, then those their lookups name: the form
  ** finds these open under their names, with all their records */
  for (int pass = 0; pass < 2; pass++)
  for (int p = 0; p < pages; p++)
    for (const fldinfo *fld = scr->pages[p].fields; fld; fld = fld->next) {
      char alias[sizeof fld->name];
      if (pass == 1) {
        if (!s_isget(fld) || !s_haslookup(fld)) continue;
        f_scopy(alias, sizeof alias, fld->ctl->lktable);
      } else {
        size_t namelen = strnlen(fld->name, sizeof fld->name);
        const char *gt = (const char *)memchr(fld->name, '>', namelen);
        // For CUST->NAME the '>' is at offset 5 and the '-' at 4, so k is 4 and the alias CUST.
        // The test against the name's start comes before gt[-1], which would otherwise read ahead
        // of the array.
        if (!gt || gt == fld->name || gt[-1] != '-') continue;
        int k = (int)(gt - 1 - fld->name);
        memcpy(alias, fld->name, (size_t)k);
        alias[k] = '\0';
      }
      // M-> marks a memory variable, which has no table to copy; f_declareall and f_hbprivates
      // deal with those.
      if (strcasecmp(alias, "M") == 0) continue;
      // Entry 0 of u_dbfiles describes the memory variables, as f_hbprivates reads it, so a
      // table's index starts at 1 and 0 counts as not found.
      int d = f_finddbf(alias);
      if (d <= 0) {
        f_scopy(bad, badcap, alias);
        return F_HBUNDEFINED;
      }
      int seen = 0;
      for (int i = 0; i < *n; i++)
        if (t[i].dbf == d) {
          seen = 1;
          // A table that a field named in the first pass may be a lookup's as well. It stays one
          // entry but becomes whole, so that TLR_Copy takes its records to the end and not just
          // the first.
          if (pass == 1) t[i].whole = 1;
        }
      if (seen || *n >= F_MAXDBF) continue;
      hbtable *e = &t[(*n)++];
      memset(e, 0, sizeof *e);
      e->dbf = (short)d;
      f_scopy(e->alias, sizeof e->alias, u_dbfiles[d].name);
      const char *path = u_dbfiles[d].path ? u_dbfiles[d].path : "";
      char real[F_HBPATH];
      p_resolvename(path, real, sizeof real);
      if (!p_fileregular(real)) {
        // Without needfiles a missing file is no error: the path is kept as the design gives it.
        if (needfiles) {
          f_scopy(bad, badcap, path);
          return F_HBNOFILE;
        }
        f_scopy(e->path, sizeof e->path, path);
      } else if (!p_abspath(real, e->path, sizeof e->path)) {
        f_scopy(e->path, sizeof e->path, real);
      }
      // The path must be settled before this call, which looks for memo files beside it.
      e->driver = f_hbmemodriver(e->path, e->memoext, sizeof e->memoext);
      e->whole = (unsigned char)pass;
    }
  /* fields written with the screen's one alias find the first table
  ** under that name */
  if ((scr->genflags & 4) && scr->alias[0] && *n > 0)
    f_scopy(t[0].alias, sizeof t[0].alias, scr->alias);
  return F_HBOK;
}

/* ---- the program -------------------------------------------------------- */

void f_hbputlit(FILE *fp, const char *s) {
  char buf[4 * F_HBPATH + 16];
  f_hbliteral(buf, sizeof buf, s, (int)strlen(s));
  fputs(buf, fp);
}

// Keeps names that would not compile out of the FIELD and MEMVAR lines. An empty string fails too,
// as its NUL is neither a letter nor an underscore.
int f_hbident(const char *s) {
  if (!isalpha((unsigned char)*s) && *s != '_') return 0;
  for (; *s; s++)
    if (!isalnum((unsigned char)*s) && *s != '_') return 0;
  return 1;
}

// Tests and records in one call: a new name returns 0 and is remembered, and the next call with it
// returns 1. Case is ignored, as Harbour ignores it in identifiers. The pointer is stored and not
// the text, so the string has to outlive d.
int f_hbdeclared(hbnames *d, const char *name) {
  for (int i = 0; i < d->n; i++)
    if (strcasecmp(d->name[i], name) == 0) return 1;
  if (d->n < (int)(sizeof d->name / sizeof d->name[0])) d->name[d->n++] = name;
  return 0;
}

void f_hbdeclare(FILE *fp, const char *kw, const char *in, const char *const *names,
                      int count) {
  // Eight names go on a line, each line being a full statement with its own IN part: ten names
  // give one of eight and one of two. With no names nothing is written, where a bare keyword would
  // not compile.
  for (int i = 0; i < count; i += 8) {
    fprintf(fp, "%s ", kw);
    for (int j = i; j < count && j < i + 8; j++) fprintf(fp, "%s%s", j > i ? ", " : "", names[j]);
    if (in) fprintf(fp, " IN %s", in);
    fputc('\n', fp);
  }
}

void f_hbmemvalue(FILE *fp, const memvar *v) {
  int len = v->len > 0 ? v->len : 1;
  switch (v->type) {
    case 'N':
    case 'F':
      /* Val() gives the number the width and decimals of its text */
      fputs("Val( \"", fp);
      // With len 8 and dec 2 the point falls at i = 5, giving "00000.00". Requiring dec < len - 1
      // leaves a digit before the point; with len 3 and dec 2 the text is plain "000".
      for (int i = 0; i < len; i++)
        fputc(v->dec > 0 && v->dec < len - 1 && i == len - v->dec - 1 ? '.' : '0', fp);
      fputs("\" )", fp);
      break;
    case 'D': fputs("CToD( \"\" )", fp); break;
    case 'L': fputs(".F.", fp); break;
    default: fprintf(fp, "Space( %d )", len); break;
  }
}

// The comparison is of addresses: vars must hold the very name pointers of u_memvars, as
// f_declareall stores them. Copies of the names would match nothing, and their variables would get
// no PRIVATE line.
void f_hbprivates(FILE *fp, const char *const *vars, int nv) {
  const dbfinfo *m = &u_dbfiles[0];
  for (int j = 0; j < m->nfields && j < F_MAXMEMVARS; j++)
    for (int v = 0; v < nv; v++)
      if (vars[v] == u_memvars[j].name) {
        fprintf(fp, "   PRIVATE %s := ", vars[v]);
        f_hbmemvalue(fp, &u_memvars[j]);
        fputc('\n', fp);
      }
}

// TLR_Copy reads the records into memory and closes the user's table before it creates the copy.
// The memo extension is set just around the opening of the source and put back before dbCreate, so
// the copy is made with the driver's previous setting. For an empty table an empty array is added
// to aRecords, which makes the append loop run once and leaves the blank record.
static const char *const f_hbtail =
    "\n"
    "/* the table's structure and first record (its memos with it), or one\n"
    "   blank record, in a table of this folder opened as cAlias; with lAll\n"
    "   (a lookup's table) every record; the user's table is opened shared\n"
    "   and read-only; cPage, when given, is the code page of both */\n"
    "STATIC PROCEDURE TLR_Copy( cFrom, cDriver, cMemoExt, cTo, cAlias, cPage, lAll )\n"
    "   LOCAL aStruct, aRecords := {}, aRecord, cOld, i\n"
    "   IF ! Empty( cMemoExt )\n"
    "      cOld := rddInfo( RDDI_MEMOEXT, cMemoExt, cDriver )\n"
    "   ENDIF\n"
    "   dbUseArea( .T., cDriver, cFrom, \"TLR_FROM\", .T., .T., cPage )\n"
    "   IF ! Empty( cMemoExt )\n"
    "      rddInfo( RDDI_MEMOEXT, cOld, cDriver )\n"
    "   ENDIF\n"
    "   aStruct := dbStruct()\n"
    "   dbGoTop()\n"
    "   DO WHILE ! Eof()\n"
    "      aRecord := {}\n"
    "      FOR i := 1 TO FCount()\n"
    "         AAdd( aRecord, FieldGet( i ) )\n"
    "      NEXT\n"
    "      AAdd( aRecords, aRecord )\n"
    "      IF Empty( lAll )\n"
    "         EXIT\n"
    "      ENDIF\n"
    "      dbSkip()\n"
    "   ENDDO\n"
    "   dbCloseArea()\n"
    "   dbCreate( cTo, aStruct, cDriver )\n"
    "   dbUseArea( .T., cDriver, cTo, cAlias, .F., .F., cPage )\n"
    "   IF Empty( aRecords )\n"
    "      AAdd( aRecords, {} )\n"
    "   ENDIF\n"
    "   FOR EACH aRecord IN aRecords\n"
    "      dbAppend()\n"
    "      /* a field the driver fills itself (auto-increment, row version)\n"
    "         refuses a value and keeps its own */\n"
    "      FOR i := 1 TO Len( aRecord )\n"
    "         BEGIN SEQUENCE WITH {| e | Break( e ) }\n"
    "            FieldPut( i, aRecord[ i ] )\n"
    "         END SEQUENCE\n"
    "      NEXT\n"
    "   NEXT\n"
    "   dbGoTop()\n"
    "   RETURN\n"
    "\n"
    "STATIC FUNCTION TLR_Show( x )\n"
    "   DO CASE\n"
    "   CASE ValType( x ) $ \"CM\"\n"
    "      RETURN '\"' + StrTran( StrTran( RTrim( x ), Chr( 13 ), \"\" ), Chr( 10 ), \"\\n\" ) + '\"'\n"
    "   CASE ValType( x ) == \"N\"\n"
    "      RETURN LTrim( Str( x ) )\n"
    "   CASE ValType( x ) == \"D\"\n"
    "      RETURN DToC( x )\n"
    "   CASE ValType( x ) == \"L\"\n"
    "      RETURN iif( x, \".T.\", \".F.\" )\n"
    "   CASE ValType( x ) == \"T\"\n"
    "      RETURN hb_TToC( x )\n"
    "   ENDCASE\n"
    "   RETURN hb_ValToExp( x )\n"
    "\n"
    "/* one line per field read, then a key */\n"
    "STATIC PROCEDURE TLR_List( nLast, aValues )\n"
    "   LOCAL i, nWidth := 0\n"
    "   AEval( aValues, {| a | nWidth := Max( nWidth, Len( a[ 1 ] ) ) } )\n"
    "   SetColor( \"W/N\" )\n"
    "   CLS\n"
    "   QQOut( iif( nLast == 27, \"The form was left with Esc.\", \"The form was accepted.\" ) + ;\n"
    "      iif( Empty( aValues ), \" The screen reads no field.\", \" Values read:\" ) )\n"
    "   FOR i := 1 TO Len( aValues )\n"
    "      QOut( Left( PadR( aValues[ i ][ 1 ], nWidth ) + \"  \" + ;\n"
    "         TLR_Show( Eval( aValues[ i ][ 2 ] ) ), MaxCol() ) )\n"
    "   NEXT\n"
    "   QOut( \"\" )\n"
    "   QOut( \"Press any key to return to Telarion.\" )\n"
    "   Inkey( 0 )\n"
    "   RETURN\n"
    "\n";

// Shown in place of TLR_List when cStop holds a message. Inkey( 0 ) waits for a key, since the
// calling procedure returns right after.
static const char *const f_hbstop =
    "STATIC PROCEDURE TLR_Stop( cText )\n"
    "   SetColor( \"W/N\" )\n"
    "   CLS\n"
    "   QQOut( cText )\n"
    "   QOut( \"\" )\n"
    "   QOut( \"Press any key to return to Telarion.\" )\n"
    "   Inkey( 0 )\n"
    "   RETURN\n";

/* Every field of the screen's tables and every memory variable
** declared, so that VALID and WHEN may name them without an alias; vars
** gets the memory variables declared. */
static int f_declareall(FILE *fp, const hbtable *t, int n, const char **vars) {
  // Static, so the list must be emptied at each call, or names of an earlier screen would count as
  // declared.
  static hbnames names;
  names.n = 0;
  for (int i = 0; i < n; i++) {
    const dbfinfo *db = &u_dbfiles[t[i].dbf];
    const char *list[256];
    int k = 0;
    for (int j = 0; j < db->nfields && k < 256; j++) {
      const char *f = db->fldtab[j].name;
      // A name in two tables is declared for the first of them in t. The same list then serves the
      // memory variables below: one named like a field is neither declared nor put into vars, and
      // so gets no PRIVATE line either.
      if (f_hbident(f) && !f_hbdeclared(&names, f)) list[k++] = f;
    }
    f_hbdeclare(fp, "FIELD", t[i].alias, list, k);
  }
  const dbfinfo *m = &u_dbfiles[0];
  int nv = 0;
  for (int j = 0; j < m->nfields && j < F_MAXMEMVARS; j++)
    if (f_hbident(u_memvars[j].name) && !f_hbdeclared(&names, u_memvars[j].name))
      vars[nv++] = u_memvars[j].name;
  f_hbdeclare(fp, "MEMVAR", nullptr, vars, nv);
  return nv;
}

/* the values read: every GET once, by the name the form gives it */
static void f_listvalues(FILE *fp, const scrinfo *scr, int pages) {
  // These 98304 bytes stay off the stack. Since nd starts at 0 on each call, names left by an
  // earlier screen are not looked at.
  static char done[2048][48];
  int nd = 0;
  for (int p = 0; p < pages; p++)
    for (const fldinfo *fld = scr->pages[p].fields; fld; fld = fld->next) {
      if (fld->action == 1) continue;
      char name[48];
      // The name is made with the screen's own flags and alias and in the Harbour dialect, which
      // is also the one f_hbtrywriteas has the form generated in.
      f_genname(fld, scr->genflags, scr->alias, F_HARBOUR, name, sizeof name);
      int seen = 0;
      for (int i = 0; i < nd && !seen; i++) seen = strcasecmp(done[i], name) == 0;
      if (seen || nd >= (int)(sizeof done / sizeof done[0])) continue;
      memcpy(done[nd++], name, sizeof name);
      char label[sizeof fld->name + 1];
      // A name may fill its array without a NUL, so the precision bounds the read, and label has
      // one byte more for the end.
      snprintf(label, sizeof label, "%.*s", (int)sizeof fld->name, fld->name);
      fputs("   AAdd( aValues, { ", fp);
      f_hbputlit(fp, label);
      // Each value is written as a code block, which TLR_List evaluates when it prints the line.
      fprintf(fp, ", {|| %s } } )\n", name);
    }
}

// Writes the program from top to bottom: code page requests, declarations, the entry procedure
// (Main when entry is null), then the TLR_ helpers. In that procedure cStop carries a failure out
// of either SEQUENCE: the form is skipped when the copying failed, and the values are listed just
// when both parts went through.
void f_hbtryprog(FILE *fp, const scrinfo *scr, const char *fmtname, const hbtable *t, int n,
                 const char *entry) {
  int pages = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
  fprintf(fp,
          "/* Tries the screen %.8s: the form works on copies of its tables made\n"
          "   in this folder, and what it read is listed after it. */\n"
          "#include \"dbinfo.ch\"\n\n"
          "REQUEST DBFNTX, DBFCDX\n",
          scr->name);
  /* the code page the file is written in is the program's; the tables
  ** hold the project's page, translated when the file is UTF-8 */
  int ncp = 0;
  while (p_cpnames[ncp].name) ncp++;
  // An index outside p_cpnames falls back to its first page.
  const char *page = p_cpnames[u_codepage >= 0 && u_codepage < ncp ? u_codepage : 0].name;
  const char *filecp = scr->fmtutf8 ? "UTF8EX" : page;
  // The first page of p_cpnames is treated as the one a program has without asking, so it gets
  // neither a REQUEST nor an hb_cdpSelect. A UTF-8 form over tables in another page needs both
  // UTF8EX and that page linked in.
  int own = strcmp(filecp, p_cpnames[0].name) != 0;
  if (own) fprintf(fp, "REQUEST HB_CODEPAGE_%s\n", filecp);
  if (scr->fmtutf8 && strcmp(page, p_cpnames[0].name) != 0)
    fprintf(fp, "REQUEST HB_CODEPAGE_%s\n", page);
  fputc('\n', fp);
  const char *vars[F_MAXMEMVARS];
  int nv = f_declareall(fp, t, n, vars);

  fprintf(fp, "\nPROCEDURE %s()\n", entry ? entry : "Main");
  fputs("   LOCAL GetList := {}\n"
        "   LOCAL aValues := {}, nLast, oErr, cStop := \"\"\n",
        fp);
  // PRIVATE is an executable statement, and Harbour accepts no LOCAL after one, so these lines
  // must follow the LOCAL lines above.
  f_hbprivates(fp, vars, nv);
  if (own) fprintf(fp, "   hb_cdpSelect( \"%s\" )\n", filecp);
  fputs("   BEGIN SEQUENCE WITH {| e | Break( e ) }\n", fp);
  for (int i = 0; i < n; i++) {
    char copy[16];
    // The copies are called tlr1, tlr2 and so on, so two tables with the same file name in
    // different folders do not collide. The alias still carries the name the form uses.
    snprintf(copy, sizeof copy, "tlr%d", i + 1);
    fputs("      TLR_Copy( ", fp);
    f_hbputlit(fp, t[i].path);
    fprintf(fp, ", \"%s\", ", t[i].driver);
    f_hbputlit(fp, t[i].memoext);
    fprintf(fp, ", \"%s\", \"%s\", ", copy, t[i].alias);
    if (scr->fmtutf8)
      fprintf(fp, "\"%s\"", page);
    else
      fputs("NIL", fp);
    fputs(t[i].whole ? ", .T. )\n" : " )\n", fp);
  }
  // The last copy opened is the current work area by now, so the first table is selected again for
  // names written without an alias.
  if (n > 0) fprintf(fp, "      dbSelectArea( \"%s\" )\n", t[0].alias);
  fputs("   RECOVER USING oErr\n"
        "      cStop := TLR_Why( \"The tables could not be copied\", oErr )\n"
        "   END SEQUENCE\n"
        "   IF Empty( cStop )\n"
        "      BEGIN SEQUENCE WITH {| e | Break( e ) }\n",
        fp);
  // The form's statements land inside the SEQUENCE, so that a run-time error in one of them
  // reaches the RECOVER below and not Harbour's own error handler. LastKey() is read directly
  // after them, because TLR_List tells by the value 27 that the form was left with Esc.
  fprintf(fp, "#include \"%s\"\n", fmtname);
  /* a screen without a GET leaves GetList unread, which -w3 refuses */
  fputs("         nLast := LastKey()\n"
        "         HB_SYMBOL_UNUSED( GetList )\n"
        "      RECOVER USING oErr\n"
        "         cStop := TLR_Why( \"The form stopped\", oErr )\n"
        "      END SEQUENCE\n"
        "   ENDIF\n"
        "   IF ! Empty( cStop )\n"
        "      TLR_Stop( cStop )\n"
        "      RETURN\n"
        "   ENDIF\n",
        fp);
  f_listvalues(fp, scr, pages);
  fputs("   TLR_List( nLast, aValues )\n"
        "   RETURN\n",
        fp);
  fputs(f_hbtail, fp);
  fputs(f_hbwhy, fp);
  fputs(f_hbstop, fp);
}

/* ---- the compiler ------------------------------------------------------- */

int f_hbcompile(const char *hbmk2, const char *dir, const char *prg) {
  return f_hbcompileall(hbmk2, dir, &prg, 1, 1);
}

// Returns what p_run gave, or F_HBNOPROG when the run reported success and yet left no program. At
// least one source is needed, because prgs[0] names the program: try.prg makes try.
int f_hbcompileall(const char *hbmk2, const char *dir, const char *const *prgs, int n, int jobs) {
  char log[F_HBPATH + 32], exe[F_HBPATH + 32], opt[24];
  snprintf(log, sizeof log, "%s/%s", dir, F_HBLOG);
  /* the program is named after its first source; one made before is no
  ** proof that this compile made it */
  snprintf(exe, sizeof exe, "%s/%.*s", dir, (int)strcspn(prgs[0], "."), prgs[0]);
  p_remove(exe);
  snprintf(opt, sizeof opt, "-jobs=%d", jobs < 1 ? 1 : jobs);
  // With -w3 and -es2 a compiler warning fails the build like an error, so what f_hbtryprog writes
  // has to compile without one.
  const char *argv[S_MAXSCREENS + 8] = {hbmk2, "-q", "-w3", "-es2", "-gttrm"};
  // Must equal the number of words in the initializer above, or options are overwritten or a null
  // ends the list early.
  int k = 5;
  if (jobs > 1) argv[k++] = opt;
  // Stops one place short of the end of argv, which the closing null needs.
  for (int i = 0; i < n && k < (int)(sizeof argv / sizeof *argv) - 1; i++) argv[k++] = prgs[i];
  argv[k] = nullptr;
  int rc = p_run(argv, dir, log);
  if (rc == 0 && !p_executable(exe)) return F_HBNOPROG;
  return rc;
}

/* "FILE(N) Error|Warning TEXT": 1 and its parts */
static int f_hbparse(const char *s, hbmsg *m) {
  const char *open = strchr(s, '(');
  if (!open || open == s) return 0;
  const char *d = open + 1;
  if (!isdigit((unsigned char)*d)) return 0;
  // Reading stops once the number has reached 1000000, which keeps it from overflowing; a digit
  // left over then fails the test for ')'.
  long line = 0;
  while (isdigit((unsigned char)*d) && line < 1000000) line = line * 10 + (*d++ - '0');
  if (*d != ')' || d[1] != ' ') return 0;
  const char *text = d + 2;
  if (strncmp(text, "Error", 5) != 0 && strncmp(text, "Warning", 7) != 0) return 0;
  const char *base = s;
  for (const char *p = s; p < open; p++)
    if (*p == '/') base = p + 1;
  snprintf(m->file, sizeof m->file, "%.*s", (int)(open - base), base);
  m->line = (int)line;
  f_scopy(m->text, sizeof m->text, text);
  return 1;
}

// Returns the number of messages stored, at most max. A log that cannot be opened gives 0, just
// like one with nothing to tell.
int f_hbmessages(const char *logpath, hbmsg *m, int max) {
  FILE *fp = p_fopen(logpath, "rb");
  if (!fp) return 0;
  int n = 0;
  char line[512];
  /* the messages of the compiler with their places; without them, the
  ** lines that tell of an error (the linker's); without those, all */
  for (int pass = 0; pass < 3 && n == 0; pass++) {
    rewind(fp);
    while (n < max && fgets(line, sizeof line, fp)) {
      /* the compiler starts its messages with a carriage return */
      for (char *c = line; *c; c++)
        if ((unsigned char)*c < ' ') *c = ' ';
      char *l = line;
      while (*l == ' ') l++;
      // The line feed has become a blank above, so trimming the end removes it too and an empty
      // line is recognised below.
      for (size_t k = strlen(l); k > 0 && l[k - 1] == ' '; k--) l[k - 1] = '\0';
      if (!*l) continue;
      hbmsg *e = &m[n];
      if (pass == 0) {
        if (f_hbparse(l, e)) n++;
        continue;
      }
      int bad = strcasestr(l, "error") != nullptr || strcasestr(l, "undefined") != nullptr;
      if (pass == 1 && !bad) continue;
      /* the compiler's greeting says nothing about the program */
      if (strncmp(l, "Harbour ", 8) == 0 || strncmp(l, "Copyright ", 10) == 0) continue;
      e->file[0] = '\0';
      e->line = 0;
      f_scopy(e->text, sizeof e->text, l);
      n++;
    }
  }
  fclose(fp);
  return n;
}

/* ---- back to the screen ------------------------------------------------- */

/* The generated file, whole and NUL-terminated, in *out (m_free it) and
** its length in *size: 1; else 0 when it cannot be read, F_HBTOOBIG when
** it holds more than F_HBMAXFMT bytes, M_NOMEM when its memory cannot be
** had, and *out is null. */
static int f_slurp(const char *path, char **out, long *size) {
  *out = nullptr;
  FILE *fp = p_fopen(path, "rb");
  if (!fp) return 0;
  /* room for a NUL after the bytes, from the model's allocator, so that
  ** memory running out is a status like any other; one byte past the
  ** limit tells a file that is larger */
  m_buf b = {};
  // Stands for the case in which the loop ends by its own condition, when the buffer could not
  // grow. The other outcomes set r before they break.
  int r = M_NOMEM;
  // Two more bytes are asked for, one to read into and one for the NUL. So want is at least 1, and
  // a short read means the end of the file or an error, not a full buffer.
  while (m_bufgrow(&b, b.n + 2, 1 << 16, m_malloc)) {
    size_t room = b.cap - 1 - b.n, left = (size_t)F_HBMAXFMT + 1 - b.n;
    size_t want = room < left ? room : left;
    size_t got = fread(b.p + b.n, 1, want, fp);
    b.n += got;
    if (b.n > (size_t)F_HBMAXFMT) {
      r = F_HBTOOBIG;
      break;
    }
    if (got < want) {
      r = ferror(fp) ? 0 : 1;
      break;
    }
  }
  fclose(fp);
  if (r != 1) {
    m_buffree(&b);
    return r;
  }
  b.p[b.n] = '\0';
  *size = (long)b.n;
  *out = (char *)b.p;
  return 1;
}

/* the field part of a name: what follows "->", or all of it */
static const char *f_fieldpart(const char *name) {
  const char *gt = strstr(name, "->");
  return gt ? gt + 2 : name;
}

// Returns 1 once the line was found, even if no item fits it, so where may still be empty. A line
// below 1 or past the end gives 0, and a failed reading gives the status of f_slurp.
int f_hbwhere(const char *fmtpath, int line, const scrinfo *scr, char *stmt, int stmtcap,
              char *where, int wherecap) {
  f_scopy(stmt, stmtcap, "");
  f_scopy(where, wherecap, "");
  if (line < 1) return 0;
  long size = 0;
  char *buf;
  int r = f_slurp(fmtpath, &buf, &size);
  if (r != 1) return r;
  /* the starts of the lines up to the one asked for */
  enum { MAXBACK = 64 };
  // A ring of the last 64 line starts: at is the slot to be written next, so the line asked for
  // ends up in the slot before it.
  const char *starts[MAXBACK];
  int have = 0, at = 0;
  const char *p = buf;
  for (int l = 1; l <= line; l++) {
    if (p >= buf + size) {
      m_free(buf);
      return 0;
    }
    starts[at] = p;
    at = (at + 1) % MAXBACK;
    if (have < MAXBACK) have++;
    const char *nl = strchr(p, '\n');
    p = nl ? nl + 1 : buf + size;
  }
  /* line k back from the last one: its text without the line end */
  auto text = [&](int back, char *out, int cap) {
    // Adding 2 * MAXBACK keeps the index from going negative: with at = 0 and back = 0 the sum is
    // 127, which is slot 63.
    const char *s = starts[(at - 1 - back + 2 * MAXBACK) % MAXBACK];
    int k = (int)strcspn(s, "\r\n");
    snprintf(out, (size_t)cap, "%.*s", k, s);
  };
  char cur[512];
  text(0, cur, sizeof cur);
  /* the statement's first line: back over the lines that a ';' at their
  ** end continues */
  int back = 0;
  char first[512];
  f_scopy(first, sizeof first, cur);
  // The walk back ends at a line that begins with "@ ", or below one that does not end in ';'. The
  // bound on have keeps it from slots that were not filled or already hold a later line.
  while (strncmp(first, "@ ", 2) != 0 && back + 1 < have) {
    char prev[512];
    text(back + 1, prev, sizeof prev);
    int k = (int)strlen(prev);
    while (k > 0 && prev[k - 1] == ' ') k--;
    if (k == 0 || prev[k - 1] != ';') break;
    back++;
    f_scopy(first, sizeof first, prev);
  }
  /* the whole statement, its lines joined by line feeds */
  f_scopy(stmt, stmtcap, "");
  // Runs from the oldest line to the one asked for, which has back 0 and gets no line feed after
  // it.
  for (int b = back; b >= 0; b--) {
    char l[512];
    text(b, l, sizeof l);
    size_t k = strlen(stmt);
    snprintf(stmt + k, (size_t)stmtcap - k, "%s%s", l, b ? "\n" : "");
  }
  // The entries of starts point into buf, so text() must not be called after this; first and stmt
  // are copies and stay valid.
  m_free(buf);
  int row, col, used = 0;
  char kw[8];
  // "@ 5, 10 SAY NAME" gives row 5, column 10, SAY, and used = 12, the offset of NAME. %n does not
  // add to the count of 3. A place not written as numbers leaves where empty.
  if (sscanf(first, "@ %d , %d %7s %n", &row, &col, kw, &used) != 3) return 1;
  /* no item stands outside the design area */
  if (row < 0 || row >= scr->rows || col < 0 || col >= scr->cols) return 1;
  const char *rest = first + used;
  int pages = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
  // A box is known by its top left corner alone, and the first page that has one there is taken.
  if (strcasecmp(kw, "TO") == 0) {
    for (int pg = 0; pg < pages; pg++)
      for (const boxinfo *b = scr->pages[pg].boxes; b; b = b->next)
        if (b->top == row && b->left == col) {
          snprintf(where, (size_t)wherecap, "box at page %02d, row %02d, column %02d", pg, row, col);
          return 1;
        }
    return 1;
  }
  if (strcasecmp(kw, "SAY") != 0 && strcasecmp(kw, "GET") != 0) return 1;
  // A quote or '[' opens a string in Harbour, so this is fixed text; otherwise a field's name
  // follows.
  if (*rest == '"' || *rest == '\'' || *rest == '[') {
    /* background text */
    for (int pg = 0; pg < pages; pg++)
      for (const txtline *tl = scr->pages[pg].texts; tl; tl = tl->next) {
        if (tl->row != row) continue;
        char full[S_MAXCOLS + 2];
        s_expandline(full, tl->text, S_MAXCOLS);
        // The expanded line is indexed by column, so full[col] is the cell the text starts in. A
        // blank there, or a shorter line, sends the search on to the next text.
        if (col < (int)strlen(full) && full[col] != ' ') {
          // Takes at most 30 characters: "Total:  Net" read from its T gives "Total:".
          int k = col;
          /* the text up to a gap of two blanks */
          while (full[k] && k < col + 30 && !(full[k] == ' ' && full[k + 1] == ' ')) k++;
          while (k > col && full[k - 1] == ' ') k--;
          snprintf(where, (size_t)wherecap, "text \"%.*s\" at page %02d, row %02d, column %02d",
                   k - col, full + col, pg, row, col);
          return 1;
        }
      }
    return 1;
  }
  /* a field: the one at that place, the one of that name first */
  char name[64];
  snprintf(name, sizeof name, "%.*s", (int)strcspn(rest, " ;"), rest);
  const fldinfo *found = nullptr;
  int foundpage = 0;
  for (int pg = 0; pg < pages; pg++)
    for (const fldinfo *fld = scr->pages[pg].fields; fld; fld = fld->next) {
      if (fld->row != row || fld->col != col) continue;
      char fname[sizeof fld->name + 1];
      snprintf(fname, sizeof fname, "%.*s", (int)sizeof fld->name, fld->name);
      // Just the parts after "->" are compared, since the generation options can give the name in
      // the file another alias than the design's.
      int same = strcasecmp(f_fieldpart(fname), f_fieldpart(name)) == 0;
      // The first field at the place is held until one of the right name turns up, and that one is
      // not replaced. Fields on several pages may share a row and column, so the place alone does
      // not decide.
      if (!found || (same && strcasecmp(f_fieldpart(found->name), f_fieldpart(name)) != 0)) {
        found = fld;
        foundpage = pg;
      }
    }
  if (found)
    snprintf(where, (size_t)wherecap, "field %.*s at page %02d, row %02d, column %02d",
             (int)sizeof found->name, found->name, foundpage, row, col);
  return 1;
}

int f_hbtrywrite(const char *dir, const char *fmtname, scrinfo *scr, const hbtable *t, int n) {
  return f_hbtrywriteas(dir, fmtname, F_HBPRG, nullptr, scr, t, n);
}

// Returns 0 when both files were written whole, else -1. The program includes the form by its bare
// name, so the two have to lie in the same folder.
int f_hbtrywriteas(const char *dir, const char *fmtname, const char *prg, const char *entry,
                   scrinfo *scr, const hbtable *t, int n) {
  char path[F_HBPATH + 32];
  snprintf(path, sizeof path, "%s/%s", dir, fmtname);
  FILE *fp = p_fopen(path, "wb");
  if (!fp) return -1;
  f_fmtgen(fp, scr, F_HARBOUR, u_codepage, nullptr);
  int bad = ferror(fp) != 0;
  // fclose writes out what is still buffered, so a full disk may show here first. Its result is
  // added to that of ferror, which has to be asked while the stream is open.
  bad |= fclose(fp) != 0;
  snprintf(path, sizeof path, "%s/%s", dir, prg);
  fp = p_fopen(path, "wb");
  if (!fp) return -1;
  f_hbtryprog(fp, scr, fmtname, t, n, entry);
  bad |= ferror(fp) != 0;
  bad |= fclose(fp) != 0;
  return bad ? -1 : 0;
}
