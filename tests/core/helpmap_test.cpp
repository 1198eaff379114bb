/*
 * Ties together the help topics in the code, the numbers of commands and dialog controls, and the
 * help project's source pages. The helpers read those sources from disk and pull out project
 * sections and local links; the tests compare them with the tables in both directions, so a page
 * or number added on one side alone fails. The last two tests need no pages: they check how a help
 * request becomes the contents, a popup or a topic, and which control a right click explains.
 */
#include "core/helpmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/commandtable.h"
#include "core/helptext.h"
#include "resources/dialogs_ids.h"
#include "resources/resource.h"

namespace {
std::string HelpSource(const std::string& name) { return std::string(KW_HELP_SOURCE_DIR) + "/" + name; }

bool ReadSource(const std::string& name, std::string* text) {
    // Binary mode keeps the bytes as they are on disk, so the plain-text check sees the real
    // content. The price is that line ends may still carry a '\r'.
    std::ifstream in(HelpSource(name), std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

std::string Source(const std::string& name) {
    std::string text;
    // A missing source is reported here but does not stop the test; the caller goes on with an
    // empty text.
    EXPECT_TRUE(ReadSource(name, &text)) << name;
    return text;
}

std::vector<KWHelpTopic> Topics() {
    size_t count = 0;
    const KWHelpTopic* topics = HelpTopics(&count);
    return std::vector<KWHelpTopic>(topics, topics + count);
}

// The lines of section `name` of the help project, without blank lines.
std::vector<std::string> ProjectSection(const std::string& name) {
    std::istringstream in(Source("Keepwrt.hhp"));
    std::vector<std::string> lines;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Any line that begins with '[' closes the section being read and opens the wanted one if
        // the name matches. The heading itself is not returned.
        if (!line.empty() && line[0] == '[') { inside = line == "[" + name + "]"; continue; }
        if (inside && !line.empty()) lines.push_back(line);
    }
    return lines;
}

// Every page a page, the contents file or the project points at.
std::set<std::string> LocalLinks(const std::string& text) {
    std::set<std::string> links;
    // The quoted value must be a bare file name from start to end. A link with a folder, an anchor
    // or a web address does not match and is left out.
    std::regex link(R"re((?:href|value)="([A-Za-z0-9_]+\.(?:htm|css))")re", std::regex::icase);
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) links.insert((*it)[1]);
    return links;
}

// Gathers the contents page, the page for a missing topic, the file of each topic and whatever the
// contents page links to. Links on the other pages are not followed here.
std::set<std::string> Pages() {
    std::set<std::string> pages = {HELP_CONTENTS_FILE, HELP_NO_TOPIC_FILE};
    for (const KWHelpTopic& topic : Topics()) pages.insert(topic.file);
    for (const std::string& link : LocalLinks(Source(HELP_CONTENTS_FILE))) pages.insert(link);
    return pages;
}
}

TEST(HelpMap, ContextsAreUniqueAndInOrderSoLookupFindsEach) {
    std::vector<KWHelpTopic> topics = Topics();
    ASSERT_FALSE(topics.empty());
    // The order is strict, so no two topics share a context.
    for (size_t i = 1; i < topics.size(); ++i) EXPECT_LT(topics[i - 1].context, topics[i].context) << i;
    for (const KWHelpTopic& topic : topics) {
        ASSERT_NE(nullptr, FindHelpTopic(topic.context)) << topic.context;
        EXPECT_STREQ(topic.file, FindHelpTopic(topic.context)->file);
    }
    EXPECT_EQ(nullptr, FindHelpTopic(0));
    EXPECT_EQ(nullptr, FindHelpTopic(HELP_ADVANCED + 1));
    // Not every control with a number has help: the icon in the volume dialog has no topic.
    EXPECT_EQ(nullptr, FindHelpTopic(FieldHelpContext(IDC_VOLUME_FULL_ICON)));
}

TEST(HelpMap, EveryMoreInfoMenuItemAndDialogControlHasATopic) {
    // The contexts behind More Info open as full topics, whereas those of menu items and dialog
    // controls, checked below, are popups.
    for (uint32_t context : {HELP_VOLUME_FULL, HELP_DOCUMENT_SETTINGS, HELP_CATEGORY_SETTINGS,
                             HELP_VERSION_SETTINGS, HELP_GLOBAL_SETTINGS, HELP_ADVANCED}) {
        const KWHelpTopic* topic = FindHelpTopic(context);
        ASSERT_NE(nullptr, topic) << context;
        EXPECT_FALSE(topic->popup) << context;
    }
    size_t count = 0;
    const KWCommand* commands = CommandTable(&count);
    EXPECT_EQ(13u, count);
    for (size_t i = 0; i < count; ++i) {
        const KWHelpTopic* topic = FindHelpTopic(MenuHelpContext(commands[i].id));
        ASSERT_NE(nullptr, topic) << commands[i].id;
        EXPECT_TRUE(topic->popup) << commands[i].id;
        EXPECT_STREQ(commands[i].helpPage, topic->file) << commands[i].id;
    }
    const KWFieldHelp* fields = FieldHelpControls(&count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t context = FieldHelpOf(fields[i].dialogId, fields[i].controlId);
        EXPECT_EQ(FieldHelpContext(fields[i].controlId), context);
        const KWHelpTopic* topic = FindHelpTopic(context);
        ASSERT_NE(nullptr, topic) << fields[i].dialogId << "/" << fields[i].controlId;
        EXPECT_TRUE(topic->popup);
    }
}

// The numbers are written out because the help project carries the same ones in its MAP section; a
// changed identifier would break the link between the two.
TEST(HelpMap, ContextNumbersOfMenuItemsAndControls) {
    EXPECT_EQ(105541u, MenuHelpContext(CMD_EXIT));
    EXPECT_EQ(328683u, FieldHelpOf(IDD_GLOBAL_SETTINGS, IDC_MAX_VERSIONS));
    EXPECT_EQ(328706u, FieldHelpOf(IDD_ITEM_SETTINGS, IDC_MAX_LABEL));
    // The answer depends on the dialog as well as the control: the same label has a number in the
    // item settings. 0 means no help.
    EXPECT_EQ(0u, FieldHelpOf(IDD_GLOBAL_SETTINGS, IDC_MAX_LABEL));  // the label is unnumbered there
    EXPECT_EQ(327682u, FieldHelpOf(IDD_DELETE_VERSIONS, IDC_CANCEL_BUTTON));
    EXPECT_EQ(328699u, FieldHelpOf(IDD_VOLUME_FULL, IDC_MORE_INFO));
    EXPECT_EQ(0u, FieldHelpOf(IDD_ABOUT, IDC_OK_BUTTON));
}

TEST(HelpMap, EveryPageExistsIsPlainTextAndSaysSomething) {
    for (const std::string& page : Pages()) {
        std::string html;
        ASSERT_TRUE(ReadSource(page, &html)) << page << " is missing";
        // Allows printable ASCII and line ends. A tab or an accented letter fails.
        for (unsigned char c : html) ASSERT_TRUE(c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7F)) << page;
        EXPECT_GT(HelpPopupText(html.data(), html.size()).Length(), 10u) << page;
        for (const std::string& link : LocalLinks(html)) {
            std::string target;
            EXPECT_TRUE(ReadSource(link, &target)) << page << " links to missing " << link;
        }
    }
}

TEST(HelpMap, ProjectCompilesEveryPageAndNumbersEveryTopic) {
    // Checks both ways: a page the code or the contents page uses must be listed, and a listed
    // file must exist.
    std::vector<std::string> files = ProjectSection("FILES");
    std::set<std::string> listed(files.begin(), files.end());
    for (const std::string& page : Pages()) EXPECT_TRUE(listed.count(page)) << page << " is not in the help file";
    for (const std::string& file : files) {
        std::string text;
        EXPECT_TRUE(ReadSource(file, &text)) << file;
    }

    // The project numbers a topic in two steps: ALIAS ties a name to a page and MAP ties the same
    // name to a number. Joined by name, they should give menu_exit.htm for 105541, the context of
    // CMD_EXIT.
    std::map<std::string, std::string> aliases;
    for (const std::string& line : ProjectSection("ALIAS")) {
        size_t eq = line.find('=');
        ASSERT_NE(std::string::npos, eq) << line;
        aliases[line.substr(0, eq)] = line.substr(eq + 1);
    }
    std::map<uint32_t, std::string> numbered;
    std::regex define(R"(#define\s+(\w+)\s+(\d+))");
    for (const std::string& line : ProjectSection("MAP")) {
        std::smatch m;
        // The whole line has to match, so anything after the number fails the test.
        ASSERT_TRUE(std::regex_match(line, m, define)) << line;
        // Must come before the lookup below, which would otherwise add an empty page for an
        // unknown name.
        ASSERT_TRUE(aliases.count(m[1])) << line;
        numbered[static_cast<uint32_t>(std::stoul(m[2]))] = aliases[m[1]];
    }
    std::vector<KWHelpTopic> topics = Topics();
    // Together with the loop below this shows that the project has no number the code lacks. It
    // has to come first, because numbered[...] adds an entry for a missing context and would
    // change the size.
    EXPECT_EQ(topics.size(), numbered.size());
    for (const KWHelpTopic& topic : topics) EXPECT_EQ(topic.file, numbered[topic.context]) << topic.context;

    std::set<std::string> contents = LocalLinks(Source("Keepwrt.hhc"));
    EXPECT_TRUE(contents.count(HELP_CONTENTS_FILE));
    // Popups need no entry in the contents, while a full topic must be reachable from there.
    for (const KWHelpTopic& topic : topics)
        if (!topic.popup) {
            EXPECT_TRUE(contents.count(topic.file)) << topic.file << " is not in the contents";
        }
    for (const std::string& page : contents) EXPECT_TRUE(listed.count(page)) << page;
}

// A menu item is explained by its own number in a popup. More Info reaches its topic when the
// control has no identifier, given as -1 or HELP_NO_IDENTIFIER, and noItemHandle is set; a real
// control such as IDC_TREE leads to the contents even though a context is given.
TEST(HelpMap, RequestsChooseContentsPopupOrTopic) {
    struct Case {
        const char* what;
        bool present, menuItem;
        int32_t controlId;
        bool noItemHandle;
        uint32_t context;
        KWHelpAction action;
        uint32_t chosen;
    } cases[] = {
        {"no request", false, false, 0, false, 0, HELP_SHOW_CONTENTS, 0},
        {"F1 on Exit in the File menu", true, true, CMD_EXIT, false, 0, HELP_SHOW_POPUP, 105541},
        {"menu item without identifier", true, true, 0, false, 0, HELP_SHOW_CONTENTS, 0},
        {"More Info of a document", true, false, -1, true, HELP_DOCUMENT_SETTINGS, HELP_SHOW_TOPIC,
         HELP_DOCUMENT_SETTINGS},
        {"More Info, 16-bit identifier", true, false, HELP_NO_IDENTIFIER, true, HELP_GLOBAL_SETTINGS,
         HELP_SHOW_TOPIC, HELP_GLOBAL_SETTINGS},
        {"unnumbered window with a handle", true, false, -1, false, HELP_DOCUMENT_SETTINGS, HELP_SHOW_CONTENTS, 0},
        {"a control of the main window", true, false, IDC_TREE, true, HELP_ADVANCED, HELP_SHOW_CONTENTS, 0},
    };
    for (const Case& c : cases) {
        KWHelpRequest request = {c.menuItem, c.controlId, c.noItemHandle, c.context};
        KWHelpChoice choice = ChooseHelp(c.present ? &request : nullptr);
        EXPECT_EQ(c.action, choice.action) << c.what;
        // The contents need no context, so the number is compared for popups and topics alone.
        if (c.action != HELP_SHOW_CONTENTS) {
            EXPECT_EQ(c.chosen, choice.context) << c.what;
        }
    }
}

// A control with a number explains itself, whatever follows it. One without, marked -1 or
// HELP_NO_IDENTIFIER, hands over to the next control. 0 does not count as unnumbered: it gives 0
// even before IDC_MAX_VERSIONS, and so does a label whose next control has no usable number.
TEST(HelpMap, RightClickOnALabelExplainsTheControlAfterIt) {
    const int32_t none = HELP_NO_IDENTIFIER;
    struct Case { int32_t id, nextId, chosen; } cases[] = {
        {IDC_MAX_VERSIONS, IDC_MAX_VERSIONS_SPIN, IDC_MAX_VERSIONS}, {none, IDC_MAX_VERSIONS, IDC_MAX_VERSIONS},
        {-1, IDC_MAX_VERSIONS, IDC_MAX_VERSIONS}, {0, IDC_MAX_VERSIONS, 0},
        {none, 0, 0}, {none, none, 0}, {none, -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.chosen, FieldHelpControl(c.id, c.nextId)) << c.id << "," << c.nextId;
}
