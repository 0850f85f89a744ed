/* placeholder: replaced by the module's implementation */
#include "ui/misc.h"
int m_editline(char *buf, int maxlen, int width, int flags, int kind, int topic) { return 0; }
int m_popfield(const char *prompt, char *buf, int maxlen, int width, int kind, int topic) { return 0; }
int m_popform(int left, int top, int right, int bottom, formitem *items, int count, const char *title, int topic) { return 0; }
int m_procfields(formitem *items, int count, int topic) { return 0; }
char * m_purgelblanks(char *s) { return nullptr; }
void m_putsn(const char *s, int n) {}
void m_drawformval(formitem *item, int active) {}
int m_popchoices(const char *title, const void *base, int stride, int offset, int count, int initial, int left, int top, int rows, int topic) { return 0; }
int m_popfewchoices(const char *question, const char *const *answers, int *sel, int topic) { return 0; }
const char *const m_noyes[] = {"No", "Yes", nullptr};
