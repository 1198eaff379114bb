/* The string table, one list for the resource script and for portable code.
   Each entry: X(number, text). Included by C, C++ and the resource compiler. */
#ifndef KW_STRINGS_H
#define KW_STRINGS_H

#define KW_STRING_TABLE(X) \
    X(1, "Keepwrite") \
    X(2, "Help") \
    X(3, "Delete") \
    X(4, "Settings") \
    X(5, "Keepwrt.ini") \
    X(8, "Archive") \
    X(9, "Keepwrt.kwl") \
    X(11, "minutes") \
    X(12, "hours") \
    X(13, "days") \
    X(14, "You have chosen to delete ALL versions of\nthe selected document kept by Keepwrite.\n\nVersions will also no longer be kept by\nKeepwrite for this document in the future.\n Are you sure that you want to do this?") \
    X(15, "Keepwrite - Confirm Delete") \
    X(16, "You have chosen to delete the selected\nversion.  This action is PERMANENT.\n\nAre you sure that you want to do this?") \
    X(17, "Keepwrite - Confirm Delete") \
    X(18, "You have chosen to delete a document\ncategory that is not completely empty\nof documents.\n\nThis will delete ALL versions of ALL documents\nin the category kept by Keepwrite.\n\nAre you sure that you want to do this?") \
    X(19, "Keepwrite - Confirm Delete") \
    X(20, "You have chosen to delete the last\nversion of a document.\n\nThis is not allowed.  (The last version\nwould just get immediately auto-saved\nagain anyway.)\n\nIf you wish, you may select and delete\nthe entire document item entry.") \
    X(21, "Keepwrite") \
    X(22, "You have chosen to delete the selected\nversions.  This action is PERMANENT.\n\nAre you sure that you want to do this?") \
    X(23, "Keepwrite - Confirm Delete") \
    X(25, "The original document could not be found.\nWould you like to locate the document yourself?") \
    X(26, "Keepwrite") \
    X(27, "Copy To") \
    X(28, "Locate") \
    X(29, "The item could not be opened.") \
    X(30, "Keepwrite") \
    X(31, "The item could not be printed.") \
    X(32, "Keepwrite") \
    X(33, "The folder could not be found.") \
    X(34, "Keepwrite") \
    X(35, "The operation could not be completed\nbecause an error occurred.") \
    X(36, "Keepwrite") \
    X(37, "Keepwrt.chm") \
    X(38, "Keepwrite Help could not be opened.") \
    X(39, "Keepwrite") \
    X(40, "The archive file could not be copied into the archive\ndirectory because an archive file with thesame name\nalready exists in the archive directory.\n\nTry renaming the archive file you are dragging in.\n") \
    X(41, "Keepwrite") \
    X(42, "The operation could not be completed because the\narchive directory could not be found or is not writable.") \
    X(43, "Keepwrite") \
    X(44, "The location of the original document could not be found\nor the location is not writable.\n\nPlease use the Copy To... command to copy the version,\nand then do the operation on the copy.") \
    X(45, "Keepwrite") \
    X(46, "The contents of the archive location could not be read.\n(It might have been created with a different version of Keepwrite.)\n\nWould you like to change the archive location now?") \
    X(47, "Keepwrite") \
    X(48, "The archive location could not be found or created.\n\nWould you like to change the archive location now?") \
    X(49, "Keepwrite") \
    X(50, "The supplied archive path is invalid.") \
    X(51, "Keepwrite") \
    X(52, "Keepwrite Settings") \
    X(53, "Keepwrite - Confirm Exit") \
    X(54, "If you exit the Keepwrite application,\nany document and file changes you make\nwill not be captured in the Keepwrite database. \n\n(Hint: you may just want to minimize...)\n\nDo you want to exit anyway?") \
    X(55, "Keepwrite -Still Working!") \
    X(56, "Keepwrite is still working on some document changes you made.\n\nIf Keepwrite is forced to exit now,  file changes you made\nwill not be captured in the Keepwrite database. \n\nDo you want to exit/logoff Windows anyway?") \
    X(59, "Keepwrite - Confirm Delete") \
    X(60, "You are changing the Item Settings maximum number\n of version to %1!ld!.\n\nYour document archive currently has %2!ld! versions.\nApplying this new setting will cause the oldest %3!ld! versions to be deleted.\n\nDo you want to apply these new settings?") \
    X(61, "The item could not be printed.\nA file association for printing this type of document has not been established.\n\nRefer to your Windows help, \042Associating File Types With Programs\042.") \
    X(62, "The item could not be opened.\nA file association for opening this type of document has not been established.\n\nRefer to your Windows help, \042Associating File Types With Programs\042.") \
    X(65, "The item could not be created or copied: The disk is write protected.\n\nRemove the write-protection or use another disk.") \
    X(66, "Keepwrite") \
    X(67, "The item could not be created or copied: The destination drive is full.") \
    X(68, "Keepwrite") \
    X(71, "Settings for the document \042%1\042") \
    X(72, "An individual revision of a document does not have its own settings. For help, click More Info.") \
    X(73, "Default settings for new documents of type \042%1\042") \
    X(93, "The item cannot be copied into the archive directory,\nwhere it could take the place of the versions kept there.\n\nPlease choose another folder.") \
    X(94, "Keepwrite") \
    X(74, "The archive location\n%1\nis in use by %2.\n\nOnly one program at a time can keep versions in an archive location.\nWould you like to change the archive location now?") \
    X(75, "Keepwrite") \
    X(76, "The archive folder is in use by %1; nothing was changed.") \
    X(77, "a Keepwrite program") \
    X(78, "kwarc") \
    X(79, "another program") \
    X(40002, "Changes the page layout for Print Window") \
    X(40004, "Prints the Keepwrite window") \
    X(40005, "Closes the window and quits Keepwrite") \
    X(40012, "Changes preference settings for an item or the entire application") \
    X(40013, "Lists Help topics") \
    X(40014, "Deletes the selected item from Keepwrite") \
    X(40015, "Displays program information, version number, and copyright") \
    X(40017, "Opens the folder containing the selected item") \
    X(40021, "Allows you to choose one or more versions of the selected item to delete") \
    X(40022, "Copies the selected item to a location you specify") \
    X(40023, "Opens the selected item") \
    X(40024, "Prints the selected item") \
    X(40025, "Updates the stop-sign tracking status of all items")

/* The Archive Volume Full dialog's text (dialog 127), also printed by kwarc. */
#define KW_VOLUME_FULL_TITLE "Keepwrite Archive Volume Full"
#define KW_VOLUME_FULL_TEXT "Keepwrite cannot finish saving because the disk %1 is full. Keepwrite cannot save new revisions of ANY file until you make more disk space available.\n\nTo learn why this is happening and how to make more space available, click More Info."

#endif
