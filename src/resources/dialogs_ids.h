/* Numbers of the settings pages, the Delete Versions dialog and their
   controls, shared by dialogs.rc and the dialog code. */
#ifndef KW_DIALOGS_IDS_H
#define KW_DIALOGS_IDS_H

/* Templates */
#define DLG_GLOBAL_SETTINGS 104
#define DLG_ADVANCED 105
#define DLG_DELETE_VERSIONS 111
#define DLG_ITEM_SETTINGS 114

/* Shared settings controls (Global Settings and Item Settings) */
#define IDC_TRIGGER_SAVED 1001
#define IDC_TRIGGER_CLOSED 1002
#define IDC_MAX_VERSIONS 1003
#define IDC_MAX_VERSIONS_SPIN 1004
#define IDC_INTERVAL 1005
#define IDC_INTERVAL_UNIT 1006
#define IDC_INTERVAL_SPIN 1011
#define IDC_PAGE_MORE_INFO 1019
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

/* Delete Versions (Cancel is IDCANCEL, 2) */
#define IDC_DELETE_CHOSEN 1014
#define IDC_VERSION_LIST 1015

/* Tab titles of the pages */
#define KW_ITEM_PAGE_TITLE "Item Settings"
#define KW_GLOBAL_PAGE_TITLE "Global Settings"
#define KW_ADVANCED_PAGE_TITLE "Advanced"

#endif
