/* Resource numbers shared by the resource script and the program. */
#ifndef KW_RESOURCE_H
#define KW_RESOURCE_H

#define IDS_WINDOW_TITLE 1
#define IDI_MAIN 101

#endif
