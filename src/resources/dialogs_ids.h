/* Numbers of the dialogs' controls, shared by the resource scripts and the
   dialog code. The dialogs themselves are numbered in resource.h. */
#ifndef KW_DIALOGS_IDS_H
#define KW_DIALOGS_IDS_H

/* Shared settings controls (Global Settings and Item Settings) */
#define IDC_TRIGGER_SAVED 1001
#define IDC_TRIGGER_CLOSED 1002
#define IDC_MAX_VERSIONS 1003
#define IDC_MAX_VERSIONS_SPIN 1004
#define IDC_INTERVAL 1005
#define IDC_INTERVAL_UNIT 1006
#define IDC_INTERVAL_SPIN 1011
/* Item Settings only: the header and the numbered frames and labels */
#define IDC_ITEM_HEADER 1022
#define IDC_TRIGGER_GROUP 1023
#define IDC_MAX_GROUP 1024
#define IDC_FREQUENCY_GROUP 1025
#define IDC_MAX_LABEL 1026
#define IDC_FREQUENCY_LABEL 1027

/* Advanced */
#define IDC_DEFAULT_LOCATION 1009
#define IDC_FOLLOWING_PATH 1010
#define IDC_ARCHIVE_PATH 1016

/* The system's OK and Cancel buttons (IDOK and IDCANCEL of winuser.h), for
   the portable code that does not include windows.h */
#define IDC_OK_BUTTON 1
#define IDC_CANCEL_BUTTON 2

/* Delete Versions (Cancel is IDCANCEL) */
#define IDC_DELETE_CHOSEN 1014
#define IDC_VERSION_LIST 1015

/* The More Info button of every settings page and of Archive Volume Full */
#define IDC_MORE_INFO 1019

/* Archive Volume Full */
#define IDC_VOLUME_FULL_ICON 1030
#define IDC_VOLUME_FULL_TEXT 1031

/* About: the text, shown when the About picture is missing */
#define IDC_ABOUT_TEXT 1201

/* Tab titles of the pages */
#define KW_ITEM_PAGE_TITLE "Item Settings"
#define KW_GLOBAL_PAGE_TITLE "Global Settings"
#define KW_ADVANCED_PAGE_TITLE "Advanced"

#endif
