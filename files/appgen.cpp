/*
** appgen.cpp
** The application of a project: one Harbour program that shows a menu
** of the screens (or the one screen at once), browses each screen's
** table and edits its records in the screen's form.  The form is the
** screen's Harbour format file, included inside a function whose
** translations bind the names of the table's fields to memory copies:
** the form edits the copies, and only a save writes them to the record,
** all at once, under its lock.  What every screen shares is one block of
** fixed Harbour text; what is written per screen is data and the form.
*/
#include "files/appgen.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/control.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/hbtry.h"
#include "files/memvar.h"

/* ---- the order of the form and the headings ------------------------------ */

int f_apporder(const scrinfo *scr, const fldinfo **out, int *page, int max) {
  // Returns how many fields were written to out, at most max; page, when given, runs parallel to
  // out. At the limit the rest are dropped without a sign, so a caller that needs every field must
  // bring room for them all.
  int n = 0;
  int pages = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
  for (int p = 0; p < pages; p++) {
    const pageinfo *pg = &scr->pages[p];
    /* the GETs in the order the form reads them, then the rest in row
    ** and column order; all in that order when there is no memory */
    int ngets = s_ngets(pg);
    // Without GETs, or when malloc fails, seq is null and got becomes -1, which is what tells the
    // second loop to skip nothing. Testing got >= 0 there keeps a GET from being listed twice
    // after s_getorder has placed it.
    const fldinfo **seq = ngets > 0 ? (const fldinfo **)malloc((size_t)ngets * sizeof *seq) : nullptr;
    int got = seq ? s_getorder(pg, seq) : -1;
    for (int i = 0; i < got && n < max; i++) {
      if (page) page[n] = p;
      out[n++] = seq[i];
    }
    for (const fldinfo *f = pg->fields; f && n < max; f = f->next) {
      if (got >= 0 && s_isget(f)) continue;
      if (page) page[n] = p;
      out[n++] = f;
    }
    // Reached on the max limit too, since both loops end by their conditions and not by a return;
    // a null seq is fine for free.
    free(seq);
  }
  return n;
}

/* the field part of a field's name: what follows "->" */
static const char *a_fieldpart(const fldinfo *fld, char *buf, int cap) {
  // The precision bounds the read to the array, so a name that fills it with no closing zero is
  // still copied correctly. The result points into buf, which must outlive its use.
  snprintf(buf, (size_t)cap, "%.*s", (int)sizeof fld->name, fld->name);
  const char *gt = strstr(buf, "->");
  return gt ? gt + 2 : buf;
}

void f_appheading(const scrinfo *scr, int page, const fldinfo *fld, char *out, int cap) {
  // Works on the row as displayed: takes the text between the nearest field on the left and this
  // one, keeps its last run of words, and strips the leader characters. When nothing is left, the
  // field's own name is the heading, so out never ends up empty for a named field.
  const pageinfo *pg = &scr->pages[page];
  /* the text may reach back to the end of the field before it */
  int from = 0;
  // Takes the furthest right end among the fields that begin left of this one on the row. With
  // fields at column 5 width 10 and column 20 width 4, from is 24 for a field at column 40, so the
  // text before column 24 belongs to them.
  for (const fldinfo *f = pg->fields; f; f = f->next)
    if (f != fld && f->row == fld->row && f->col < fld->col && f->col + f->displen > from)
      from = f->col + f->displen;
  // Starts empty so that a row with no text gives length 0 and falls through to the field name
  // below.
  char line[S_MAXCOLS + 2] = "";
  for (const txtline *t = pg->texts; t; t = t->next)
    if (t->row == fld->row) {
      s_expandline(line, t->text, scr->cols);
      break;
    }
  int len = (int)strlen(line);
  // The text can end before the field begins, so the smaller of the two is taken; reading up to
  // fld->col alone could pass the end of line.
  int end = fld->col < len ? fld->col : len;
  // A neighbour may reach past the end of the text; then there is nothing between them, and from
  // is pulled back so that the loops below see an empty range.
  if (from > end) from = end;
  while (end > from && line[end - 1] == ' ') end--;
  /* back to a gap of two blanks: single blanks are inside the run */
  int start = end;
  // With "Customer  Last name: " and the field at column 21, end is 20 after the blank is cut. The
  // walk passes the single blank at 14, since column 13 is not blank, and stops at start 10, where
  // 9 and 8 are both blank. Cutting the colon then leaves "Last name". The bound on start - 2
  // keeps the test from looking into the field before.
  while (start > from &&
         (line[start - 1] != ' ' || (start - 2 >= from && line[start - 2] != ' ')))
    start--;
  while (end > start && strchr(".: ", line[end - 1])) end--;
  if (end > start) {
    snprintf(out, (size_t)cap, "%.*s", end - start, line + start);
    return;
  }
  char name[sizeof fld->name + 1];
  snprintf(out, (size_t)cap, "%s", a_fieldpart(fld, name, sizeof name));
}

void f_appname(char *out, int cap, const char *project) {
  // The part before the first dot is used, or the whole name when there is none: "SALES.X" and
  // "SALES" both give "SALES.PRG".
  snprintf(out, (size_t)cap, "%.*s.PRG", (int)strcspn(project, "."), project);
}

/* ---- the tables of a screen ------------------------------------------------ */

/* one table of a screen as the program opens it */
typedef struct apptab {
  hbtable t;              /* found as Try Screen finds it */
  char use[F_HBPATH];     /* the path the program opens */
  char bagext[5];         /* the extension of its index files */
  char stem[F_HBPATH];    /* use without its extension: a .CDX is stem + bagext */
} apptab;

/* a screen's tables (the one edited first) and what its browse shows */
typedef struct appscr {
  apptab tab[F_MAXDBF];
  int ntab;               /* 0: the screen names no table */
  // order and page are parallel: page[i] is the page that order[i] stands on, which f_appheading
  // needs to find the text beside the field. The pointers belong to the screen and are not copied.
  const fldinfo *order[S_MAXPAGES * 512];
  int page[S_MAXPAGES * 512];
  int nfields;
} appscr;

// Working state for one screen at a time. a_tables fills it, and a_screen and a_form read it
// without being told which screen it describes, so each of them must be called right after
// a_tables for that same screen. A call for another screen, f_appcheck included, overwrites it.
static appscr a_scr;

static int a_samedir(const char *dir) {
  // A null folder counts as the current one. When either path cannot be made absolute the answer
  // is 0, which makes a_tables write the table's full path instead of a relative one.
  if (!dir) return 1;
  char a[F_HBPATH], b[F_HBPATH];
  return p_abspath(dir, a, sizeof a) && p_abspath(".", b, sizeof b) && strcmp(a, b) == 0;
}

/* the extension of path (from its last dot after the last slash), or "" */
static const char *a_ext(const char *path) {
  // The search for the dot starts at the last slash, so a dot in a folder name is not taken for an
  // extension: "data.d/CUST" gives "" and "data.d/CUST.DBF" gives ".DBF". The result points into
  // path or at a constant.
  const char *slash = strrchr(path, '/');
  const char *dot = strrchr(slash ? slash : path, '.');
  return dot ? dot : "";
}

/* the index extension of a table at use: ".NTX" or ".CDX" by the driver,
** in the letter case of an index file already there, else of the table's
** own extension */
static void a_bagext(apptab *a, const scrinfo *scr) {
  int cdx = strcmp(a->t.driver, "DBFCDX") == 0;
  const char *ext = a_ext(a->use);
  // One letter decides the case: "cust.dbf" leads to ".ntx", "CUST.DBF" to ".NTX", and a table
  // without an extension to upper case. An extension that is only a dot is handled too, as the
  // closing zero is not a lower-case letter.
  int lower = ext[0] && islower((unsigned char)ext[1]);
  snprintf(a->bagext, sizeof a->bagext, "%s", cdx ? (lower ? ".cdx" : ".CDX") : (lower ? ".ntx" : ".NTX"));
  // ext is the tail of a->use, so the difference of the lengths is exactly the length of the stem,
  // the folder included.
  size_t k = strlen(a->use) - strlen(ext);
  snprintf(a->stem, sizeof a->stem, "%.*s", (int)k, a->use);
  char name[F_HBPATH + 16], real[F_HBPATH + 16];
  if (cdx) {
    snprintf(name, sizeof name, "%s%s", a->stem, a->bagext);
  } else {
    // A .NTX is named after the screen and lies beside the table: the stem "data/CUST" and the
    // screen ORDERS give "data/ORDERS.NTX". dirlen counts the slash itself, and is 0 for a table
    // named without a folder. a_indexfile builds names by the same rule, so the two must change
    // together.
    const char *slash = strrchr(a->stem, '/');
    int dirlen = slash ? (int)(slash - a->stem + 1) : 0;
    snprintf(name, sizeof name, "%.*s%.8s%s", dirlen, a->stem, scr->name, a->bagext);
  }
  p_resolvename(name, real, sizeof real);
  // The extension found on disk replaces the guess only when it is a dot and three characters,
  // which is what bagext holds with its closing zero. The program hands this text to the driver as
  // the extension to look for.
  if (p_fileregular(real) && strlen(a_ext(real)) == 4)
    snprintf(a->bagext, sizeof a->bagext, "%s", a_ext(real));
}

/* The tables of scr in a_scr: the database of the first field in the
** form's order first, then the others in the order the fields name them.
** F_APPUNDEFINED when a field names a database that is not defined. */
static int a_tables(const scrinfo *scr, const appspec *apps, char *bad, int badcap) {
  // Static to keep a large array off the stack. The entries wanted are copied into a_scr below, so
  // nothing points here after the return.
  static hbtable t[F_MAXDBF];
  int n = 0;
  a_scr.nfields = f_apporder(scr, a_scr.order, a_scr.page,
                             (int)(sizeof a_scr.order / sizeof a_scr.order[0]));
  // On this return a_scr still holds the tables of the screen handled before, though its fields
  // are already the new ones; a caller must not go on to write from it.
  if (f_hbtables(scr, 0, t, &n, bad, badcap) != F_HBOK) return F_APPUNDEFINED;
  /* the first field that names a table names the one edited */
  int first = -1;
  // Fields without "->" name no table and are passed over. Entry 0 of u_dbfiles is left out by d >
  // 0, because it holds the memory variables, as a_form reads it. If no field qualifies, first
  // stays -1.
  for (int i = 0; i < a_scr.nfields && first < 0; i++) {
    char name[sizeof a_scr.order[i]->name + 1];
    snprintf(name, sizeof name, "%.*s", (int)sizeof a_scr.order[i]->name, a_scr.order[i]->name);
    char *gt = strstr(name, "->");
    if (!gt) continue;
    *gt = '\0';
    int d = f_finddbf(name);
    for (int k = 0; k < n && first < 0; k++)
      if (d > 0 && t[k].dbf == d) first = k;
  }
  a_scr.ntab = 0;
  // The turn with k = -1 places the table edited, and the later turns place the others and skip
  // it. With n = 3 and first = 2 the order becomes 2, 0, 1; with first = -1 that turn does nothing
  // and the order stays 0, 1, 2. Everything after relies on tab[0] being the table edited.
  for (int k = -1; k < n; k++) {
    int i = k < 0 ? first : k;
    if (i < 0 || (k >= 0 && k == first)) continue;
    apptab *a = &a_scr.tab[a_scr.ntab++];
    a->t = t[i];
    /* the work area of the table edited is named as its fields are */
    snprintf(a->t.alias, sizeof a->t.alias, "%s", u_dbfiles[t[i].dbf].name);
    // ntab has already been counted up, so 1 means the entry just added is the first. Only that
    // one can take the screen's own alias, and only when the flag is set and the alias is not
    // empty; the others keep their database's name.
    if (a_scr.ntab == 1 && (scr->genflags & 4) && scr->alias[0])
      snprintf(a->t.alias, sizeof a->t.alias, "%s", scr->alias);
    const char *given = u_dbfiles[t[i].dbf].path ? u_dbfiles[t[i].dbf].path : "";
    // The choice of path decides where the finished program finds its tables. For a trial, the
    // database CUST kept in "data/customer.dbf" becomes "CUST.dbf", so the copies and the
    // originals never share a name by folder.
    if (apps->trycopy) {
      /* the copy in the folder the program runs in, named after the
      ** database, with its table's extension */
      snprintf(a->use, sizeof a->use, "%s%s", u_dbfiles[t[i].dbf].name, a_ext(a->t.path));
    } else if (given[0] != '/' && a_samedir(apps->dir)) {
      // A relative path holds only when the program is placed in the folder that the project's
      // paths start from, so it is kept for that case alone. Otherwise the path already found by
      // f_hbtables is written.
      p_resolvename(given, a->use, sizeof a->use);
    } else {
      static_assert(sizeof a->use == sizeof a->t.path, "a path is copied whole");
      memcpy(a->use, a->t.path, sizeof a->use);
    }
    // Must follow the choice of a->use, since both the letter case and the place of the index
    // files are taken from it.
    a_bagext(a, scr);
  }
  return F_APPOK;
}

/* ---- writing ---------------------------------------------------------------- */

/* text of the project as a literal of a file in UTF-8 (utf8) or in the
** project's page */
static void a_text(FILE *fp, const char *s, int utf8, int codepage) {
  char u[4 * 256 + 1];
  // Without utf8 the bytes go out as they are in the project's page. With it, each byte from 0x80
  // up is replaced by its glyph's UTF-8 bytes, so the literals agree with the code page that
  // a_screen selects for such a screen.
  if (utf8) {
    size_t k = 0;
    // Each turn needs room for four bytes, the longest UTF-8 character, besides the closing zero.
    // A longer text is cut between characters, never inside one.
    for (const unsigned char *c = (const unsigned char *)s; *c && k + 4 < sizeof u; c++) {
      const char *g = *c < 0x80 ? nullptr : p_cpglyph(p_cpnames[codepage].page, *c);
      if (!g) {
        u[k++] = (char)*c;
      } else {
        while (*g) u[k++] = *g++;
      }
    }
    u[k] = '\0';
    s = u;
  }
  f_hbputlit(fp, s);
}

/* text in a comment of the program, which it cannot end early */
static void a_comment(FILE *fp, const char *s) {
  for (; *s; s++) {
    fputc(*s, fp);
    if (s[0] == '*' && s[1] == '/') fputc(' ', fp);
  }
}

/* the title of a screen: its comment, else its name */
static void a_title(char *out, int cap, const scrinfo *scr) {
  const char *c = scr->comment;
  while (*c == ' ') c++;
  // A comment made of blanks alone counts as none, since c then stands at the closing zero. The
  // name is limited to eight characters by its precision.
  if (*c)
    snprintf(out, (size_t)cap, "%s", c);
  else
    snprintf(out, (size_t)cap, "%.8s", scr->name);
  for (size_t k = strlen(out); k > 0 && out[k - 1] == ' '; k--) out[k - 1] = '\0';
}

/* What every screen shares.  It comes before the forms, so that the
** translations written around them never reach it. */
static const char *const a_shared = R"PRG(
/* ---- what every screen shares --------------------------------------- */

/* The browse of a screen's table.  aTables: path, driver, memo file's
   extension, index files' extension, alias, read-only, code page of
   each table, the one edited first; aOrders: key, file and tag of each
   index kept on it, and nFocus the one it is browsed and found by (0:
   the order of the records, found by a search of the first column);
   aColumns: heading and field of each column; bForm: the form, given
   .T. for a new record; cEsc: what Esc does. */
STATIC PROCEDURE TLR_Browse( cTitle, aTables, aOrders, nFocus, aColumns, bForm, cEsc )
   LOCAL oBrowse, nKey, a, nRecord
   IF ! TLR_Open( aTables, aOrders, nFocus )
      RETURN
   ENDIF
   oBrowse := TBrowseDB( 1, 0, MaxRow() - 1, MaxCol() )
   /* the browse draws its lines as box characters, which are those of
      code page 437 whatever page is selected */
   oBrowse:headSep := Chr( 196 ) + Chr( 197 ) + Chr( 196 )
   oBrowse:colSep := " " + Chr( 179 ) + " "
   FOR EACH a IN aColumns
      oBrowse:addColumn( TLR_Column( a[ 1 ], FieldPos( a[ 2 ] ) ) )
   NEXT
   TLR_Frame( cTitle, cEsc )
   dbGoTop()
   DO WHILE .T.
      /* drawn until a key comes: keys held down are followed at once */
      DO WHILE NextKey() == 0 .AND. ! oBrowse:stabilize()
      ENDDO
      nKey := Inkey( 0 )
      IF nKey == K_ENTER .OR. nKey == K_INS .OR. nKey == K_DEL .OR. nKey == K_F7
         /* the record under the cursor is the one the browse went to */
         oBrowse:forceStable()
      ENDIF
      DO CASE
      CASE nKey == K_ESC
         EXIT
      CASE nKey == K_ENTER .OR. nKey == K_INS
         IF TLR_Edit( bForm, nKey == K_INS ) .AND. nKey == K_INS
            /* a new record is shown below those before it */
            oBrowse:rowPos := oBrowse:rowCount
         ENDIF
         TLR_Frame( cTitle, cEsc )
         oBrowse:configure()
         oBrowse:refreshAll()
      CASE nKey == K_DEL
         TLR_Delete()
         oBrowse:rowPos := TLR_RowOf( oBrowse:rowCount, oBrowse:rowPos )
         oBrowse:refreshAll()
      CASE nKey == K_F7
         nRecord := RecNo()
         TLR_Find( aOrders, nFocus, aColumns[ 1 ][ 2 ] )
         TLR_Keys( cEsc )
         IF RecNo() != nRecord
            oBrowse:rowPos := TLR_RowOf( oBrowse:rowCount, 1 )
         ENDIF
         oBrowse:refreshAll()
      OTHERWISE
         oBrowse:applyKey( nKey )
      ENDCASE
   ENDDO
   TLR_Close( aTables )
   RETURN

/* the title on the first row, the keys on the last */
STATIC PROCEDURE TLR_Frame( cTitle, cEsc )
   SetColor( "W/N,N/W" )
   CLS
   hb_DispOutAt( 0, 0, PadR( " " + cTitle, MaxCol() + 1 ), "N/W" )
   TLR_Keys( cEsc )
   RETURN

STATIC PROCEDURE TLR_Keys( cEsc )
   hb_DispOutAt( MaxRow(), 0, PadR( " Enter Edit  Ins Add  Del Delete  F7 Find  Esc " + ;
      cEsc, MaxCol() + 1 ), "N/W" )
   RETURN

/* the column of a field, as wide as its values or its heading; a memo
   shows the start of its first line */
STATIC FUNCTION TLR_Column( cHeading, nField )
   LOCAL oColumn, nWidth := FieldLen( nField )
   DO CASE
   CASE FieldType( nField ) == "M"
      oColumn := TBColumnNew( cHeading, {|| PadR( MemoLine( FieldGet( nField ), 20, 1 ), 20 ) } )
      nWidth := 20
   OTHERWISE
      oColumn := TBColumnNew( cHeading, {|| FieldGet( nField ) } )
      IF FieldType( nField ) == "D"
         nWidth := Len( DToC( Date() ) )
      ENDIF
   ENDCASE
   oColumn:width := Min( Max( nWidth, Len( cHeading ) ), MaxCol() - 1 )
   RETURN oColumn

/* the tables opened shared (a table's memo file and index files by the
   extensions found), the indexes opened or made; .F. when one cannot be
   opened, and it is said why */
STATIC FUNCTION TLR_Open( aTables, aOrders, nFocus )
   LOCAL a, cMemo, cBag, cDriver := "", oErr, lOpen := .T.
   BEGIN SEQUENCE WITH {| e | Break( e ) }
      FOR EACH a IN aTables
         cDriver := a[ 2 ]
         cMemo := rddInfo( RDDI_MEMOEXT, iif( Empty( a[ 3 ] ), NIL, a[ 3 ] ), cDriver )
         cBag := rddInfo( RDDI_ORDBAGEXT, a[ 4 ], cDriver )
         dbUseArea( .T., cDriver, a[ 1 ], a[ 5 ], .T., a[ 6 ], a[ 7 ] )
         rddInfo( RDDI_MEMOEXT, cMemo, cDriver )
         rddInfo( RDDI_ORDBAGEXT, cBag, cDriver )
         cDriver := ""
      NEXT
      dbSelectArea( aTables[ 1 ][ 5 ] )
      TLR_Orders( aOrders, nFocus )
   RECOVER USING oErr
      IF ! Empty( cDriver )
         rddInfo( RDDI_MEMOEXT, cMemo, cDriver )
         rddInfo( RDDI_ORDBAGEXT, cBag, cDriver )
      ENDIF
      lOpen := .F.
      TLR_Close( aTables )
      TLR_Say( TLR_Why( "The tables could not be opened", oErr ) )
   END SEQUENCE
   RETURN lOpen

/* Each index opened, and made where it is not there or holds another
   key.  Making an index of a file of its own closes the others, so the
   files are opened again once all are made. */
STATIC PROCEDURE TLR_Orders( aOrders, nFocus )
   LOCAL a, lHas
   FOR EACH a IN aOrders
      IF Empty( a[ 3 ] )
         lHas := hb_FileExists( a[ 2 ] )
         IF lHas
            ordListAdd( a[ 2 ] )
            lHas := TLR_SameKey( ordKey( ordCount() ), a[ 1 ] )
         ENDIF
      ELSE
         lHas := ordNumber( a[ 3 ], a[ 2 ] ) > 0 .AND. TLR_SameKey( ordKey( a[ 3 ], a[ 2 ] ), a[ 1 ] )
      ENDIF
      IF ! lHas
         ordCreate( a[ 2 ], a[ 3 ], a[ 1 ] )
      ENDIF
   NEXT
   ordListClear()
   FOR EACH a IN aOrders
      IF Empty( a[ 3 ] )
         ordListAdd( a[ 2 ] )
      ENDIF
   NEXT
   IF nFocus == 0
      ordSetFocus( 0 )
   ELSE
      ordSetFocus( iif( Empty( aOrders[ nFocus ][ 3 ] ), nFocus, aOrders[ nFocus ][ 3 ] ) )
   ENDIF
   RETURN

STATIC FUNCTION TLR_SameKey( cKey, cWant )
   RETURN Upper( StrTran( cKey, " " ) ) == Upper( StrTran( cWant, " " ) )

STATIC PROCEDURE TLR_Close( aTables )
   LOCAL a
   FOR EACH a IN aTables
      IF Select( a[ 5 ] ) > 0
         ( a[ 5 ] )->( dbCloseArea() )
      ENDIF
   NEXT
   RETURN

/* the form on the record under the cursor, which stays locked while the
   form is open, or on a new record; .T. when it was saved */
STATIC FUNCTION TLR_Edit( bForm, lNew )
   LOCAL lSaved
   IF ! lNew .AND. ( Eof() .OR. ! TLR_Lock() )
      RETURN .F.
   ENDIF
   lSaved := Eval( bForm, lNew )
   dbUnlock()
   RETURN lSaved

/* the lock of the record under the cursor, its values read again; .F.
   when another program holds it or has deleted it, and it is said */
STATIC FUNCTION TLR_Lock()
   IF ! dbRLock()
      TLR_Say( "The record is in use; try again." )
      RETURN .F.
   ENDIF
   dbSkip( 0 )
   IF Deleted()
      dbUnlock()
      TLR_Say( "The record has been deleted." )
      RETURN .F.
   ENDIF
   RETURN .T.

/* The copies the form edits, made from the record under the cursor, or
   for a new record from the one past the last, which holds every field
   blank; their values as they were. */
STATIC FUNCTION TLR_Load( lNew, aNames )
   LOCAL aOld := {}, cName, nRecord := RecNo()
   IF lNew
      dbGoto( LastRec() + 1 )
   ENDIF
   FOR EACH cName IN aNames
      AAdd( aOld, FieldGet( FieldPos( cName ) ) )
      __mvPut( cName, ATail( aOld ) )
   NEXT
   IF lNew
      dbGoto( nRecord )
   ENDIF
   RETURN aOld

/* The copies that changed written to the record at once; a new record
   is appended and locked in one step.  .F. when it cannot be: nothing
   is then left half written, and it is said why. */
STATIC FUNCTION TLR_Save( lNew, aNames, aOld )
   LOCAL aPut := {}, a, i, x, oErr, lSaved := .T.
   FOR i := 1 TO Len( aNames )
      x := __mvGet( aNames[ i ] )
      IF ! TLR_Same( x, aOld[ i ] )
         AAdd( aPut, { FieldPos( aNames[ i ] ), x, aOld[ i ] } )
      ENDIF
   NEXT
   IF lNew
      dbAppend()
      IF NetErr()
         TLR_Say( "The record is in use; try again." )
         RETURN .F.
      ENDIF
   ELSEIF Empty( aPut )
      RETURN .T.
   ENDIF
   BEGIN SEQUENCE WITH {| e | Break( e ) }
      FOR EACH a IN aPut
         FieldPut( a[ 1 ], a[ 2 ] )
      NEXT
   RECOVER USING oErr
      FOR EACH a IN aPut
         BEGIN SEQUENCE WITH {| e | Break( e ) }
            FieldPut( a[ 1 ], a[ 3 ] )
         END SEQUENCE
      NEXT
      IF lNew
         dbDelete()
      ENDIF
      lSaved := .F.
      TLR_Say( TLR_Why( "The record could not be saved", oErr ) )
   END SEQUENCE
   dbCommit()
   RETURN lSaved

STATIC FUNCTION TLR_Same( x, y )
   IF ValType( x ) $ "CM" .AND. ValType( y ) $ "CM"
      RETURN x == y
   ENDIF
   RETURN ValType( x ) == ValType( y ) .AND. x == y

/* A page of a form, read as READ reads it.  Left forward (not with Esc
   or PgUp), every VALID of the page must hold: the cursor goes back to
   the first that does not, as Enter on it would. */
STATIC FUNCTION TLR_Read( aGets, nPos, oMenu, nRow, nLeft, nRight, cColor )
   LOCAL lUpdated := .F.
   /* the fields of the tables opened read-only are shown, not edited */
   IF __mvExist( "TLR_RO" )
      AEval( aGets, {| o | iif( TLR_Fixed( o:name, __mvGet( "TLR_RO" ) ), ;
         o:preBlock := {|| .F. }, NIL ) } )
   ENDIF
   DO WHILE .T.
      lUpdated := ReadModal( aGets, nPos, oMenu, nRow, nLeft, nRight, cColor ) .OR. lUpdated
      IF LastKey() == K_ESC .OR. LastKey() == K_PGUP
         EXIT
      ENDIF
      nPos := AScan( aGets, {| o | ! TLR_Holds( o ) } )
      IF nPos == 0
         EXIT
      ENDIF
      hb_keyPut( K_ENTER )
   ENDDO
   RETURN lUpdated

/* a GET of a name in aFixed, or of a field of an alias there ("ALIAS->") */
STATIC FUNCTION TLR_Fixed( cName, aFixed )
   LOCAL c
   cName := Upper( cName )
   FOR EACH c IN aFixed
      IF iif( Right( c, 2 ) == "->", Left( cName, Len( c ) ) == Upper( c ), cName == Upper( c ) )
         RETURN .T.
      ENDIF
   NEXT
   RETURN .F.

/* a check run as READ runs it, with its GET the active one: a lookup's
   check works on GetActive() */
STATIC FUNCTION TLR_Holds( oGet )
   LOCAL oActive, lHolds := .T.
   IF oGet:postBlock == NIL
      RETURN .T.
   ENDIF
   oActive := GetActive( oGet )
   IF oGet:preBlock == NIL .OR. Eval( oGet:preBlock, oGet )
      lHolds := Eval( oGet:postBlock, oGet )
   ENDIF
   GetActive( oActive )
   RETURN lHolds

/* the record under the cursor deleted after a question, No first */
STATIC PROCEDURE TLR_Delete()
   IF Eof() .OR. Alert( "Delete this record?", { "No", "Yes" } ) != 2
      RETURN
   ENDIF
   IF TLR_Lock()
      dbDelete()
      dbCommit()
      dbUnlock()
      dbSkip()
      IF Eof()
         dbSkip( -1 )
      ENDIF
   ENDIF
   RETURN

/* The row of the browse where the current record, moved to by a find or
   a delete, can stand nearest row nWant: the browse draws again from the
   record nWant - 1 rows before it, fills rows left empty at the bottom
   with records from above, and keeps its cursor row, so a row the record
   cannot stand at would leave the cursor on another record.  At most
   nRows records are passed each way. */
STATIC FUNCTION TLR_RowOf( nRows, nWant )
   LOCAL nRecord := RecNo(), nBefore := 0, nAfter := 0
   DO WHILE nAfter < nRows - 1
      dbSkip()
      IF Eof()
         EXIT
      ENDIF
      nAfter++
   ENDDO
   dbGoto( nRecord )
   DO WHILE nBefore < nRows - 1
      dbSkip( -1 )
      IF Bof()
         EXIT
      ENDIF
      nBefore++
   ENDDO
   dbGoto( nRecord )
   IF nBefore + 1 + nAfter < nRows
      RETURN nBefore + 1
   ENDIF
   RETURN Max( nRows - nAfter, Min( nWant, nBefore + 1 ) )

/* F7: the value typed sought in the index (the nearest record when none
   holds it), or without one searched in the first column's field from
   the next record on, round to the start */
STATIC PROCEDURE TLR_Find( aOrders, nFocus, cField )
   LOCAL x, nField, nRecord := RecNo()
   IF nFocus > 0
      x := TLR_Ask( "Find " + aOrders[ nFocus ][ 1 ] + ": ", TLR_Blank( aOrders[ nFocus ][ 1 ] ) )
      IF x != NIL
         dbSeek( iif( ValType( x ) == "C", RTrim( x ), x ), .T. )
         IF Eof()
            dbGoBottom()
         ENDIF
      ENDIF
      RETURN
   ENDIF
   x := TLR_Ask( "Search " + cField + ": ", TLR_Blank( cField ) )
   IF x == NIL
      RETURN
   ENDIF
   nField := FieldPos( cField )
   IF ValType( x ) == "C"
      x := Upper( AllTrim( x ) )
   ENDIF
   dbSkip()
   DO WHILE ! Eof() .AND. ! TLR_Match( FieldGet( nField ), x )
      dbSkip()
   ENDDO
   IF Eof()
      dbGoTop()
      DO WHILE ! Eof() .AND. RecNo() != nRecord .AND. ! TLR_Match( FieldGet( nField ), x )
         dbSkip()
      ENDDO
   ENDIF
   IF Eof() .OR. ! TLR_Match( FieldGet( nField ), x )
      dbGoto( nRecord )
      TLR_Say( "Not found." )
   ENDIF
   RETURN

STATIC FUNCTION TLR_Match( xValue, x )
   IF ValType( xValue ) $ "CM"
      RETURN ValType( x ) == "C" .AND. x $ Upper( xValue )
   ENDIF
   RETURN ValType( xValue ) == ValType( x ) .AND. xValue == x

/* the value of an expression on the record past the last: blank, of its
   type and width */
STATIC FUNCTION TLR_Blank( cExpr )
   LOCAL x, nRecord := RecNo()
   dbGoto( LastRec() + 1 )
   x := &( cExpr )
   dbGoto( nRecord )
   RETURN x

/* a value typed on the last row; NIL for Esc */
STATIC FUNCTION TLR_Ask( cPrompt, x )
   LOCAL GetList := {}, nRoom := MaxCol() - Len( cPrompt ) - 1
   hb_DispOutAt( MaxRow(), 0, Space( MaxCol() + 1 ) )
   @ MaxRow(), 0 SAY cPrompt GET x PICTURE iif( ValType( x ) == "C" .AND. Len( x ) > nRoom, ;
      "@S" + hb_ntos( nRoom ), NIL )
   READ
   RETURN iif( LastKey() == K_ESC, NIL, x )

/* a message in a box until a key */
STATIC PROCEDURE TLR_Say( cText )
   LOCAL nWidth := Min( Len( cText ), MaxCol() - 3 ), nTop := Int( MaxRow() / 2 ) - 1
   LOCAL nLeft := Int( ( MaxCol() - 3 - nWidth ) / 2 ), cScreen
   cScreen := SaveScreen( nTop, nLeft, nTop + 2, nLeft + nWidth + 3 )
   DispBox( nTop, nLeft, nTop + 2, nLeft + nWidth + 3, 2, "W+/R" )
   hb_DispOutAt( nTop + 1, nLeft + 1, " " + PadR( cText, nWidth ) + " ", "W+/R" )
   Inkey( 0 )
   RestScreen( nTop, nLeft, nTop + 2, nLeft + nWidth + 3, cScreen )
   RETURN
)PRG";

/* the menu, for a project of several screens */
static const char *const a_menu = R"PRG(
/* the menu of the screens in a double box: the one chosen, 0 for Esc */
STATIC FUNCTION TLR_Menu( cTitle, aItems, nChoice )
   LOCAL nWidth := Len( cTitle ) + 6, nTop, nLeft, nBottom
   AEval( aItems, {| c | nWidth := Max( nWidth, Len( c ) + 4 ) } )
   nWidth := Min( nWidth, MaxCol() + 1 )
   nTop := Max( Int( ( MaxRow() - Len( aItems ) - 2 ) / 2 ), 0 )
   nBottom := Min( nTop + Len( aItems ) + 1, MaxRow() - 1 )
   nLeft := Int( ( MaxCol() + 1 - nWidth ) / 2 )
   SetColor( "W/N,N/W" )
   CLS
   DispBox( nTop, nLeft, nBottom, nLeft + nWidth - 1, 2 )
   hb_DispOutAt( nTop, nLeft + 2, Left( " " + cTitle + " ", nWidth - 4 ) )
   hb_DispOutAt( MaxRow(), 0, PadR( " Enter Open  Esc End", MaxCol() + 1 ), "N/W" )
   RETURN AChoice( nTop + 1, nLeft + 2, nBottom - 1, nLeft + nWidth - 3, aItems, , , nChoice )
)PRG";

/* What a program for Try App adds: the copies of the tables, and the
** error that stopped it written for Telarion to tell. */
static const char *const a_tryshared = R"PRG(
/* the records of a table, up to nLimit bytes of them, copied into this
   folder; the table is opened shared and read-only */
STATIC PROCEDURE TLR_Copy( cFrom, cDriver, cMemoExt, cTo, nLimit )
   LOCAL aStruct, cMemo, nMax, i, aFields := {}
   cMemo := rddInfo( RDDI_MEMOEXT, iif( Empty( cMemoExt ), NIL, cMemoExt ), cDriver )
   dbUseArea( .T., cDriver, cFrom, "TLR_FROM", .T., .T. )
   aStruct := dbStruct()
   nMax := Int( ( nLimit - Header() ) / Max( RecSize(), 1 ) )
   dbCreate( cTo, aStruct, cDriver )
   dbUseArea( .T., cDriver, cTo, "TLR_TO", .F., .F. )
   rddInfo( RDDI_MEMOEXT, cMemo, cDriver )
   /* fields that the driver fills (auto-increment, row version, time of
      change) keep the values it gives */
   FOR i := 1 TO Len( aStruct )
      IF ! aStruct[ i ][ 2 ] $ "+^="
         AAdd( aFields, i )
      ENDIF
   NEXT
   Set( _SET_DELETED, .F. )
   TLR_FROM->( dbGoTop() )
   DO WHILE ! TLR_FROM->( Eof() ) .AND. TLR_TO->( LastRec() ) < nMax
      TLR_TO->( dbAppend() )
      AEval( aFields, {| n | TLR_TO->( FieldPut( n, TLR_FROM->( FieldGet( n ) ) ) ) } )
      IF TLR_FROM->( Deleted() )
         TLR_TO->( dbDelete() )
      ENDIF
      TLR_FROM->( dbSkip() )
   ENDDO
   Set( _SET_DELETED, .T. )
   TLR_FROM->( dbCloseArea() )
   TLR_TO->( dbCloseArea() )
   RETURN

STATIC PROCEDURE TLR_Fail( oErr )
   hb_MemoWrit( ")PRG" F_APPWHY R"PRG(", TLR_Why( "The application stopped", oErr ) )
   ErrorLevel( 3 )
   QUIT
)PRG";

/* the name of a database as its program's work area is named */
static const char *a_dbname(int d) { return u_dbfiles[d].name; }

/* the index file of the screen owner on table a: NAME.NTX beside the
** table, or the table's .CDX (whose tag is the screen's name) */
static void a_indexfile(const apptab *a, const scrinfo *owner, char *out, int cap) {
  // With DBFCDX every screen on a table gets the same file, and the screens' orders differ by tag;
  // with DBFNTX each screen has a file of its own. For data/CUST.DBF and the screen ORDERS that is
  // "data/CUST.CDX" against "data/ORDERS.NTX". Folder and extension come from the table, and the
  // name from owner, which need not be the screen being written.
  char name[F_HBPATH + 16];
  if (strcmp(a->t.driver, "DBFCDX") == 0) {
    snprintf(name, sizeof name, "%s%s", a->stem, a->bagext);
  } else {
    const char *slash = strrchr(a->stem, '/');
    int dirlen = slash ? (int)(slash - a->stem + 1) : 0;
    snprintf(name, sizeof name, "%.*s%.8s%s", dirlen, a->stem, owner->name, a->bagext);
  }
  p_resolvename(name, out, (size_t)cap);
}

/* "{ ... }" items of a list, ", ;\n" between them, the lines indented */
static void a_next(FILE *fp, int i, const char *indent) {
  // Called before an item with the number of items already written, so the first gets no separator
  // and none is left after the last. Harbour needs the semicolon to carry a statement over to the
  // next line.
  if (i > 0) fprintf(fp, ", ;\n%s", indent);
}

/* names into a Harbour array of literals, eight to a line */
static void a_names(FILE *fp, const char *const *names, int n, const char *indent) {
  // Names are put between quotes without any escaping, so they must be identifiers, or an alias
  // with its arrow, as a_form picks them. An empty list still gives a valid empty array, and the
  // ninth name opens a new line.
  fputs("{ ", fp);
  for (int i = 0; i < n; i++) {
    if (i > 0) fputs(i % 8 ? ", " : ", ;\n", fp);
    if (i > 0 && i % 8 == 0) fputs(indent, fp);
    fprintf(fp, "\"%s\"", names[i]);
  }
  fputs(" }", fp);
}

/* "PRIVATE A, B, ..." of at most eight names each */
static void a_privates(FILE *fp, const char *const *names, int n) {
  for (int i = 0; i < n; i += 8) {
    fputs("   PRIVATE ", fp);
    for (int j = i; j < n && j < i + 8; j++) fprintf(fp, "%s%s", j > i ? ", " : "", names[j]);
    fputc('\n', fp);
  }
}

/* The form of screen s: the function that gives it copies of the fields
** of the table it edits (the field names bound to them around the
** #include) and saves them, or for a screen without a table the form
** alone. */
static void a_form(FILE *fp, const scrinfo *scr, int s) {
  static hbnames names;
  // The set is static and outlives the call, so it is emptied for each form. It is shared by the
  // three picks below, and their order settles a clash of names: fields of the table edited come
  // first, then memory variables, then fields of the other tables.
  names.n = 0;
  char fmtname[16];
  snprintf(fmtname, sizeof fmtname, "%.8s.FMT", scr->name);
  const char *copies[256], *vars[F_MAXMEMVARS];
  int nc = 0, nv = 0;
  const dbfinfo *db = a_scr.ntab ? &u_dbfiles[a_scr.tab[0].t.dbf] : nullptr;
  for (int j = 0; db && j < db->nfields && nc < 256; j++) {
    // The pointers go straight into the project's tables and are used until this function returns.
    // Names that are no Harbour identifier are left out, because they could not be declared or
    // translated.
    const char *f = db->fldtab[j].name;
    if (f_hbident(f) && !f_hbdeclared(&names, f)) copies[nc++] = f;
  }
  /* a memory variable of a field's name is that field's copy */
  const dbfinfo *m = &u_dbfiles[0];
  for (int j = 0; j < m->nfields && j < F_MAXMEMVARS; j++)
    if (f_hbident(u_memvars[j].name) && !f_hbdeclared(&names, u_memvars[j].name))
      vars[nv++] = u_memvars[j].name;
  if (db) {
    fprintf(fp, "\n/* the form of %.8s on copies of the fields of ", scr->name);
    a_comment(fp, a_dbname(a_scr.tab[0].t.dbf));
    fputs(" */\n", fp);
    // The number must agree with the calls that a_screen writes: screen 0 is TLR_Form1 in both.
    // The two forms differ in kind as well, a function taking lNew with a table and a procedure
    // without arguments when there is none.
    fprintf(fp, "STATIC FUNCTION TLR_Form%d( lNew )\n", s + 1);
    fputs("   LOCAL GetList := {}, aOld, lSaved := .F.\n   LOCAL aNames := ", fp);
    a_names(fp, copies, nc, "      ");
    fputc('\n', fp);
  } else {
    fprintf(fp, "\n/* the form of %.8s, which names no table */\n", scr->name);
    fprintf(fp, "STATIC PROCEDURE TLR_Form%d()\n", s + 1);
    fputs("   LOCAL GetList := {}\n", fp);
  }
  f_hbdeclare(fp, "   MEMVAR", nullptr, copies, nc);
  f_hbdeclare(fp, "   MEMVAR", nullptr, vars, nv);
  /* the fields of the other tables, read-only, for lookups: their GETs
  ** are shown and not edited (by alias, or by the names declared here) */
  static const char *fixed[F_MAXDBF * 257];
  // One slot per table, as fixed keeps pointers to these texts until a_names writes them all. The
  // two extra bytes hold "->"; in fixed each table needs at most 257 places, its arrow and 256
  // names.
  static char arrows[F_MAXDBF][sizeof a_scr.tab[0].t.alias + 2];
  int nfixed = 0;
  // Starts at 1 to leave out the table edited. With no table at all the loop does not run, so
  // nfixed stays 0 and no TLR_RO is written.
  for (int i = 1; i < a_scr.ntab; i++) {
    const dbfinfo *o = &u_dbfiles[a_scr.tab[i].t.dbf];
    const char *list[256];
    int k = 0;
    if (!f_hbident(a_scr.tab[i].t.alias)) continue;
    for (int j = 0; j < o->nfields && k < 256; j++)
      if (f_hbident(o->fldtab[j].name) && !f_hbdeclared(&names, o->fldtab[j].name))
        list[k++] = o->fldtab[j].name;
    f_hbdeclare(fp, "   FIELD", a_scr.tab[i].t.alias, list, k);
    snprintf(arrows[i], sizeof arrows[i], "%s->", a_scr.tab[i].t.alias);
    // TLR_Fixed tells the two kinds of entry apart by their ending: "RATES->" matches any GET
    // whose name begins so, while a plain "RATE" must match the whole name.
    fixed[nfixed++] = arrows[i];
    for (int j = 0; j < k; j++) fixed[nfixed++] = list[j];
  }
  // Declared ahead of the PRIVATE lines, which are statements that run. TLR_Read asks __mvExist
  // before it uses the name, so a form without other tables needs no empty list.
  if (nfixed) fputs("   MEMVAR TLR_RO\n", fp);
  // PRIVATE variables are visible in the functions called from here, which is how TLR_Load fills
  // the copies and TLR_Save reads them by name alone. LOCAL variables could not be reached that
  // way. They go when the form function returns, so two forms do not see each other's values.
  a_privates(fp, copies, nc);
  if (nfixed) {
    fputs("   PRIVATE TLR_RO := ", fp);
    a_names(fp, fixed, nfixed, "      ");
    fputc('\n', fp);
  }
  f_hbprivates(fp, vars, nv);
  // Without a table there is nothing to load or save: the form runs once, and no translations are
  // written around it.
  if (!db) {
    fprintf(fp, "#include \"%s\"\n", fmtname);
    fputs("   HB_SYMBOL_UNUSED( GetList )\n   RETURN\n", fp);
    return;
  }
  // The copies are loaded once, before the loop. When a save fails the form opens again with what
  // the user typed, and aOld still holds the values that were first read, so TLR_Save goes on
  // comparing with the right ones.
  fputs("   aOld := TLR_Load( lNew, aNames )\n"
        "   DO WHILE ! lSaved\n",
        fp);
  /* the names the form may give a field of the table: through the
  ** alias of its work area, the database's name, or FIELD */
  const char *aliases[3], *cand[3] = {a_scr.tab[0].t.alias, a_dbname(a_scr.tab[0].t.dbf), "FIELD"};
  int na = 0;
  // The database's name is left out when it equals the alias but for case, since both would give
  // the same rule. For the alias ORD on the database ORDERS, the field NAME gets rules for
  // ORD->NAME, ORDERS->NAME and FIELD->NAME, all leading to M->NAME.
  for (int i = 0; i < 3; i++)
    if (f_hbident(cand[i]) && (i != 1 || strcasecmp(cand[0], cand[1]) != 0)) aliases[na++] = cand[i];
  // The first pass writes the rules, the second the #include and then their removal, so they act
  // on the form's text alone. Left in place they would also turn a later form's read-only lookups
  // in this table into memory variables that form does not have.
  for (int pass = 0; pass < 2; pass++) {
    if (pass == 1) fprintf(fp, "#include \"%s\"\n", fmtname);
    for (int i = 0; i < nc; i++)
      for (int a = 0; a < na; a++)
        if (pass == 0)
          fprintf(fp, "#xtranslate %s->%s => M->%s\n", aliases[a], copies[i], copies[i]);
        else
          fprintf(fp, "#xuntranslate %s->%s =>\n", aliases[a], copies[i]);
  }
  // Esc is tested before the save, so the copies are dropped and lSaved is still .F., which
  // TLR_Browse takes as nothing added.
  fputs("      IF LastKey() == K_ESC\n"
        "         EXIT\n"
        "      ENDIF\n"
        "      lSaved := TLR_Save( lNew, aNames, aOld )\n"
        "   ENDDO\n"
        "   HB_SYMBOL_UNUSED( GetList )\n"
        "   RETURN lSaved\n",
        fp);
}

/* the code page the program selects: the project's, UTF8EX for a screen
** in UTF-8 */
static const char *a_page(int codepage) {
  // The table of code pages ends at an entry without a name. A number outside it falls back to
  // entry 0, so the name returned can always be written.
  int ncp = 0;
  while (p_cpnames[ncp].name) ncp++;
  return p_cpnames[codepage >= 0 && codepage < ncp ? codepage : 0].name;
}

/* the screen's procedure: its tables, indexes and columns handed to the
** browse */
static void a_screen(FILE *fp, const appspec *apps, int s, const int *first) {
  // Relies on a_scr as a_tables has just left it for screen s. first gives, per screen, the number
  // of the table it edits, and is what finds the other screens whose indexes this one must keep up
  // to date.
  const scrinfo *scr = &apps->screens[s];
  int utf8 = scr->fmtutf8, cp = apps->codepage;
  const char *page = a_page(cp);
  char title[64];
  a_title(title, sizeof title, scr);
  fprintf(fp, "\n/* %.8s", scr->name);
  if (scr->comment[0]) {
    fputs(": ", fp);
    a_comment(fp, title);
  }
  fprintf(fp, " */\nSTATIC PROCEDURE TLR_Screen%d()\n", s + 1);
  // The page selected before is kept and put back by the last lines written, so the menu and the
  // next screen run in the page they expect. It has to be the first line, as a LOCAL with its
  // value comes before any statement.
  if (utf8) fputs("   LOCAL cPage := hb_cdpSelect( \"UTF8EX\" )\n", fp);
  // MaxRow() is the number of the last row, counted from 0. For a screen of 30 rows and 100
  // columns the test asks for a last row of at least 30 and a last column of at least 99, and
  // otherwise sets 31 rows by 100: one row more than the screen has.
  if (scr->rows > S_DEFROWS || scr->cols > S_DEFCOLS)
    fprintf(fp, "   IF MaxRow() < %d .OR. MaxCol() < %d\n      SetMode( %d, %d )\n   ENDIF\n",
            scr->rows, scr->cols - 1, scr->rows + 1, scr->cols);
  if (a_scr.ntab == 0) {
    fprintf(fp, "   TLR_Form%d()\n", s + 1);
  } else {
    fputs("   TLR_Browse( ", fp);
    a_text(fp, title, utf8, cp);
    fputs(", ;\n      { ", fp);
    // The seven items are read by position in TLR_Open, a[1] to a[7], so their order here and
    // there must stay the same. The first table is opened for writing, the others read-only. In a
    // UTF-8 screen the tables' own page is named, since the page selected is then not the one
    // their bytes are in.
    for (int i = 0; i < a_scr.ntab; i++) {
      const apptab *a = &a_scr.tab[i];
      a_next(fp, i, "        ");
      fputs("{ ", fp);
      f_hbputlit(fp, a->use);
      fprintf(fp, ", \"%s\", ", a->t.driver);
      f_hbputlit(fp, a->t.memoext);
      fprintf(fp, ", \"%s\", ", a->bagext);
      f_hbputlit(fp, a->t.alias);
      fprintf(fp, ", %s, ", i ? ".T." : ".F.");
      if (utf8)
        fprintf(fp, "\"%s\" }", page);
      else
        fputs("NIL }", fp);
    }
    /* the indexes of every screen that edits this table, kept up to date */
    fputs(" }, ;\n      {", fp);
    int norders = 0, focus = 0;
    for (int j = 0; j < apps->nscreens; j++) {
      const scrinfo *o = &apps->screens[j];
      // Passes over screens that edit another table or have no key. Take three screens on one
      // table, the first with a key, the second without, the third with one: each gets the same
      // two orders.
      if (first[j] != first[s] || !o->appkey[0]) continue;
      char file[F_HBPATH];
      a_indexfile(&a_scr.tab[0], o, file, sizeof file);
      a_next(fp, norders, "        ");
      // norders is counted up here, so after it the number is the place of this order in the
      // array, counted from 1 as Harbour does. The opening brace was written without a blank,
      // hence the extra one before the first item and a plain "{}" when there is none.
      fputs(norders++ ? "{ " : " { ", fp);
      a_text(fp, o->appkey, utf8, cp);
      fputs(", ", fp);
      f_hbputlit(fp, file);
      // A .CDX holds several orders, told apart by tag; a .NTX holds one, and its NIL sends
      // TLR_Orders down the branch that opens the file and looks at its key.
      if (strcmp(a_scr.tab[0].t.driver, "DBFCDX") == 0) {
        char tag[sizeof o->name];
        snprintf(tag, sizeof tag, "%.8s", o->name);
        fputs(", ", fp);
        f_hbputlit(fp, tag);
        fputs(" }", fp);
      } else {
        fputs(", NIL }", fp);
      }
      // In the example of three screens above, the third gets focus 2 and the second keeps 0,
      // which TLR_Browse takes as the order of the records and a search through the first column.
      if (j == s) focus = norders;
    }
    fprintf(fp, "%s}, %d, ;\n      { ", norders ? " " : "", focus);
    /* the columns: the table's fields in the form's order, each once */
    int ncol = 0;
    // Holds the column names already written, compared without regard to case. Only the first ncol
    // entries are looked at, so what an earlier screen left behind does no harm.
    static char shown[S_MAXPAGES * 512][sizeof ((fldinfo *)nullptr)->name + 1];
    for (int i = 0; i < a_scr.nfields; i++) {
      const fldinfo *f = a_scr.order[i];
      char name[sizeof f->name + 1], alias[sizeof f->name + 1];
      snprintf(alias, sizeof alias, "%.*s", (int)sizeof f->name, f->name);
      char *gt = strstr(alias, "->");
      if (!gt) continue;
      *gt = '\0';
      // The browse finds its columns by FieldPos in the work area of the table edited, where a
      // field of another table would not be found.
      if (f_finddbf(alias) != a_scr.tab[0].t.dbf) continue;
      const char *fname = a_fieldpart(f, name, sizeof name);
      int seen = 0;
      // A field shown on two pages gets one column, under the heading of its first place in the
      // form's order.
      for (int k = 0; k < ncol && !seen; k++) seen = strcasecmp(shown[k], fname) == 0;
      if (seen) continue;
      snprintf(shown[ncol], sizeof shown[ncol], "%s", fname);
      char head[S_MAXCOLS + 1];
      f_appheading(scr, a_scr.page[i], f, head, sizeof head);
      a_next(fp, ncol++, "        ");
      fputs("{ ", fp);
      a_text(fp, head, utf8, cp);
      fputs(", ", fp);
      f_hbputlit(fp, fname);
      fputs(" }", fp);
    }
    // The block hands lNew on to the form, so TLR_Edit can run any form in the same way. The word
    // for Esc follows from where it leads: to the menu when there are several screens, out of the
    // program when there is one.
    fprintf(fp, " }, ;\n      {| lNew | TLR_Form%d( lNew ) }, \"%s\" )\n", s + 1,
            apps->nscreens > 1 ? "Back" : "End");
  }
  if (utf8) fputs("   hb_cdpSelect( cPage )\n", fp);
  fputs("   RETURN\n", fp);
}

int f_appprog(FILE *fp, const appspec *apps, char *bad, int badcap) {
  // Filled completely by the first loop and then only read by a_screen; 0 marks a screen without a
  // table.
  static int first[S_MAXSCREENS];
  int n = apps->nscreens < S_MAXSCREENS ? apps->nscreens : S_MAXSCREENS;
  /* every screen's table first: the indexes of those that share one are
  ** all kept up to date by each */
  for (int s = 0; s < n; s++) {
    char why[64];
    // Checks every screen before the first byte is written, so an undefined database leaves fp
    // untouched. The later calls of a_tables for the same screens ignore the result for this
    // reason, and serve only to fill a_scr again.
    if (a_tables(&apps->screens[s], apps, why, sizeof why) != F_APPOK) {
      snprintf(bad, (size_t)badcap, "%.8s: %s", apps->screens[s].name, why);
      return F_APPUNDEFINED;
    }
    first[s] = a_scr.ntab ? a_scr.tab[0].t.dbf : 0;
  }
  const char *page = a_page(apps->codepage);
  // Entry 0 needs no selecting, so the REQUEST and the hb_cdpSelect are written for other pages
  // alone. The REQUEST is what links the code page into the program; without it selecting the page
  // by name would fail at run time.
  int own = strcmp(page, p_cpnames[0].name) != 0, utf8 = 0;
  for (int s = 0; s < n; s++) utf8 |= apps->screens[s].fmtutf8;
  char prg[32];
  f_appname(prg, sizeof prg, apps->project);
  // f_appours recognises a program by this first line: its opening, the words before the project's
  // name, and F_APPMARK with a full stop. A change to the wording must be made in both places, or
  // programs written earlier are no longer taken as ours.
  fprintf(fp,
          "/* %s: the application of the project %.12s" F_APPMARK ".\n"
          "   %s browses its table, and its form\n"
          "   adds, edits and finds records.  It includes the format files of\n"
          "   the screens (Harbour dialect) and compiles with\n"
          "      hbmk2 %s -w3 -es2 -gttrm */\n"
          "#include \"inkey.ch\"\n"
          "#include \"dbinfo.ch\"\n\n"
          "REQUEST DBFNTX, DBFCDX\n",
          prg, apps->project, n > 1 ? "A menu of the screens, each of which" : "Its one screen",
          prg);
  if (own) fprintf(fp, "REQUEST HB_CODEPAGE_%s\n", page);
  if (utf8) fputs("REQUEST HB_CODEPAGE_UTF8EX\n", fp);
  fputs("\nPROCEDURE Main()\n", fp);
  if (n > 1) fputs("   LOCAL nScreen := 1\n", fp);
  // Deleted records vanish from the browse and from searches. TLR_Copy switches this off while it
  // copies, so that they reach the copy with their mark, and on again after.
  fputs("   SET DELETED ON\n", fp);
  if (apps->trycopy) {
    /* the copies first, each table once, before any code page is chosen:
    ** their bytes go over as they are */
    fputs("   ErrorBlock( {| e | TLR_Fail( e ) } )\n", fp);
    // Indexed by database number, so a table that several screens use is copied once, whichever of
    // them comes first.
    int done[F_MAXDBF] = {0};
    for (int s = 0; s < n; s++) {
      a_tables(&apps->screens[s], apps, bad, badcap);
      for (int i = 0; i < a_scr.ntab; i++) {
        const apptab *a = &a_scr.tab[i];
        if (done[a->t.dbf]) continue;
        done[a->t.dbf] = 1;
        fputs("   TLR_Copy( ", fp);
        f_hbputlit(fp, a->t.path);
        fprintf(fp, ", \"%s\", ", a->t.driver);
        f_hbputlit(fp, a->t.memoext);
        fputs(", ", fp);
        f_hbputlit(fp, a->use);
        fprintf(fp, ", %ld )\n", F_APPTRYLIMIT);
      }
    }
  }
  if (own) fprintf(fp, "   hb_cdpSelect( \"%s\" )\n", page);
  if (n == 1) {
    fputs("   TLR_Screen1()\n", fp);
  } else {
    // nScreen goes back in as the starting choice, so the menu reopens on the screen just left.
    // Esc gives 0, which matches no CASE and ends the loop.
    fputs("   DO WHILE .T.\n      nScreen := TLR_Menu( ", fp);
    f_hbputlit(fp, apps->project);
    fputs(", ;\n         { ", fp);
    for (int s = 0; s < n; s++) {
      char title[64];
      a_title(title, sizeof title, &apps->screens[s]);
      a_next(fp, s, "           ");
      // Written in the project's page even for a UTF-8 screen, since the menu runs while that page
      // is selected; a_screen converts the same title for its own use.
      f_hbputlit(fp, title);
    }
    fputs(" }, nScreen )\n      DO CASE\n", fp);
    for (int s = 0; s < n; s++) fprintf(fp, "      CASE nScreen == %d\n         TLR_Screen%d()\n", s + 1, s + 1);
    fputs("      OTHERWISE\n         EXIT\n      ENDCASE\n   ENDDO\n", fp);
  }
  fputs("   SetColor( \"W/N\" )\n   CLS\n   RETURN\n", fp);
  fputs(a_shared, fp);
  if (n > 1) fputs(a_menu, fp);
  fputs(f_hbwhy, fp);
  if (apps->trycopy) fputs(a_tryshared, fp);
  for (int s = 0; s < n; s++) {
    // One screen at a time, as a_scr holds no more than one; the forms get a loop of their own
    // because the translation below has to stand between the procedures and them.
    a_tables(&apps->screens[s], apps, bad, badcap);
    a_screen(fp, apps, s, first);
  }
  // Must come after the shared text: TLR_Read itself calls ReadModal, and with the rule in force
  // there it would call itself without end. TLR_Ask, whose READ becomes a ReadModal as well, also
  // keeps the ordinary one this way.
  fputs("\n/* the pages of the forms are read by TLR_Read, which holds every VALID\n"
        "   of a page left forward */\n"
        "#xtranslate ReadModal( <x,...> ) => TLR_Read( <x> )\n",
        fp);
  for (int s = 0; s < n; s++) {
    a_tables(&apps->screens[s], apps, bad, badcap);
    a_form(fp, &apps->screens[s], s);
  }
  return F_APPOK;
}

int f_appcheck(const appspec *apps, char *bad, int badcap) {
  // Makes the same test as the first loop of f_appprog and words the message alike, the screen's
  // name and then the database, but writes nothing. It leaves a_scr filled for the last screen it
  // looked at.
  for (int s = 0; s < apps->nscreens && s < S_MAXSCREENS; s++) {
    char why[64];
    if (a_tables(&apps->screens[s], apps, why, sizeof why) != F_APPOK) {
      snprintf(bad, (size_t)badcap, "%.8s: %s", apps->screens[s].name, why);
      return F_APPUNDEFINED;
    }
  }
  return F_APPOK;
}

/* the new program against the old file */
typedef struct a_made {
  const char *buf;
  size_t len;
} a_made;

static int a_same(FILE *old, void *arg) {
  const a_made *m = (const a_made *)arg;
  char chunk[4096];
  size_t at = 0, got;
  while ((got = fread(chunk, 1, sizeof chunk, old)) > 0) {
    // at never passes m->len, so the subtraction cannot wrap. With 5000 new bytes and an old file
    // of 5001, the second chunk brings 905 where 904 are left, and the files differ. An old file
    // that is shorter passes every chunk and is caught by the final comparison.
    if (got > m->len - at || memcmp(chunk, m->buf + at, got) != 0) return 0;
    at += got;
  }
  return at == m->len;
}

int f_appours(const char *path) {
  FILE *fp = p_fopen(path, "rb");
  // A file that cannot be opened counts as ours, which covers the usual case that none is there
  // yet.
  if (!fp) return 1;
  char line[160];
  // The first line alone is looked at. An empty file gives no line and so is not ours.
  int ours = fgets(line, sizeof line, fp) && strncmp(line, "/* ", 3) == 0 &&
             strstr(line, ": the application of the project ") && strstr(line, F_APPMARK ".");
  fclose(fp);
  return ours;
}

int f_appwriteto(p_saving *sv, const appspec *apps, int backup, f_genkeep *k, char *bad,
                 int badcap) {
  // Cleared before anything can fail, so that on each early return the caller finds no pending
  // name left from another call.
  k->pending[0] = '\0';
  char *buf;
  size_t len;
  // The program is built in memory first, so that it can be compared with the old file and so that
  // a failure halfway puts nothing into sv->fp. buf and len are settled only once the stream is
  // closed, and buf must then be freed here.
  FILE *mem = p_memstream(&buf, &len);
  if (!mem) return F_GENNOMEM;
  int r = f_appprog(mem, apps, bad, badcap);
  int bad_ = ferror(mem) != 0;
  // The close is a statement of its own, so it runs whatever ferror said; it can itself report
  // that the last bytes did not fit.
  bad_ |= fclose(mem) != 0;
  if (r != F_APPOK || bad_) {
    free(buf);
    // An undefined database is reported ahead of a stream error, because bad then holds its
    // message; any other failure here comes down to memory.
    return r == F_APPUNDEFINED ? F_GENAPPBAD : F_GENNOMEM;
  }
  // m borrows buf, so buf may be freed only after f_genkeepold, which is handed a_same and m for
  // the comparison, and after the write.
  a_made m = {buf, len};
  r = f_genkeepold(sv, backup, a_same, &m, k);
  // Any result but F_GENOK goes back to the caller as it is, with nothing written.
  if (r == F_GENOK) fwrite(buf, 1, len, sv->fp);
  free(buf);
  return r;
}
