* customer entry, in two steps
@ 01, 02 SAY "Code :" GET MCODE PICTURE "@!"
READ
@ 03, 02 SAY "Name :" GET MNAME
@ 04, 02 SAY "Count:" GET MCOUNT
READ
