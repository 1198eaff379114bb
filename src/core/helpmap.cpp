#include "core/helpmap.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/commandtable.h"

const char HELP_FOLDER[] = "help";
const char HELP_CONTENTS_FILE[] = "index.htm";
const char HELP_NO_TOPIC_FILE[] = "notopic.htm";

namespace {
// Dialogs with field help.
enum : int32_t {
    DIALOG_GLOBAL_SETTINGS = 104,
    DIALOG_ADVANCED = 105,
    DIALOG_DELETE_VERSIONS = 111,
    DIALOG_ITEM_SETTINGS = 114,
    DIALOG_VOLUME_FULL = 127,
};

// Their controls.
enum : int32_t {
    CONTROL_OK = 1,
    CONTROL_CANCEL = 2,
    CONTROL_ON_SAVE = 1001,
    CONTROL_ON_CLOSE = 1002,
    CONTROL_MAX_VERSIONS = 1003,
    CONTROL_MAX_VERSIONS_SPIN = 1004,
    CONTROL_INTERVAL = 1005,
    CONTROL_INTERVAL_UNIT = 1006,
    CONTROL_DEFAULT_PATH = 1009,
    CONTROL_OWN_PATH = 1010,
    CONTROL_INTERVAL_SPIN = 1011,
    CONTROL_DELETE = 1014,
    CONTROL_VERSION_LIST = 1015,
    CONTROL_ARCHIVE_PATH = 1016,
    CONTROL_MORE_INFO = 1019,
    CONTROL_ITEM_HEADER = 1022,
    CONTROL_TRIGGER_GROUP = 1023,
    CONTROL_MAX_GROUP = 1024,
    CONTROL_FREQUENCY_GROUP = 1025,
    CONTROL_MAX_LABEL = 1026,
    CONTROL_FREQUENCY_LABEL = 1027,
};

const KWFieldHelp FIELD_HELP[] = {
    {DIALOG_GLOBAL_SETTINGS, CONTROL_ON_SAVE},
    {DIALOG_GLOBAL_SETTINGS, CONTROL_ON_CLOSE},
    {DIALOG_GLOBAL_SETTINGS, CONTROL_MAX_VERSIONS},
    {DIALOG_GLOBAL_SETTINGS, CONTROL_MAX_VERSIONS_SPIN},
    {DIALOG_GLOBAL_SETTINGS, CONTROL_INTERVAL},
    {DIALOG_GLOBAL_SETTINGS, CONTROL_INTERVAL_SPIN},
    {DIALOG_GLOBAL_SETTINGS, CONTROL_INTERVAL_UNIT},
    {DIALOG_GLOBAL_SETTINGS, CONTROL_MORE_INFO},

    {DIALOG_ADVANCED, CONTROL_DEFAULT_PATH},
    {DIALOG_ADVANCED, CONTROL_OWN_PATH},
    {DIALOG_ADVANCED, CONTROL_ARCHIVE_PATH},
    {DIALOG_ADVANCED, CONTROL_MORE_INFO},

    {DIALOG_DELETE_VERSIONS, CONTROL_VERSION_LIST},
    {DIALOG_DELETE_VERSIONS, CONTROL_DELETE},
    {DIALOG_DELETE_VERSIONS, CONTROL_CANCEL},

    {DIALOG_ITEM_SETTINGS, CONTROL_ITEM_HEADER},
    {DIALOG_ITEM_SETTINGS, CONTROL_TRIGGER_GROUP},
    {DIALOG_ITEM_SETTINGS, CONTROL_ON_SAVE},
    {DIALOG_ITEM_SETTINGS, CONTROL_ON_CLOSE},
    {DIALOG_ITEM_SETTINGS, CONTROL_MAX_GROUP},
    {DIALOG_ITEM_SETTINGS, CONTROL_MAX_LABEL},
    {DIALOG_ITEM_SETTINGS, CONTROL_MAX_VERSIONS},
    {DIALOG_ITEM_SETTINGS, CONTROL_MAX_VERSIONS_SPIN},
    {DIALOG_ITEM_SETTINGS, CONTROL_FREQUENCY_GROUP},
    {DIALOG_ITEM_SETTINGS, CONTROL_FREQUENCY_LABEL},
    {DIALOG_ITEM_SETTINGS, CONTROL_INTERVAL},
    {DIALOG_ITEM_SETTINGS, CONTROL_INTERVAL_SPIN},
    {DIALOG_ITEM_SETTINGS, CONTROL_INTERVAL_UNIT},
    {DIALOG_ITEM_SETTINGS, CONTROL_MORE_INFO},

    {DIALOG_VOLUME_FULL, CONTROL_OK},
    {DIALOG_VOLUME_FULL, CONTROL_MORE_INFO},
};

#define FIELD(control) (HELP_FIELD_BASE + (control))

// The More Info topics and the field help; the menu items' pop-ups come from
// the command table.
const KWHelpTopic TOPICS[] = {
    {HELP_VOLUME_FULL, "volumefull.htm", false},
    {HELP_DOCUMENT_SETTINGS, "docsettings.htm", false},
    {HELP_CATEGORY_SETTINGS, "typesettings.htm", false},
    {HELP_VERSION_SETTINGS, "versionsettings.htm", false},
    {HELP_GLOBAL_SETTINGS, "globalsettings.htm", false},
    {HELP_ADVANCED, "advanced.htm", false},

    {FIELD(CONTROL_OK), "field_ok.htm", true},
    {FIELD(CONTROL_CANCEL), "field_cancel.htm", true},
    {FIELD(CONTROL_ON_SAVE), "field_onsave.htm", true},
    {FIELD(CONTROL_ON_CLOSE), "field_onclose.htm", true},
    {FIELD(CONTROL_MAX_VERSIONS), "field_maxversions.htm", true},
    {FIELD(CONTROL_MAX_VERSIONS_SPIN), "field_maxversionsspin.htm", true},
    {FIELD(CONTROL_INTERVAL), "field_interval.htm", true},
    {FIELD(CONTROL_INTERVAL_UNIT), "field_intervalunit.htm", true},
    {FIELD(CONTROL_DEFAULT_PATH), "field_defaultpath.htm", true},
    {FIELD(CONTROL_OWN_PATH), "field_ownpath.htm", true},
    {FIELD(CONTROL_INTERVAL_SPIN), "field_intervalspin.htm", true},
    {FIELD(CONTROL_DELETE), "field_delete.htm", true},
    {FIELD(CONTROL_VERSION_LIST), "field_versionlist.htm", true},
    {FIELD(CONTROL_ARCHIVE_PATH), "field_archivepath.htm", true},
    {FIELD(CONTROL_MORE_INFO), "field_moreinfo.htm", true},
    {FIELD(CONTROL_ITEM_HEADER), "field_itemheader.htm", true},
    {FIELD(CONTROL_TRIGGER_GROUP), "field_triggergroup.htm", true},
    {FIELD(CONTROL_MAX_GROUP), "field_maxgroup.htm", true},
    {FIELD(CONTROL_FREQUENCY_GROUP), "field_frequencygroup.htm", true},
    {FIELD(CONTROL_MAX_LABEL), "field_maxlabel.htm", true},
    {FIELD(CONTROL_FREQUENCY_LABEL), "field_frequencylabel.htm", true},
};

#undef FIELD

const int32_t NO_IDENTIFIER = 65535;

std::vector<KWHelpTopic> CollectTopics() {
    std::vector<KWHelpTopic> topics(std::begin(TOPICS), std::end(TOPICS));
    size_t count = 0;
    const KWCommand* commands = CommandTable(&count);
    for (size_t i = 0; i < count; ++i) topics.push_back({MenuHelpContext(commands[i].id), commands[i].helpPage, true});
    std::sort(topics.begin(), topics.end(),
              [](const KWHelpTopic& a, const KWHelpTopic& b) { return a.context < b.context; });
    return topics;
}

// Sorted by context.
const std::vector<KWHelpTopic>& AllTopics() {
    static const std::vector<KWHelpTopic> topics = CollectTopics();
    return topics;
}
}

const KWHelpTopic* HelpTopics(size_t* count) {
    *count = AllTopics().size();
    return AllTopics().data();
}

const KWHelpTopic* FindHelpTopic(uint32_t context) {
    const KWHelpTopic* end = AllTopics().data() + AllTopics().size();
    const KWHelpTopic* at = std::lower_bound(AllTopics().data(), end, context,
        [](const KWHelpTopic& topic, uint32_t wanted) { return topic.context < wanted; });
    return at != end && at->context == context ? at : nullptr;
}

const KWFieldHelp* FieldHelpControls(size_t* count) {
    *count = std::size(FIELD_HELP);
    return FIELD_HELP;
}

uint32_t FieldHelpOf(int32_t dialogId, int32_t controlId) {
    for (const KWFieldHelp& field : FIELD_HELP)
        if (field.dialogId == dialogId && field.controlId == controlId) return FieldHelpContext(controlId);
    return 0;
}

KWHelpChoice ChooseHelp(const KWHelpRequest* request) {
    if (!request) return {HELP_SHOW_CONTENTS, 0};
    if (request->menuItem && request->controlId > 0)
        return {HELP_SHOW_POPUP, MenuHelpContext(request->controlId)};
    if ((request->controlId == -1 || request->controlId == NO_IDENTIFIER) && request->noItemHandle)
        return {HELP_SHOW_TOPIC, request->context};
    return {HELP_SHOW_CONTENTS, 0};
}

int32_t FieldHelpControl(int32_t id, int32_t nextId) {
    if (id == 0) return 0;
    if (id != NO_IDENTIFIER && id > 0) return id;
    if (nextId <= 0 || nextId == NO_IDENTIFIER) return 0;
    return nextId;
}
