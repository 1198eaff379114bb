/* Resource numbers of the help and About box fragment (help.rc). */
#ifndef KW_HELP_IDS_H
#define KW_HELP_IDS_H

#include "resource.h"

/* The About box and its picture, numbered with the program's resources. */
#ifndef IDD_ABOUT
#define IDD_ABOUT 112
#endif
#ifndef IDB_ABOUT
#define IDB_ABOUT 124
#endif

/* The About box's text, shown when the About picture is missing. */
#define IDC_ABOUT_TEXT 1201

#endif
