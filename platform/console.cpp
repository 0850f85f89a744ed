/* placeholder: replaced by the module's implementation */
#include "platform/platform.h"
void p_window(int left, int top, int right, int bottom) {}
void p_textattr(int attr) {}
void p_gotoxy(int x, int y) {}
int p_wherex(void) { return 0; }
int p_wherey(void) { return 0; }
void p_putch(int c) {}
void p_cputs(const char *s) {}
void p_cprintf(const char *fmt, ...) {}
void p_clrscr(void) {}
void p_clreol(void) {}
void p_gettextinfo(p_textinfo *ti) {}
void p_settextinfo(const p_textinfo *ti) {}
int p_gettext(int left, int top, int right, int bottom, unsigned char *buf) { return 0; }
int p_puttext(int left, int top, int right, int bottom, const unsigned char *buf) { return 0; }
unsigned char p_cellchar(int x, int y) { return 0; }
unsigned char p_cellattr(int x, int y) { return 0; }
void p_setcursorvisible(int on) {}
void p_refresh(void) {}
void p_redrawall(void) {}
int p_kbhit(void) { return 0; }
int p_getch(void) { return 0; }
int p_waitinput(int ms) { return 0; }
int p_mousereset(void) { return 0; }
void p_mouseshow(void) {}
void p_mousehide(void) {}
void p_mousepress(int button, int *count, int *x, int *y) {}
void p_mousemotion(int *dx, int *dy) {}
void p_delay(int ms) {}
time_t p_time(void) { return 0; }
unsigned long long p_freemem(void) { return 0; }
void * p_malloc(size_t size) { return nullptr; }
void p_free(void *p) {}
void p_allocfailat(long n) {}
int p_shell(void) { return 0; }
[[noreturn]] void p_exit(int code) { for(;;){} }
void p_restoreterminal(void) {}
const char * p_programdir(void) { return nullptr; }
int p_fileexists(const char *path) { return 0; }
int p_direxists(const char *path) { return 0; }
int p_filewritable(const char *path) { return 0; }
FILE * p_fopen(const char *path, const char *mode) { return nullptr; }
void p_resolvename(const char *path, char *out, size_t outsize) {}
int p_remove(const char *path) { return 0; }
char * p_fgets(char *buf, int n, FILE *fp) { return nullptr; }
int p_fgetc(FILE *fp) { return 0; }
int p_openterminal(void) { return 0; }
void p_openheadless(void) {}
int p_isheadless(void) { return 0; }
void p_scriptkey(int code) {}
void p_scriptbytes(const char *bytes, size_t n) {}
void p_scriptclick(int button, int col, int row) {}
void p_scriptmotion(int dx, int dy) {}
int p_scriptpending(void) { return 0; }
void p_screenline(int y, char *out, size_t outsize) {}
int p_decode(const unsigned char *bytes, size_t n, int final, p_decoded *out, int maxout, size_t *used) { return 0; }
const char * p_cp437utf8(unsigned char c) { return nullptr; }
