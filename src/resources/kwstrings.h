/* The string table, one list for the resource script and for portable code.
   Included by C, C++ and the resource compiler. */
#ifndef KW_STRINGS_H
#define KW_STRINGS_H

#include "resource.h"

/* Each entry: X(name, number, text). A message box's caption has the name of
   its text with _CAPTION. */
#define KW_STRING_TABLE(X) \
    X(IDS_WINDOW_TITLE, 1, "Keepwrite") \
    X(IDS_HELP_BUTTON, 2, "Help") \
    X(IDS_DELETE_BUTTON, 3, "Delete") \
    X(IDS_SETTINGS_BUTTON, 4, "Settings") \
    X(IDS_INI_FILE, 5, "Keepwrt.ini") \
    X(IDS_ARCHIVE_FOLDER, 8, "Archive") \
    X(IDS_CATALOG_FILE, 9, "Keepwrt.kwl") \
    X(IDS_UNIT_MINUTES, 11, "minutes") \
    X(IDS_UNIT_HOURS, 12, "hours") \
    X(IDS_UNIT_DAYS, 13, "days") \
    X(IDS_CONFIRM_DELETE_DOCUMENT, 14, "You have chosen to delete ALL versions of\nthe selected document kept by Keepwrite.\n\nVersions will also no longer be kept by\nKeepwrite for this document in the future.\n Are you sure that you want to do this?") \
    X(IDS_CONFIRM_DELETE_DOCUMENT_CAPTION, 15, "Keepwrite - Confirm Delete") \
    X(IDS_CONFIRM_DELETE_VERSION, 16, "You have chosen to delete the selected\nversion.  This action is PERMANENT.\n\nAre you sure that you want to do this?") \
    X(IDS_CONFIRM_DELETE_VERSION_CAPTION, 17, "Keepwrite - Confirm Delete") \
    X(IDS_CONFIRM_DELETE_CATEGORY, 18, "You have chosen to delete a document\ncategory that is not completely empty\nof documents.\n\nThis will delete ALL versions of ALL documents\nin the category kept by Keepwrite.\n\nAre you sure that you want to do this?") \
    X(IDS_CONFIRM_DELETE_CATEGORY_CAPTION, 19, "Keepwrite - Confirm Delete") \
    X(IDS_NEWEST_VERSION_REFUSED, 20, "You have chosen to delete the last\nversion of a document.\n\nThis is not allowed.  (The last version\nwould just get immediately auto-saved\nagain anyway.)\n\nIf you wish, you may select and delete\nthe entire document item entry.") \
    X(IDS_NEWEST_VERSION_REFUSED_CAPTION, 21, "Keepwrite") \
    X(IDS_CONFIRM_DELETE_VERSIONS, 22, "You have chosen to delete the selected\nversions.  This action is PERMANENT.\n\nAre you sure that you want to do this?") \
    X(IDS_CONFIRM_DELETE_VERSIONS_CAPTION, 23, "Keepwrite - Confirm Delete") \
    X(IDS_LOCATE_QUESTION, 25, "The original document could not be found.\nWould you like to locate the document yourself?") \
    X(IDS_LOCATE_QUESTION_CAPTION, 26, "Keepwrite") \
    X(IDS_COPY_TO_TITLE, 27, "Copy To") \
    X(IDS_LOCATE_TITLE, 28, "Locate") \
    X(IDS_OPEN_FAILED, 29, "The item could not be opened.") \
    X(IDS_OPEN_FAILED_CAPTION, 30, "Keepwrite") \
    X(IDS_PRINT_FAILED, 31, "The item could not be printed.") \
    X(IDS_PRINT_FAILED_CAPTION, 32, "Keepwrite") \
    X(IDS_FOLDER_NOT_FOUND, 33, "The folder could not be found.") \
    X(IDS_FOLDER_NOT_FOUND_CAPTION, 34, "Keepwrite") \
    X(IDS_OPERATION_FAILED, 35, "The operation could not be completed\nbecause an error occurred.") \
    X(IDS_OPERATION_FAILED_CAPTION, 36, "Keepwrite") \
    X(IDS_HELP_FILE, 37, "Keepwrt.chm") \
    X(IDS_HELP_FAILED, 38, "Keepwrite Help could not be opened.") \
    X(IDS_HELP_FAILED_CAPTION, 39, "Keepwrite") \
    X(IDS_ARCHIVE_COPY_REFUSED, 40, "The archive file could not be copied into the archive\ndirectory because an archive file with thesame name\nalready exists in the archive directory.\n\nTry renaming the archive file you are dragging in.\n") \
    X(IDS_ARCHIVE_COPY_REFUSED_CAPTION, 41, "Keepwrite") \
    X(IDS_ARCHIVE_NOT_WRITABLE, 42, "The operation could not be completed because the\narchive directory could not be found or is not writable.") \
    X(IDS_ARCHIVE_NOT_WRITABLE_CAPTION, 43, "Keepwrite") \
    X(IDS_DOCUMENT_FOLDER_GONE, 44, "The location of the original document could not be found\nor the location is not writable.\n\nPlease use the Copy To... command to copy the version,\nand then do the operation on the copy.") \
    X(IDS_DOCUMENT_FOLDER_GONE_CAPTION, 45, "Keepwrite") \
    X(IDS_ARCHIVE_UNREADABLE, 46, "The contents of the archive location could not be read.\n(It might have been created with a different version of Keepwrite.)\n\nWould you like to change the archive location now?") \
    X(IDS_ARCHIVE_UNREADABLE_CAPTION, 47, "Keepwrite") \
    X(IDS_ARCHIVE_NOT_FOUND, 48, "The archive location could not be found or created.\n\nWould you like to change the archive location now?") \
    X(IDS_ARCHIVE_NOT_FOUND_CAPTION, 49, "Keepwrite") \
    X(IDS_INVALID_PATH, 50, "The supplied archive path is invalid.") \
    X(IDS_INVALID_PATH_CAPTION, 51, "Keepwrite") \
    X(IDS_SETTINGS_SHEET_CAPTION, 52, "Keepwrite Settings") \
    X(IDS_CONFIRM_EXIT_CAPTION, 53, "Keepwrite - Confirm Exit") \
    X(IDS_CONFIRM_EXIT, 54, "If you exit the Keepwrite application,\nany document and file changes you make\nwill not be captured in the Keepwrite database. \n\n(Hint: you may just want to minimize...)\n\nDo you want to exit anyway?") \
    X(IDS_STILL_WORKING_CAPTION, 55, "Keepwrite -Still Working!") \
    X(IDS_STILL_WORKING, 56, "Keepwrite is still working on some document changes you made.\n\nIf Keepwrite is forced to exit now,  file changes you made\nwill not be captured in the Keepwrite database. \n\nDo you want to exit/logoff Windows anyway?") \
    X(IDS_LOWER_MAXIMUM_CAPTION, 59, "Keepwrite - Confirm Delete") \
    X(IDS_LOWER_MAXIMUM, 60, "You are changing the Item Settings maximum number\n of version to %1!ld!.\n\nYour document archive currently has %2!ld! versions.\nApplying this new setting will cause the oldest %3!ld! versions to be deleted.\n\nDo you want to apply these new settings?") \
    X(IDS_NO_PRINT_ASSOCIATION, 61, "The item could not be printed.\nA file association for printing this type of document has not been established.\n\nRefer to your Windows help, \042Associating File Types With Programs\042.") \
    X(IDS_NO_OPEN_ASSOCIATION, 62, "The item could not be opened.\nA file association for opening this type of document has not been established.\n\nRefer to your Windows help, \042Associating File Types With Programs\042.") \
    X(IDS_WRITE_PROTECTED, 65, "The item could not be created or copied: The disk is write protected.\n\nRemove the write-protection or use another disk.") \
    X(IDS_WRITE_PROTECTED_CAPTION, 66, "Keepwrite") \
    X(IDS_DISK_FULL, 67, "The item could not be created or copied: The destination drive is full.") \
    X(IDS_DISK_FULL_CAPTION, 68, "Keepwrite") \
    X(IDS_DOCUMENT_HEADER, 71, "Settings for the document \042%1\042") \
    X(IDS_VERSION_HEADER, 72, "An individual revision of a document does not have its own settings. For help, click More Info.") \
    X(IDS_CATEGORY_HEADER, 73, "Default settings for new documents of type \042%1\042") \
    X(IDS_COPY_INTO_ARCHIVE, 93, "The item cannot be copied into the archive directory,\nwhere it could take the place of the versions kept there.\n\nPlease choose another folder.") \
    X(IDS_COPY_INTO_ARCHIVE_CAPTION, 94, "Keepwrite") \
    X(IDS_ARCHIVE_DAMAGED, 95, "The archive file could not be imported because it is damaged.\n\nNothing was added to Keepwrite, and the file was left as it is.") \
    X(IDS_ARCHIVE_DAMAGED_CAPTION, 96, "Keepwrite") \
    X(IDS_ARCHIVE_IN_USE, 74, "The archive location\n%1\nis in use by %2.\n\nOnly one program at a time can keep versions in an archive location.\nWould you like to change the archive location now?") \
    X(IDS_ARCHIVE_IN_USE_CAPTION, 75, "Keepwrite") \
    X(IDS_ARCHIVE_IN_USE_REFUSAL, 76, "The archive folder is in use by %1; nothing was changed.") \
    X(IDS_OWNER_PROGRAM, 77, "a Keepwrite program") \
    X(IDS_OWNER_KWARC, 78, "kwarc") \
    X(IDS_OWNER_OTHER, 79, "another program")

/* A command's status text is the string of the command's own number.
   Each entry: X(command, text). */
#define KW_COMMAND_STRING_TABLE(X) \
    X(CMD_PAGE_SETUP, "Changes the page layout for Print Window") \
    X(CMD_PRINT_WINDOW, "Prints the Keepwrite window") \
    X(CMD_EXIT, "Closes the window and quits Keepwrite") \
    X(CMD_SETTINGS, "Changes preference settings for an item or the entire application") \
    X(CMD_HELP_TOPICS, "Lists Help topics") \
    X(CMD_DELETE, "Deletes the selected item from Keepwrite") \
    X(CMD_ABOUT, "Displays program information, version number, and copyright") \
    X(CMD_OPEN_FOLDER, "Opens the folder containing the selected item") \
    X(CMD_DELETE_VERSIONS, "Allows you to choose one or more versions of the selected item to delete") \
    X(CMD_COPY_TO, "Copies the selected item to a location you specify") \
    X(CMD_OPEN, "Opens the selected item") \
    X(CMD_PRINT, "Prints the selected item") \
    X(CMD_REFRESH, "Updates the stop-sign tracking status of all items")

#ifndef RC_INVOKED
/* Turns one table entry into one enumerator and drops its text, so X(IDS_UNIT_MINUTES, 11,
   "minutes") becomes IDS_UNIT_MINUTES = 11 with a comma. The comma after the last entry is allowed
   in a C or C++ enumerator list. The resource compiler defines RC_INVOKED and does not understand
   enum, so it must not reach these lines. The macro is undefined right after its use, because it
   serves this one expansion only. */
#define KW_STRING_NAME(name, number, text) name = number,
/* The numbers are written out in the table, so the order of its entries has no effect: 93 to 96
   stand before 74 to 79. Gaps such as 6, 7 and 10 do no harm. Two names with the same number would
   still compile here, since enumerators may share a value, so a new entry needs a number that no
   other entry has. A caption's number does not follow from its text's number: IDS_OPEN_FAILED is
   29 with its caption at 30, but IDS_CONFIRM_EXIT is 54 with its caption at 53. Command strings
   are not part of this enum; their numbers are the CMD_ macros, from 40002 up. */
enum KWStringId { KW_STRING_TABLE(KW_STRING_NAME) };
#undef KW_STRING_NAME
#endif

/* The Archive Volume Full dialog's text (IDD_VOLUME_FULL), also printed by kwarc. */
#define KW_VOLUME_FULL_TITLE "Keepwrite Archive Volume Full"
/* Has no string number, so it cannot be looked up like the table's entries; it is a plain literal
   that the preprocessor puts wherever the macro stands, in a resource script as well as in C or
   C++. The %1 marks where the disk's name goes and is not a printf conversion, so the text must
   not be used as a printf format: the insert has to be replaced first. The two line breaks
   separate the statement of the problem from the pointer to More Info, and both paragraphs belong
   to the one string. */
#define KW_VOLUME_FULL_TEXT "Keepwrite cannot finish saving because the disk %1 is full. Keepwrite cannot save new revisions of ANY file until you make more disk space available.\n\nTo learn why this is happening and how to make more space available, click More Info."

#endif
