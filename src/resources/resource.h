/* Resource numbers shared by the resource script and the program. The
   strings are numbered in kwstrings.h, the dialogs' controls in dialogs_ids.h. */
#ifndef KW_RESOURCE_H
#define KW_RESOURCE_H

/* Icons */
#define IDI_MAIN 101
#define IDI_DOC_ASSOCIATED 108
#define IDI_DOC_UNASSOCIATED 109
#define IDI_PROGRAM_NO_ICON 110
#define IDI_VERSION 115
#define IDI_UNREACHABLE 116

/* Menu and accelerators */
#define IDM_MAIN 101
#define IDA_MAIN 102

/* Bitmaps */
#define IDB_LOGO 120
#define IDB_ABOUT 124
#define IDB_BUSY 126

/* Dialogs */
#define IDD_GLOBAL_SETTINGS 104
#define IDD_ADVANCED 105
#define IDD_DELETE_VERSIONS 111
#define IDD_ABOUT 112
#define IDD_ITEM_SETTINGS 114
#define IDD_VOLUME_FULL 127

/* Commands: menu items, buttons and keys. The status text of each is the
   string of the same number. */
#define CMD_PAGE_SETUP 40002
#define CMD_PRINT_WINDOW 40004
#define CMD_EXIT 40005
#define CMD_SETTINGS 40012
#define CMD_HELP_TOPICS 40013
#define CMD_DELETE 40014
#define CMD_ABOUT 40015
#define CMD_OPEN_FOLDER 40017
#define CMD_DELETE_VERSIONS 40021
#define CMD_COPY_TO 40022
#define CMD_OPEN 40023
#define CMD_PRINT 40024
#define CMD_REFRESH 40025

/* Child windows of the main window */
#define IDC_STATUS_BAR 0
#define IDC_TREE 1000

#endif
