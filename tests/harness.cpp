/* harness.cpp: in-process test harness over the headless backend */
#include "tests/harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/batch.h"
#include "app/main.h"
#include "cmd/filemenu.h"
#include "design/dbtab.h"
#include "design/field.h"
#include "design/screen.h"
#include "files/dbf.h"
#include "files/project.h"
#include "ui/window.h"

// Runs the program in-process for the tests: keys are queued ahead, the code under test runs until
// it returns, exits or uses up the script, and the screen is then read back cell by cell. th_reset
// comes first in a test, since it opens the headless backend, restores the globals and moves into
// a new directory, where the relative file names of the other helpers then land. The model
// builders write straight into the u_ globals. Output meant for a FILE is caught in memory
// streams.
static std::string th_basedir; /* this run's directory, below which each test gets one */
static std::string th_dir;     /* the current test's */
// Goes up for the whole run, so a test that resets several times gets a new directory name each
// time.
static int th_count = 0;

/* out of the run's directories and rid of them when the tests end */
static void th_removeall(void) {
  if (th_basedir.empty()) return;
  // Steps out first, so the process does not stand in the tree it deletes; when that fails,
  // nothing is deleted.
  if (chdir("/") != 0) return;
  // The error_code form reports failure without throwing; an exception leaving an atexit handler
  // would end the process.
  std::error_code ec;
  std::filesystem::remove_all(th_basedir, ec);
  th_basedir.clear();
  th_dir.clear();
}

void th_reset(void) {
  p_openheadless();
  u_resetall();
  if (th_basedir.empty()) {
    char tmpl[] = "/tmp/telarion-test-XXXXXX";
    // mkdtemp fills in the X's in place, so tmpl has to be a writable array, and its result points
    // into tmpl, which is why it is copied to th_basedir.
    char *d = mkdtemp(tmpl);
    if (!d) abort();
    th_basedir = d;
    static int registered = 0;
    if (!registered++) atexit(th_removeall);
  }
  std::string dir = th_basedir + "/t" + std::to_string(++th_count);
  // Enters the new directory before the old one is removed below, so the current directory exists
  // throughout. A failure aborts, as later tests would otherwise write their files in the wrong
  // place.
  if (mkdir(dir.c_str(), 0700) != 0 || chdir(dir.c_str()) != 0) abort();
  /* the test before leaves nothing behind */
  std::error_code ec;
  if (!th_dir.empty()) std::filesystem::remove_all(th_dir, ec);
  th_dir = dir;
}

void th_keys(std::initializer_list<int> codes) {
  for (int c : codes) p_scriptkey(c);
}

void th_type(const std::string &text) {
  // unsigned char keeps bytes from 128 up positive: 0x81 is queued as 129, not -127.
  for (unsigned char c : text) p_scriptkey(c);
}

// The end of the program arrives as a p_exitsignal thrown through fn, and its code becomes the
// result. Other exceptions pass on to the caller.
int th_run(const std::function<void()> &fn) {
  try {
    fn();
  } catch (const p_exitsignal &e) {
    return e.code;
  }
  return TH_RETURNED;
}

std::string th_line(int y) {
  // Four bytes a cell is the longest UTF-8 form, plus the terminator.
  char buf[P_COLS * 4 + 1];
  p_screenline(y, buf, sizeof buf);
  return buf;
}

std::string th_text(int x, int y, int n) {
  std::string s;
  // Stops at the right edge, so the result can be short: on 80 columns, x 78 and n 5 give three
  // cells. Each cell is decoded with its own code page.
  for (int i = 0; i < n && x + i <= p_cols(); i++) s += p_cpglyph(p_cellpage(x + i, y), p_cellchar(x + i, y));
  return s;
}

std::string th_raw(int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n && x + i <= p_cols(); i++) s += (char)p_cellchar(x + i, y);
  return s;
}

int th_attr(int x, int y) { return p_cellattr(x, y); }

std::string th_screen(void) {
  std::string s;
  for (int y = 1; y <= P_ROWS; y++) s += th_line(y) + "\n";
  return s;
}

std::string th_srcdir(void) {
  const char *s = getenv("TELARION_SOURCE");
  return s ? s : ".";
}

void th_writefile(const std::string &name, const std::string &bytes) {
  std::ofstream f(name, std::ios::binary);
  f << bytes;
}

std::string th_readfile(const std::string &name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool th_exists(const std::string &name) { return access(name.c_str(), F_OK) == 0; }

fldinfo *th_newfield(int col, int row, int displen, const char *name, int len) {
  fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
  // Zeroing leaves the links, options and control empty, which th_setctl relies on when it tests
  // ctl.
  memset(f, 0, sizeof *f);
  snprintf(f->name, sizeof f->name, "%s", name);
  f->type = 'C';
  f->col = (unsigned char)col;
  f->row = (unsigned char)row;
  f->displen = (unsigned char)displen;
  f->len = (unsigned char)(len ? len : displen);
  return f;
}

fldinfo *th_addfield(int col, int row, int displen, const char *name, int len) {
  fldinfo *f = th_newfield(col, row, displen, name, len);
  s_insertfield(&u_pageptr->fields, f);
  return f;
}

fldctl *th_setctl(fldinfo *f, int kind, const char *values, const char *caption) {
  if (!f->ctl) f->ctl = (fldctl *)m_malloc(sizeof(fldctl));
  // Clears a control that is used again too, so nothing of an earlier call remains.
  memset(f->ctl, 0, sizeof *f->ctl);
  f->ctl->kind = (unsigned char)kind;
  snprintf(f->ctl->values, sizeof f->ctl->values, "%s", values);
  snprintf(f->ctl->caption, sizeof f->ctl->caption, "%s", caption);
  return f->ctl;
}

boxinfo *th_addbox(int left, int top, int right, int bottom, int style) {
  boxinfo *b = (boxinfo *)m_malloc(sizeof(boxinfo));
  *b = {(unsigned char)left, (unsigned char)top, (unsigned char)right,
        (unsigned char)bottom, (unsigned char)style, nullptr, ""};
  // tail points at the link to fill, so an empty list needs no case of its own and boxes keep the
  // order of the calls.
  boxinfo **tail = &u_pageptr->boxes;
  while (*tail) tail = &(*tail)->next;
  *tail = b;
  return b;
}

void th_setdbf(const char *name, int nfields, int len) {
  dbfinfo *db = &u_dbfiles[1];
  memset(db, 0, sizeof *db);
  snprintf(db->name, sizeof db->name, "%s", name);
  db->nfields = (short)nfields;
  // One entry more than asked for, so that nfields 0 still allocates something.
  db->fldtab = (dbffield *)m_malloc(sizeof(dbffield) * (size_t)(nfields + 1));
  for (int i = 0; i < nfields; i++) {
    memset(&db->fldtab[i], 0, sizeof(dbffield));
    snprintf(db->fldtab[i].name, sizeof db->fldtab[i].name, "F%d", i % 10000);
    db->fldtab[i].type = 'C';
    db->fldtab[i].len = (unsigned short)len;
  }
  // Counts entry 0 as well, whose nfields th_defmem uses to count memory variables.
  u_dbfsdefined = 2;
  u_currdbfile = 1;
}

void th_addtext(pageinfo *pg, int row, int col, const std::string &text) {
  char line[S_MAXCOLS + 1];
  memset(line, ' ', (size_t)s_cols());
  line[s_cols()] = 0;
  // The caller keeps col plus the text's length within s_cols(); the copy overwrites blanks and
  // brings no terminator.
  memcpy(line + col, text.data(), text.size());
  char comp[S_MAXCOLS + 1];
  size_t n = (size_t)s_compressline(comp, line) + 1;
  // The record and its text share one block, the text right behind the record, so freeing t
  // releases both.
  txtline *t = (txtline *)m_malloc(sizeof(txtline) + n);
  t->row = (unsigned char)row;
  t->text = (char *)(t + 1);
  memcpy(t->text, comp, n);
  t->next = nullptr;
  txtline **p = &pg->texts;
  while (*p) p = &(*p)->next;
  *p = t;
}

void th_readdb(const char *file, const char *name) {
  std::string bytes = th_readfile(th_srcdir() + "/tests/data/" + file);
  // A failed ASSERT returns from this function only; the calling test goes on.
  ASSERT_FALSE(bytes.empty()) << "missing fixture " << file;
  th_writefile(file, bytes);
  FILE *fp = p_fopen(file, "rb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_readdbfhdr(fp, name, file), 0);
  fclose(fp);
}

void th_defmem(const char *name, char type, int len) {
  memvar &v = u_memvars[u_dbfiles[0].nfields++];
  memset(&v, 0, sizeof v);
  snprintf(v.name, sizeof v.name, "%s", name);
  v.type = type;
  v.len = (unsigned char)len;
}

fldopts *th_mkopts(std::vector<std::string> s) {
  // Pads with empty strings or cuts to S_NOPTS. The strings then lie end to end, each with its
  // terminator: "a" and "bc" take 2 + 3 bytes, each empty one 1.
  s.resize(S_NOPTS);
  size_t size = 0;
  for (auto &x : s) size += x.size() + 1;
  char *b = (char *)m_malloc(size);
  char *p = b;
  for (auto &x : s) {
    memcpy(p, x.c_str(), x.size() + 1);
    p += x.size() + 1;
  }
  return b;
}

std::string th_capture(const std::function<void(FILE *)> &write) {
  char *buf = nullptr;
  size_t size = 0;
  FILE *fp = open_memstream(&buf, &size);
  write(fp);
  // buf and size are valid only after a flush or close, so the stream is closed before they are
  // read.
  fclose(fp);
  std::string s(buf, size);
  free(buf);
  return s;
}

std::string th_writeproject(void) {
  return th_capture([](FILE *fp) { EXPECT_EQ(f_writeproject(fp), 0); });
}

std::string th_readprojectlog(const std::string &bytes) {
  return th_capture([&bytes](FILE *log) {
    FILE *fp = fmemopen((void *)bytes.data(), bytes.size(), "rb");
    f_readproject(fp, log);
    fclose(fp);
  });
}

void th_cursorat(int col, int row) {
  // The position is set first, because both lookups below take no arguments and go by it.
  u_currx = (short)col;
  u_curry = (short)row;
  u_fldptr = s_getfldptr();
  u_boxptr = s_getboxptr();
}

bool th_screenhas(const std::string &text) { return th_screen().find(text) != std::string::npos; }

void th_takesaveslots(void) {
  for (int i = 0; i < W_SAVESLOTS; i++) {
    unsigned char *buf;
    p_textinfo ti;
    // buf is dropped without a restore, which keeps the slot taken; only the text state is put
    // back.
    if (m_savescreen(1, 1, 1, 1, &buf, &ti) == 0) p_settextinfo(&ti);
  }
}

std::string th_harbourdir(void) {
  const char *env = getenv("TELARION_HARBOUR");
  std::string d = env && *env ? env : th_srcdir() + "/../shared/harbour";
  if (access((d + "/bin/hbmk2").c_str(), X_OK) == 0) return d;
  return "";
}

std::vector<std::string> th_cells(const std::string &line) {
  std::vector<std::string> v;
  for (size_t i = 0; i < line.size();) {
    unsigned char c = (unsigned char)line[i];
    // The lead byte gives the length: 0xC3 means 2 bytes, 0xE2 means 3. The line must be valid
    // UTF-8.
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    v.push_back(line.substr(i, n));
    i += n;
  }
  while (v.size() < 80) v.push_back(" ");
  v.resize(80);
  return v;
}

/* run(out, err) with both caught */
static th_batchresult th_caught(const std::function<int(FILE *, FILE *)> &run) {
  char *ob = nullptr, *eb = nullptr;
  size_t on = 0, en = 0;
  FILE *out = open_memstream(&ob, &on);
  FILE *err = open_memstream(&eb, &en);
  int rc = run(out, err);
  fclose(out);
  fclose(err);
  th_batchresult r{rc, std::string(ob, on), std::string(eb, en)};
  free(ob);
  free(eb);
  return r;
}

th_batchresult th_batch(std::vector<std::string> args) {
  args.insert(args.begin(), "telarion");
  std::vector<char *> argv;
  // The pointers lead into args, which must not change from here on.
  for (auto &a : args) argv.push_back(a.data());
  return th_caught([&](FILE *out, FILE *err) { return main_batch((int)argv.size(), argv.data(), out, err); });
}

th_batchresult th_gen(const char *project) {
  int rc = -1;
  th_batchresult r = th_caught([&](FILE *out, FILE *err) {
    // If the program ends inside main_gen, rc is never assigned and -1 stands. The exit is caught
    // here, inside th_caught, so both streams are still closed.
    if (th_run([&] { rc = main_gen(project, -1, nullptr, out, err); }) != TH_RETURNED) rc = -1;
    return rc;
  });
  return r;
}
