/* placeholder: replaced by the module's implementation */
#include "ui/window.h"
const msgentry u_messages[] = {{0, nullptr, 0}};
void w_drawbox(int left, int top, int right, int bottom, int dbl, int shadow, int attr, const char *title) {}
int w_popmsg(const char *msg, int attr, int topic) { return 0; }
void m_poperrmsg(int code) {}
[[noreturn]] void w_syserror(const char *fmt, long value) { for(;;){} }
[[noreturn]] void w_syserrors(const char *fmt, const char *text) { for(;;){} }
int m_savescreen(int left, int top, int right, int bottom, unsigned char **buf, p_textinfo *info) { return 0; }
void m_restorescreen(int left, int top, int right, int bottom, unsigned char *buf, const p_textinfo *info) {}
void * m_malloc(size_t size) { return nullptr; }
void m_free(void *p) {}
