/* The string table, one list for the resource script and for portable code.
   Each entry: X(number, text). Included by C, C++ and the resource compiler. */
#ifndef KW_STRINGS_H
#define KW_STRINGS_H

#define KW_STRING_TABLE(X) \
    X(1, "Keepwrite") \
    X(5, "Keepwrt.ini") \
    X(8, "Archive") \
    X(9, "Keepwrt.kwl") \
    X(35, "The operation could not be completed\nbecause an error occurred.") \
    X(36, "Keepwrite")

#endif
