/*
** misc.h
** The line editor, prompt boxes, forms and choice lists.
*/
#ifndef misc_h
#define misc_h

/* formitem kinds */
#define M_CHOICE 1
#define M_DIGITS 2
#define M_TEXT 3
/* free text that also takes the code page 437 characters 128 to 254
** (accented letters, box and shade characters): option strings and
** comments; names stay M_TEXT */
#define M_ANYTEXT 4

/* flags of m_editline: extra keys that end an edit */
#define M_EUPDOWN 1
#define M_ETAB 4
#define M_ECTRLEND 8
#define M_EFILES 16 /* Down and F3 */

typedef struct choicelist {
  signed char cur;
  unsigned char count;
  const char *const *choices;
} choicelist;

typedef struct formitem {
  unsigned char kind;
  unsigned char maxlen;
  unsigned char width;
  unsigned char pcol, prow;
  unsigned char vcol, vrow;
  const char *prompt;
  void *data;   /* char buffer (kinds 2, 3) or choicelist (kind 1) */
} formitem;

int m_editline(char *buf, int maxlen, int width, int flags, int kind, int topic);
int m_popfield(const char *prompt, char *buf, int maxlen, int width, int kind,
               int topic);
/* A prompt box for a file name, as m_popfield with kind M_TEXT: Down or
** F3 there lists the files of the folder (of the path typed, up to its
** last '/') whose names end in one of the extensions of ext (".DBF", or
** several apart: ".TLF .TLT"), those of the first without it unless
** keepext; Enter on one puts its name into buf and ends the prompt with
** Enter, Esc goes back to the text. */
int m_popfile(const char *prompt, char *buf, int maxlen, int width, const char *ext,
              int keepext, int topic);
int m_popform(int left, int top, int right, int bottom, formitem *items,
              int count, const char *title, int topic);
int m_procfields(formitem *items, int count, int topic);
char *m_purgelblanks(char *s);
/* at most n characters of the user's text s, in the project's code page */
void m_putsn(const char *s, int n);
void m_drawformval(formitem *item, int active);
int m_popchoices(const char *title, const void *base, int stride, int offset,
                 int count, int initial, int left, int top, int rows, int topic);
int m_popfewchoices(const char *question, const char *const *answers, int *sel,
                    int topic);

/* the answers every yes/no question of the program offers */
extern const char *const m_noyes[];

#endif
