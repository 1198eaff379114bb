/*
 * Builds the catalog and archives that the dialog tests work on, and runs the modal dialogs under
 * the fixture's script. The constructor joins the catalog to an archive folder on disk; Document
 * then writes a file, makes its archive and imports it, giving the item a test passes to RunSheet
 * or RunDeleteVersions. Script steps must be added before either call, since both start the script
 * and return only when the dialog has closed. Afterwards HeaderRules and DeletedSegments read the
 * result from the archive, not from the catalog's tree.
 */
#include "dialogsfixture.h"

#include "base/paths.h"
#include "base/strings.h"
#include "catalog/archivemaker.h"

const char kSheet[] = "Keepwrite Settings";
const char kConfirmDelete[] = "Keepwrite - Confirm Delete";
const char kKeepwrite[] = "Keepwrite";
const char kDeleteVersions[] = "Delete Versions";

namespace {
// The made versions' times: a minute apart from a day in January 2024.
const FileTime kFirstVersionTime = 133500000000000000ULL;
// The tree's own icons, placed after the fixed ones.
const int32_t kVersionIcon = 4;
const int32_t kWarningIcon = 5;
}

ItemSettings Rules(int16_t maximum, uint8_t trigger, int16_t days, int16_t hours, int16_t minutes) {
    ItemSettings s = {};
    s.saveTrigger = trigger;
    s.maxVersions = maximum;
    s.intervalDays = days;
    s.intervalHours = hours;
    s.intervalMinutes = minutes;
    return s;
}

// The trigger comes first here though Rules takes the maximum first: Rules(5, 1, 0, 2, 30) gives
// "1 5 0d 2h 30m".
std::string Fields(const ItemSettings& s) {
    return std::to_string(s.saveTrigger) + " " + std::to_string(s.maxVersions) + " " +
           std::to_string(s.intervalDays) + "d " + std::to_string(s.intervalHours) + "h " +
           std::to_string(s.intervalMinutes) + "m";
}

std::string Formatted(int id, std::initializer_list<KWInsert> inserts) {
    return FormatInserts(KWLoadString(id), inserts.begin(), inserts.size()).Get();
}

// The catalog keeps to parts that the header declares before it, so they are constructed earlier
// and destroyed later than the catalog.
DialogsTest::DialogsTest() : catalog(&tree, &icons, &types) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    archiveFolder = dir / "Archive";
    PlatCreateDirectory(archiveFolder.c_str());
    directory.SetPath(archiveFolder.c_str());
    catalog.SetArchiveDirectory(&directory);
    catalog.SetStateIcons(kVersionIcon, kWarningIcon);
    catalog.SetLoaded(true);
}

DialogsTest::~DialogsTest() {
    // Emptied here, while the tree, the icons and the directory are still alive.
    catalog.RemoveAllItems();
}

KWItem DialogsTest::Document(const std::string& name, int count, const ItemSettings& rules) {
    std::string path = dir / name;
    WriteWholeFile(path, "content of " + name);
    std::vector<MadeVersion> versions;
    // Times rise with the index: with a count of 3 the last version is two minutes after the
    // first.
    for (int i = 0; i < count; ++i)
        versions.push_back(MadeVersion{name, kFirstVersionTime + static_cast<FileTime>(i) * FILE_TIME_MINUTE, false});
    // Named from the document's base name, so documents within one test need differing base names.
    std::string archive = archiveFolder + "\\" + PathBaseName(name.c_str()).Get() + ".kwd";
    MakeArchive(archive, path, rules, versions);
    KWItem item = KW_NO_ITEM;
    // A failed import is reported but does not end the test.
    EXPECT_EQ(0, catalog.ImportArchiveFile(archive.c_str(), &item));
    // Cleared so that a change seen later comes from what the test did, not from this import.
    catalog.SetChanged(false);
    return item;
}

std::string DialogsTest::ArchiveOf(KWItem document) {
    return archiveFolder + "\\" + catalog.GetDocumentRecord(document)->archiveName.Get();
}

ItemSettings DialogsTest::HeaderRules(KWItem document) {
    ItemSettings s = {};
    EXPECT_EQ(0, directory.ReadSettings(catalog.GetDocumentRecord(document)->archiveName, &s));
    return s;
}

int DialogsTest::DeletedSegments(KWItem document) {
    int deleted = 0;
    // Tests the one bit, so other flags on a segment do not matter.
    for (uint32_t flags : SegmentFlags(ArchiveOf(document)))
        if (flags & SEGMENT_DELETED) ++deleted;
    return deleted;
}

KWItem DialogsTest::NewestVersion(KWItem document) {
    KWItem newest = catalog.FirstVersion(document);
    while (KWItem next = catalog.NextVersion(newest)) newest = next;
    return newest;
}

bool DialogsTest::RunSheet(KWItem selected, bool withCatalog) {
    // Started first because the next call blocks in its modal loop, where the script's timer does
    // its work.
    script.Start();
    return RunSettingsSheet(GetModuleHandleA(nullptr), nullptr, withCatalog ? &catalog : nullptr, selected, &owner,
                            &help);
}

INT_PTR DialogsTest::RunDeleteVersions(KWItem selected) {
    script.Start();
    return RunDeleteVersionsDialog(GetModuleHandleA(nullptr), nullptr, catalog, selected, &help);
}
