/*
** picture.cpp
** The width rules of a field's picture.  With the function R the
** template's literals ("(###) ###-####") are shown between the positions
** and not stored, so such a template is wider than its field by its
** literals; any other template holds the value itself.
*/
#include "design/picture.h"

#include <ctype.h>
#include <string.h>

const char *s_literal(const char *s, char *out, int cap) {
  size_t n = strlen(s);
  if (n < 2 || cap <= 0) return nullptr;
  char close = s[0] == '"' ? '"' : s[0] == '\'' ? '\'' : s[0] == '[' ? ']' : 0;
  if (!close || s[n - 1] != close) return nullptr;
  if (memchr(s + 1, close, n - 2)) return nullptr;
  if ((int)n - 2 > cap - 1) return nullptr;
  memcpy(out, s + 1, n - 2);
  out[n - 2] = '\0';
  return out;
}

int s_numtype(char type) { return type && strchr("NFIBYZ+^", type) != nullptr; }

int s_varlentype(char type) { return type && strchr("MVQPWG", type) != nullptr; }

int s_picposition(char type, int c) {
  if (s_numtype(type)) return c && strchr("9#*$.,", c) != nullptr;
  c = toupper(c);
  return c && strchr("ANXLY9#!", c) != nullptr;
}

void s_trimcopy(char *out, int cap, const char *s) {
  while (*s == ' ' || *s == '\t') s++;
  int n = (int)strlen(s);
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) n--;
  if (n > cap - 1) n = cap - 1;
  memcpy(out, s, (size_t)n);
  out[n] = '\0';
}

/* an option string without its leading and trailing blanks, into out */
static void s_trimopt(const fldinfo *fld, int i, char *out, int cap) {
  s_trimcopy(out, cap, fld->opts ? s_optstring(fld->opts, i) : "");
}

/* the picture's literal, or null */
static const char *s_picliteral(const fldinfo *fld, char *lit, int cap) {
  char pic[S_OPTLEN + 1];
  s_trimopt(fld, S_OPTPICTURE, pic, sizeof pic);
  return *pic ? s_literal(pic, lit, cap) : nullptr;
}

int s_pictemplate(const fldinfo *fld, char *tpl, int cap) {
  char lit[S_OPTLEN + 1];
  tpl[0] = '\0';
  if (!fld->opts || !*s_optstring(fld->opts, S_OPTPICTURE)) return 0;
  const char *t = s_picliteral(fld, lit, sizeof lit);
  if (!t) return -1;
  if (*t == '@') {
    t += 1 + strcspn(t + 1, " ");
    if (*t == ' ') t++;
  }
  int n = (int)strlen(t);
  if (n > cap - 1) n = cap - 1;
  memcpy(tpl, t, (size_t)n);
  tpl[n] = '\0';
  return n;
}

/* function letters hold R: up to a blank, or M, whose choices follow */
static int s_lettersinsert(const char *s) {
  for (; *s && *s != ' '; s++) {
    int c = toupper((unsigned char)*s);
    if (c == 'M') return 0;
    if (c == 'R') return 1;
  }
  return 0;
}

int s_picinserts(const fldinfo *fld) {
  char lit[S_OPTLEN + 1], fun[S_OPTLEN + 1];
  if (!fld->opts) return 0;
  const char *p = s_picliteral(fld, lit, sizeof lit);
  if (p && *p == '@' && s_lettersinsert(p + 1)) return 1;
  s_trimopt(fld, S_OPTFUNCTION, fun, sizeof fun);
  const char *f = *fun ? s_literal(fun, lit, sizeof lit) : nullptr;
  /* letters written bare, as dBASE takes them */
  if (!f) {
    for (const char *c = fun; *c; c++)
      if (!isalnum((unsigned char)*c) && *c != '!' && *c != '^' && *c != '$' && *c != '(') return 0;
    f = fun;
  }
  return s_lettersinsert(f);
}

int s_picpositions(const fldinfo *fld) {
  char tpl[S_OPTLEN + 1];
  int n = s_pictemplate(fld, tpl, sizeof tpl);
  if (n <= 0) return -1;
  if (!s_picinserts(fld)) return n;
  int k = 0;
  for (const char *c = tpl; *c; c++) k += s_picposition(fld->type, (unsigned char)*c);
  return k;
}

int s_picturetoolong(const fldinfo *fld) {
  if (!fld->opts || s_varlentype(fld->type)) return 0;
  return s_picpositions(fld) > fld->len;
}

int s_templatecut(char type, int len, const char *tpl) {
  int positions = 0, w = 0;
  for (int i = 0; tpl[i]; i++) {
    if (s_picposition(type, (unsigned char)tpl[i])) {
      if (positions == len) break;
      positions++;
    }
    w = i + 1;
  }
  return w;
}

int s_fullwidth(const fldinfo *fld) {
  char tpl[S_OPTLEN + 1];
  if (s_varlentype(fld->type) || !s_picinserts(fld) || s_pictemplate(fld, tpl, sizeof tpl) <= 0)
    return fld->len;
  int w = s_templatecut(fld->type, fld->len, tpl);
  return w > fld->len ? w : fld->len;
}
