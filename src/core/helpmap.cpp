/*
 * Joins three sources of help into one list of topics ordered by context number, and decides what
 * a help request leads to. The More Info and field topics stand in a table here, while the menu
 * topics are made from the command table on first use. A right click goes through FieldHelpControl
 * to find the control, then FieldHelpOf to get its context, and FindHelpTopic turns a context into
 * a page. Field contexts, menu contexts and More Info numbers must not overlap, since the search
 * goes by context alone.
 */
#include "core/helpmap.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/commandtable.h"
#include "resources/dialogs_ids.h"
#include "resources/resource.h"

const char HELP_FOLDER[] = "help";
const char HELP_CONTENTS_FILE[] = "index.htm";
const char HELP_NO_TOPIC_FILE[] = "notopic.htm";

namespace {
// The dialogs' controls that have field help.
const KWFieldHelp FIELD_HELP[] = {
    {IDD_GLOBAL_SETTINGS, IDC_TRIGGER_SAVED},
    {IDD_GLOBAL_SETTINGS, IDC_TRIGGER_CLOSED},
    {IDD_GLOBAL_SETTINGS, IDC_MAX_VERSIONS},
    {IDD_GLOBAL_SETTINGS, IDC_MAX_VERSIONS_SPIN},
    {IDD_GLOBAL_SETTINGS, IDC_INTERVAL},
    {IDD_GLOBAL_SETTINGS, IDC_INTERVAL_SPIN},
    {IDD_GLOBAL_SETTINGS, IDC_INTERVAL_UNIT},
    {IDD_GLOBAL_SETTINGS, IDC_MORE_INFO},

    {IDD_ADVANCED, IDC_DEFAULT_LOCATION},
    {IDD_ADVANCED, IDC_FOLLOWING_PATH},
    {IDD_ADVANCED, IDC_ARCHIVE_PATH},
    {IDD_ADVANCED, IDC_MORE_INFO},

    {IDD_DELETE_VERSIONS, IDC_VERSION_LIST},
    {IDD_DELETE_VERSIONS, IDC_DELETE_CHOSEN},
    {IDD_DELETE_VERSIONS, IDC_CANCEL_BUTTON},

    {IDD_ITEM_SETTINGS, IDC_ITEM_HEADER},
    {IDD_ITEM_SETTINGS, IDC_TRIGGER_GROUP},
    {IDD_ITEM_SETTINGS, IDC_TRIGGER_SAVED},
    {IDD_ITEM_SETTINGS, IDC_TRIGGER_CLOSED},
    {IDD_ITEM_SETTINGS, IDC_MAX_GROUP},
    {IDD_ITEM_SETTINGS, IDC_MAX_LABEL},
    {IDD_ITEM_SETTINGS, IDC_MAX_VERSIONS},
    {IDD_ITEM_SETTINGS, IDC_MAX_VERSIONS_SPIN},
    {IDD_ITEM_SETTINGS, IDC_FREQUENCY_GROUP},
    {IDD_ITEM_SETTINGS, IDC_FREQUENCY_LABEL},
    {IDD_ITEM_SETTINGS, IDC_INTERVAL},
    {IDD_ITEM_SETTINGS, IDC_INTERVAL_SPIN},
    {IDD_ITEM_SETTINGS, IDC_INTERVAL_UNIT},
    {IDD_ITEM_SETTINGS, IDC_MORE_INFO},

    {IDD_VOLUME_FULL, IDC_OK_BUTTON},
    {IDD_VOLUME_FULL, IDC_MORE_INFO},
};

// The same sum as FieldHelpContext, usable in the table below: a control numbered 100 gets
// 0x50064.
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

    {FIELD(IDC_OK_BUTTON), "field_ok.htm", true},
    {FIELD(IDC_CANCEL_BUTTON), "field_cancel.htm", true},
    {FIELD(IDC_TRIGGER_SAVED), "field_onsave.htm", true},
    {FIELD(IDC_TRIGGER_CLOSED), "field_onclose.htm", true},
    {FIELD(IDC_MAX_VERSIONS), "field_maxversions.htm", true},
    {FIELD(IDC_MAX_VERSIONS_SPIN), "field_maxversionsspin.htm", true},
    {FIELD(IDC_INTERVAL), "field_interval.htm", true},
    {FIELD(IDC_INTERVAL_UNIT), "field_intervalunit.htm", true},
    {FIELD(IDC_DEFAULT_LOCATION), "field_defaultpath.htm", true},
    {FIELD(IDC_FOLLOWING_PATH), "field_ownpath.htm", true},
    {FIELD(IDC_INTERVAL_SPIN), "field_intervalspin.htm", true},
    {FIELD(IDC_DELETE_CHOSEN), "field_delete.htm", true},
    {FIELD(IDC_VERSION_LIST), "field_versionlist.htm", true},
    {FIELD(IDC_ARCHIVE_PATH), "field_archivepath.htm", true},
    {FIELD(IDC_MORE_INFO), "field_moreinfo.htm", true},
    {FIELD(IDC_ITEM_HEADER), "field_itemheader.htm", true},
    {FIELD(IDC_TRIGGER_GROUP), "field_triggergroup.htm", true},
    {FIELD(IDC_MAX_GROUP), "field_maxgroup.htm", true},
    {FIELD(IDC_FREQUENCY_GROUP), "field_frequencygroup.htm", true},
    {FIELD(IDC_MAX_LABEL), "field_maxlabel.htm", true},
    {FIELD(IDC_FREQUENCY_LABEL), "field_frequencylabel.htm", true},
};

#undef FIELD

std::vector<KWHelpTopic> CollectTopics() {
    std::vector<KWHelpTopic> topics(std::begin(TOPICS), std::end(TOPICS));
    size_t count = 0;
    const KWCommand* commands = CommandTable(&count);
    // A new command row gets its pop-up topic here without a change to TOPICS, and the page name
    // is shared with that row, not copied.
    for (size_t i = 0; i < count; ++i) topics.push_back({MenuHelpContext(commands[i].id), commands[i].helpPage, true});
    // FindHelpTopic searches by halving and depends on this order. The menu topics were added last
    // although their base, 0x10000, is below that of the fields, 0x50000.
    std::sort(topics.begin(), topics.end(),
              [](const KWHelpTopic& a, const KWHelpTopic& b) { return a.context < b.context; });
    return topics;
}

// Sorted by context.
const std::vector<KWHelpTopic>& AllTopics() {
    // Built once, on the first call, and never changed afterwards, so the pointers that HelpTopics
    // and FindHelpTopic hand out stay valid while the program runs.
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
    // Without the equality test, a context that has no topic would answer the next higher one.
    return at != end && at->context == context ? at : nullptr;
}

const KWFieldHelp* FieldHelpControls(size_t* count) {
    *count = std::size(FIELD_HELP);
    return FIELD_HELP;
}

uint32_t FieldHelpOf(int32_t dialogId, int32_t controlId) {
    // The dialog only decides whether the control has help; the context comes from the control
    // alone. IDC_MORE_INFO is listed for four dialogs and leads to the same page in each. A new
    // control needs a row in FIELD_HELP and a topic in TOPICS.
    for (const KWFieldHelp& field : FIELD_HELP)
        if (field.dialogId == dialogId && field.controlId == controlId) return FieldHelpContext(controlId);
    return 0;
}

KWHelpChoice ChooseHelp(const KWHelpRequest* request) {
    if (!request) return {HELP_SHOW_CONTENTS, 0};
    // Command 5 asks for the pop-up 0x10005. A menu item with an identifier of 0 or less falls
    // through to the tests below.
    if (request->menuItem && request->controlId > 0)
        return {HELP_SHOW_POPUP, MenuHelpContext(request->controlId)};
    // Both spellings of -1 count, but only together with the missing item handle: an ordinary
    // window without a number gets the contents.
    if ((request->controlId == HELP_UNNUMBERED || request->controlId == HELP_NO_IDENTIFIER) && request->noItemHandle)
        return {HELP_SHOW_TOPIC, request->context};
    return {HELP_SHOW_CONTENTS, 0};
}

int32_t FieldHelpControl(int32_t id, int32_t nextId) {
    // An identifier of 0 ends the search here, even when the next window has a usable one.
    if (id == 0) return 0;
    // 65535 is greater than 0, so it must be excluded by name or it would pass as a real control.
    // With id 65535 and nextId 1005 the answer is 1005; with id 1004 it is 1004.
    if (id != HELP_NO_IDENTIFIER && id > 0) return id;
    if (nextId <= 0 || nextId == HELP_NO_IDENTIFIER) return 0;
    return nextId;
}
