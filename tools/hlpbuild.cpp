/*
** hlpbuild.cpp
** Builds the help file TELAR.HLP from readable sources.
**
** usage: hlpbuild OUTPUT SOURCE...
**
** A source is plain ASCII text.  A line "@topic NUMBER TITLE" starts a
** topic; the title is for the reader of the source only.  The lines up to
** the next "@topic" line or the end of the file are the topic's text, as
** they stand; trailing blanks and trailing empty lines are dropped.  Lines
** before the first "@topic" line are comments.  Every line of text must be
** printable ASCII.
**
** The output holds the signature, one 0 byte, the number of topics N
** (int16), N index entries (topic int16, offset int32, nlines int16) and
** the line records (length int16, then the text), all little-endian,
** topics in ascending order of their numbers, so the same sources always
** give the same bytes.  Refused, with a message and exit status 1: more
** than 50 topics, a topic of more than 50 lines, a line of more than 51
** characters, a topic number given twice or not a number in int16 range.
** Nothing is written unless every source is sound.
*/
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../ui/help.h" /* the format the reader expects */

#define SIG W_HLPSIG
#define MAXTOPICS W_MAXTOPICS
#define MAXLINES W_MAXLINES
#define LINELEN W_LINELEN

typedef struct topic {
  int number;
  const char *file;   /* where it was defined, for messages */
  int defline;
  int nlines;
  char lines[MAXLINES][LINELEN + 1];
} topic;

static topic topics[MAXTOPICS];
static int ntopics = 0;
static int failed = 0;

static void complain(const char *file, int line, const char *msg) {
  fprintf(stderr, "hlpbuild: %s:%d: %s\n", file, line, msg);
  failed = 1;
}

static void droptrailing(topic *t) {
  while (t->nlines > 0 && t->lines[t->nlines - 1][0] == '\0') t->nlines--;
}

/* "@topic NUMBER TITLE": 1 and the number in *num, or complains and gives 0 */
static int topicnumber(const char *s, const char *file, int line, int *num) {
  const char *p = s + 6;
  if (*p != ' ' && *p != '\t') {
    complain(file, line, "expected \"@topic NUMBER TITLE\"");
    return 0;
  }
  char *end;
  errno = 0;
  long v = strtol(p, &end, 10);
  if (end == p || errno != 0 || (*end != '\0' && *end != ' ' && *end != '\t')) {
    complain(file, line, "topic number missing or not a number");
    return 0;
  }
  if (v < -32768 || v > 32767) {
    complain(file, line, "topic number out of range");
    return 0;
  }
  *num = (int)v;
  return 1;
}

static int known(int num, const char *file, int line) {
  for (int i = 0; i < ntopics; i++)
    if (topics[i].number == num) {
      char msg[1100];
      snprintf(msg, sizeof msg, "topic %d given twice (first at %s:%d)", num,
               topics[i].file, topics[i].defline);
      complain(file, line, msg);
      return 1;
    }
  return 0;
}

static void readsource(const char *file) {
  FILE *fp = fopen(file, "rb");
  if (fp == nullptr) {
    fprintf(stderr, "hlpbuild: cannot open %s: %s\n", file, strerror(errno));
    failed = 1;
    return;
  }
  char buf[1024];
  int lineno = 0;
  topic *cur = nullptr;  /* null before the first topic, and after a bad one */
  while (fgets(buf, sizeof buf, fp) != nullptr) {
    lineno++;
    size_t len = strlen(buf);
    int whole = len > 0 && buf[len - 1] == '\n';
    if (!whole && !feof(fp)) {
      complain(file, lineno, "line longer than 51 characters");
      int c;
      while ((c = fgetc(fp)) != EOF && c != '\n') {}
      continue;
    }
    while (len > 0 && (buf[len - 1] == '\n' || buf[len - 1] == '\r' ||
                       buf[len - 1] == ' '))
      buf[--len] = '\0';
    if (strncmp(buf, "@topic", 6) == 0) {
      if (cur != nullptr) droptrailing(cur);
      cur = nullptr;
      int num;
      if (!topicnumber(buf, file, lineno, &num) || known(num, file, lineno)) continue;
      if (ntopics == MAXTOPICS) {
        complain(file, lineno, "more than 50 topics");
        continue;
      }
      cur = &topics[ntopics++];
      cur->number = num;
      cur->file = file;
      cur->defline = lineno;
      cur->nlines = 0;
      continue;
    }
    if (cur == nullptr) continue;
    for (size_t i = 0; i < len; i++)
      if ((unsigned char)buf[i] < 32 || (unsigned char)buf[i] > 126) {
        complain(file, lineno, "not printable ASCII");
        break;
      }
    if (len > LINELEN) {
      complain(file, lineno, "line longer than 51 characters");
      continue;
    }
    if (cur->nlines == MAXLINES) {
      /* count on: the topic only fails once its trailing blanks are gone */
      if (len == 0) continue;
      char msg[80];
      snprintf(msg, sizeof msg, "topic %d has more than 50 lines", cur->number);
      complain(file, lineno, msg);
      cur = nullptr;
      continue;
    }
    memcpy(cur->lines[cur->nlines++], buf, len + 1);
  }
  if (cur != nullptr) droptrailing(cur);
  if (ferror(fp)) {
    fprintf(stderr, "hlpbuild: cannot read %s\n", file);
    failed = 1;
  }
  fclose(fp);
}

static int bynumber(const void *a, const void *b) {
  return ((const topic *)a)->number - ((const topic *)b)->number;
}

static void put16(FILE *fp, int v) {
  fputc(v & 0xFF, fp);
  fputc((v >> 8) & 0xFF, fp);
}

static void put32(FILE *fp, long v) {
  for (int i = 0; i < 4; i++) fputc((int)((v >> (8 * i)) & 0xFF), fp);
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: hlpbuild OUTPUT SOURCE...\n");
    return 1;
  }
  for (int i = 2; i < argc; i++) readsource(argv[i]);
  if (failed) return 1;
  qsort(topics, (size_t)ntopics, sizeof topics[0], bynumber);

  FILE *fp = fopen(argv[1], "wb");
  if (fp == nullptr) {
    fprintf(stderr, "hlpbuild: cannot create %s: %s\n", argv[1], strerror(errno));
    return 1;
  }
  fwrite(SIG, 1, 16, fp);
  fputc(0, fp);
  put16(fp, ntopics);
  long offset = 16 + 1 + 2 + 8L * ntopics;
  for (int i = 0; i < ntopics; i++) {
    put16(fp, topics[i].number);
    put32(fp, offset);
    put16(fp, topics[i].nlines);
    for (int j = 0; j < topics[i].nlines; j++)
      offset += 2 + (long)strlen(topics[i].lines[j]);
  }
  for (int i = 0; i < ntopics; i++)
    for (int j = 0; j < topics[i].nlines; j++) {
      int len = (int)strlen(topics[i].lines[j]);
      put16(fp, len);
      fwrite(topics[i].lines[j], 1, (size_t)len, fp);
    }
  if (fflush(fp) != 0 || ferror(fp)) {
    fclose(fp);
    remove(argv[1]);
    fprintf(stderr, "hlpbuild: cannot write %s\n", argv[1]);
    return 1;
  }
  fclose(fp);
  return 0;
}
