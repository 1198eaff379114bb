// Help context numbers, the topic file of each, the field help of every
// dialog control, and the rules that turn a help request into what the
// viewer shows. Portable: the Win32 help service asks these.
#pragma once
#include <cstddef>
#include <cstdint>

// Context numbers of the menu items and of the dialog controls.
const uint32_t HELP_MENU_BASE = 0x10000;
const uint32_t HELP_FIELD_BASE = 0x50000;

// The topics that the More Info buttons open.
enum : uint32_t {
    HELP_VOLUME_FULL = 1,
    HELP_DOCUMENT_SETTINGS = 2,
    HELP_CATEGORY_SETTINGS = 3,
    HELP_VERSION_SETTINGS = 4,
    HELP_GLOBAL_SETTINGS = 5,
    HELP_ADVANCED = 6,
};

// The folder beside the program that holds the plain HTML pages, its
// contents page, and the page shown for a context that has no topic.
extern const char HELP_FOLDER[];
extern const char HELP_CONTENTS_FILE[];
extern const char HELP_NO_TOPIC_FILE[];

inline uint32_t MenuHelpContext(int32_t command) { return static_cast<uint32_t>(command) + HELP_MENU_BASE; }
inline uint32_t FieldHelpContext(int32_t controlId) { return static_cast<uint32_t>(controlId) + HELP_FIELD_BASE; }

struct KWHelpTopic {
    uint32_t context;
    const char* file;   // a page of the help folder, and of the compiled help file
    bool popup;         // shown in a pop-up rather than in the viewer's window
};

// Every topic, in context order: the More Info topics, the menu items of the
// command table and the dialog controls.
const KWHelpTopic* HelpTopics(size_t* count);
// The topic of `context`, or null when there is none.
const KWHelpTopic* FindHelpTopic(uint32_t context);

// A dialog control that has field help.
struct KWFieldHelp {
    int32_t dialogId;
    int32_t controlId;
};
const KWFieldHelp* FieldHelpControls(size_t* count);
// The field help context of a control of a dialog; 0 when the control has none.
uint32_t FieldHelpOf(int32_t dialogId, int32_t controlId);

// What a help request asks the viewer for.
enum KWHelpAction { HELP_SHOW_CONTENTS, HELP_SHOW_POPUP, HELP_SHOW_TOPIC };

struct KWHelpRequest {
    bool menuItem;         // a menu item is highlighted (else a window)
    int32_t controlId;     // command or control identifier
    bool noItemHandle;     // the item handle is -1: a request the program built itself
    uint32_t context;
};

struct KWHelpChoice {
    KWHelpAction action;
    uint32_t context;      // for a pop-up or a topic
};

// The identifier of a window without a number, and the same -1 as a 16-bit
// field holds it.
const int32_t HELP_UNNUMBERED = -1;
const int32_t HELP_NO_IDENTIFIER = 65535;

// The contents without a request; the pop-up of a menu item; the topic of a
// request built for a More Info button; the contents for anything else.
KWHelpChoice ChooseHelp(const KWHelpRequest* request);

// The control whose field help a right click asks for: `id` itself, or for a
// label without identifier (HELP_NO_IDENTIFIER or negative) the next window's `nextId`.
// 0 when there is none.
int32_t FieldHelpControl(int32_t id, int32_t nextId);
