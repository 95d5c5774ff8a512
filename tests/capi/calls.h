/* One sequence of calls, made through the C interface by capi_test.c and through the C++
 * library by reference.cpp, whose saved files must be the same bytes. Each includer defines
 * CALL(name, ...) (the command name with its arguments), CALL0(name) (without arguments),
 * CALLW(name, ...) (the UTF-16 form of a command with a string), TXT(s) and WTXT(s) (a UTF-8
 * and a UTF-16 string literal). Every output and building command is here at least once,
 * several with arguments that their rules replace or reject. */
CALL0(S_Init);
CALL(S_Comment, TXT("コメント\r\nの行"));
CALLW(S_Comment, WTXT("UTF-16 のコメント"));
CALL0(S_Area);
CALL(S_LGrp, 3);
CALL(S_LGrp, 3); /* suppressed */
CALL(S_Lay, 10);
CALL(S_Col, 5, 0);
CALL(S_Col, 12, 1); /* compact numbering: 103 */
CALL(S_Ltp, 2, 0);
CALL(S_Ltp, 20, 1);
CALL(S_Wid, 40000); /* outside 0..30000: 0, written only when the file had "lw" */
CALL(S_Mjs, 0, 2.5, 3.25, 0.5, 3, 0);
CALL(S_Mjs, 4, 0, 0, 0, 0, 0);
CALL(S_Mbs, 9); /* outside 0..8: 0 */
CALL(S_Font, TXT("ＭＳ ゴシック"));
CALLW(S_Font, WTXT("<>"));
CALL(S_PCol, 4, 0);
CALL(S_SCol, 65280);
CALL(S_SColRGB, 1, 2, 300);
CALL(S_Attr, 31);
CALL(S_Attr5, 1, 0, 1, 1, 0);
CALL(S_Line, 0, 0, 100.5, -2e-7);
CALL(S_Line, 1, 1, 1, 1); /* degenerate: nothing */
CALL0(S_PLineStart);
CALL(S_Line, 0, 0, 1, 1);
CALL0(S_PLineEnd);
CALL(S_PLineSet, 0, 0, 10, 0);
CALL(S_PLineSet, 10, 0, 10, 10);
CALL0(S_PLine);
CALL0(S_PLineReset);
CALL0(S_PLine); /* empty: nothing */
CALL(S_Ten, 1.5, -2.5);
CALL(S_Mark, 3, 4, 0, 45, 20);
CALL(S_Circle, 5, 5, 2);
CALL(S_Circle, 5, 5, -1);
CALL(S_Arc, 0, 0, 10, 0, 90, 0.5, 30);
CALL(S_Text, 3, 1, 2, 1, 0, TXT("文字 \"text\""));
CALLW(S_Text, 12, 1, 2, 0, 1, WTXT("縦𠮷"));
CALL(S_Dim, 0, 0, 30, 40, 15, 20, 1, 0, TXT(" "));
CALLW(S_Dim, 0, 0, 10, 0, 5, 1, 1, 0, WTXT("10mm"));
CALL(S_Solid2, 0, 0, 5, 5);
CALL(S_Solid3, 0, 0, 5, 0, 5, 5);
CALL(S_Solid4, 0, 0, 0, 0, 5, 0, 5, 5);
CALL(S_SolidC, 0, 0, 5, 1, 0, 0, 90, 5);
CALL(S_SolidD, 0, 0, 5, 1, 0, 0, 90, 100);
CALL(S_SolidO, 0, 0, 5, 1, 0, 0, 180, 2);
CALL(S_SolidG, 0, 0, 5, 1, 0, 0, 180, 6); /* inner radius too large: nothing */
CALL(SendMem, TXT("h# sent as it is"));
CALLW(SendMem, WTXT("h# sent as UTF-16"));
CALL(A_LGrp, 2);
CALL(A_Lay, 7);
CALL(A_Col, 11, 1);
CALL(A_Ltp, 3, 0);
CALL(A_Wid, -1);
CALL(A_Mjs, 0, 4, 5, 0.25, 2, 0);
CALL(A_Mbs, 3);
CALL(A_Font, TXT("明朝"));
CALL(A_PCol, 6, 0);
CALL(A_SCol, 255);
CALL(A_SColRGB, 10, 20, 30);
CALL(A_Attr, 9);
CALL(A_Line, 0, 0, 50, 50);
CALL(A_Ten, 7, 8);
CALL(A_Mark, 7, 8, 2, 0, 99);
CALL(A_Circle, 1, 2, 3);
CALL(A_Arc, 1, 2, 3, 10, 200, 0, 0);
CALL(A_Text, 2, 0, 0, 1, 1, TXT("作られた文字"));
CALLW(A_Font, WTXT("ゴシック"));
CALLW(A_Text, 11, 0, 0, 1, 0, WTXT("UTF-16 の文字"));
CALL(A_Dim, 0, 0, 0, 25, 1, 12, 0, 1, TXT(""));
CALLW(A_Dim, 0, 0, 7, 0, 3, 1, 1, 0, WTXT("七"));
CALL(A_Solid2, 0, 0, 1, 1);
CALL(A_Solid3, 0, 0, 1, 0, 1, 1);
CALL(A_Solid4, 0, 0, 1, 0, 1, 1, 0, 1);
CALL(A_SolidC, 0, 0, 4, 1, 0, 0, 360, -1);
CALL(A_SolidD, 0, 0, 4, 1, 0, 0, 360, 0);
CALL(A_SolidO, 0, 0, 4, 1, 0, 0, 360, 1);
CALL(A_SolidG, 0, 0, 4, 1, 0, 0, 360, 3);
CALL(S_EntAll, -1, -1, -1, -1, -1, -1, -1, -1);
CALL0(S_Init);
CALL(S_EntAllp, 4, 20, 10, 2, 1, 5, 2, 16711680);
