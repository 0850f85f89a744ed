/*
** keycodes.h
** Key codes as every reader of keys sees them: ordinary keys as their
** character code, extended keys as 256 + PC scan code, 512 for the right
** mouse button in the design area, negative codes (bit 15 set) for mouse
** movement and click positions.  The platform layer produces them from
** terminal input; the rest of the program reads them (ui/keys.h).
*/
#ifndef keycodes_h
#define keycodes_h

#define K_CTRLA 1
#define K_CTRLB 2
#define K_CTRLD 4
#define K_CTRLF 6
#define K_BACKSPACE 8
#define K_TAB 9
#define K_CTRLL 12
#define K_ENTER 13
#define K_CTRLT 20
#define K_CTRLY 25
#define K_CTRLZ 26
#define K_ESC 27
#define K_SPACE 32

#define K_EXTENDED 256 /* extended keys: K_EXTENDED + PC scan code */
/* a typed character that code page 437 cannot show (256 + 255, which no
** PC key has); w_getch answers it with a message and never returns it */
#define K_NOGLYPH 511

#define K_ALTBACKSPACE 270
#define K_SHIFTTAB 271
#define K_ALTQ 272
#define K_ALTW 273
#define K_ALTE 274
#define K_ALTR 275
#define K_ALTT 276
#define K_ALTY 277
#define K_ALTU 278
#define K_ALTI 279
#define K_ALTO 280
#define K_ALTP 281
#define K_ALTENTER 284
#define K_ALTA 286
#define K_ALTS 287
#define K_ALTD 288
#define K_ALTF 289
#define K_ALTG 290
#define K_ALTH 291
#define K_ALTJ 292
#define K_ALTK 293
#define K_ALTL 294
#define K_ALTZ 300
#define K_ALTX 301
#define K_ALTC 302
#define K_ALTV 303
#define K_ALTB 304
#define K_ALTN 305
#define K_ALTM 306
#define K_F1 315
#define K_F2 316
#define K_F3 317
#define K_F4 318
#define K_F5 319
#define K_F6 320
#define K_F7 321
#define K_F8 322
#define K_F9 323
#define K_F10 324
#define K_HOME 327
#define K_UP 328
#define K_PGUP 329
#define K_LEFT 331
#define K_RIGHT 333
#define K_END 335
#define K_DOWN 336
#define K_PGDN 337
#define K_INS 338
#define K_DEL 339
#define K_SHIFTF1 340   /* Shift-F1..F10: 340..349 */
#define K_SHIFTF2 341
#define K_SHIFTF3 342
#define K_SHIFTF4 343
#define K_SHIFTF9 348
#define K_CTRLF1 350    /* Ctrl-F1..F10: 350..359 */
#define K_CTRLF2 351
#define K_CTRLF3 352
#define K_CTRLF4 353
#define K_CTRLF9 358
#define K_ALTF1 360     /* Alt-F1..F10: 360..369 */
#define K_ALTF2 361
#define K_ALTF3 362
#define K_ALTF4 363
#define K_CTRLLEFT 371
#define K_CTRLRIGHT 372
#define K_CTRLEND 373
#define K_CTRLPGDN 374
#define K_CTRLHOME 375
#define K_ALT1 376      /* Alt-1..Alt-9, Alt-0: 376..385 */
#define K_ALT0 385
#define K_ALTMINUS 386
#define K_ALTEQUALS 387
#define K_CTRLPGUP 388
#define K_F11 389
#define K_F12 390
#define K_SHIFTF11 391
#define K_SHIFTF12 392
#define K_CTRLF11 393
#define K_CTRLF12 394
#define K_ALTF11 395
#define K_ALTF12 396
#define K_CTRLUP 397
#define K_CTRLDOWN 401
#define K_CTRLINS 402
#define K_CTRLDEL 403
#define K_ALTHOME 407
#define K_ALTUP 408
#define K_ALTPGUP 409
#define K_ALTLEFT 411
#define K_ALTRIGHT 413
#define K_ALTEND 415
#define K_ALTDOWN 416
#define K_ALTPGDN 417
#define K_ALTINS 418
#define K_ALTDEL 419

#define K_REPEAT 512    /* right mouse button in mouse mode 1 */
#define K_RESIZE 513    /* the console changed size (mouse mode 1 only) */
/* mouse mode 1 only: one click of the left button (Space on a field or a
** box frame), and a notch of the wheel */
#define K_CLICK 514
#define K_WHEELUP 515
#define K_WHEELDOWN 516
#define K_WHEELLEFT 517
#define K_WHEELRIGHT 518

/* mouse codes: bit 15 set */
#define K_ISMOUSE(k) (((k) & 0x8000) != 0)
/* mode 1 movement: rows and columns moved, each -10..10 */
#define K_MOVEROWS(k) ((((k) >> 8) & 0x7F) - 10)
#define K_MOVECOLS(k) (((k) & 0xFF) - 10)
#define K_MAKEMOVE(rows, cols) ((int)(short)(0x8000 | (((rows) + 10) << 8) | ((cols) + 10)))
/* mode 2 click position: 0-based screen row and column */
#define K_CLICKROW(k) (((k) >> 8) & 0x7F)
#define K_CLICKCOL(k) ((k) & 0xFF)
#define K_MAKECLICK(row, col) ((int)(short)(0x8000 | ((row) << 8) | (col)))

#endif
