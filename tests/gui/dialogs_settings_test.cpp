// The settings sheet's pages, driven through their controls with real messages.
#include "archive/archivefile.h"
#include "base/strings.h"
#include "core/helpmap.h"
#include "dialogsfixture.h"
#include "resources/dialogs_ids.h"
#include "resources/kwstrings.h"
#include "resources/resource.h"

TEST_F(DialogsTest, GlobalSettingsShowTheDefaultsAndStoreClampedValues) {
    // Rules takes maximum, trigger, days, hours, minutes, while Fields prints the trigger first:
    // Rules(40, 1, 3, 0, 0) reads "1 40 3d 0h 0m". The page has room for one unit, so of 2 hours
    // and 30 minutes it shows the 2 hours.
    catalog.SetDefaultSettings(Rules(50, 0, 0, 2, 30));
    std::vector<std::string> titles;
    std::string shownMax, shownInterval, shownUnit, afterArrows;
    std::vector<std::string> units;
    // This first step only reads, so the values it collects are those the sheet opened with. The
    // edits wait for the step after the picture.
    script.OnWindow(kSheet, [&](HWND sheet) {
        for (int i = 0; i < PageCount(sheet); ++i) titles.push_back(PageTitle(sheet, i));
        HWND page = CurrentPage(sheet);
        for (int i = 0; i < 3; ++i) {
            char unit[32] = {};
            SendDlgItemMessageA(page, IDC_INTERVAL_UNIT, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                reinterpret_cast<LPARAM>(unit));
            units.push_back(unit);
        }
        shownMax = ControlText(page, IDC_MAX_VERSIONS);
        shownInterval = ControlText(page, IDC_INTERVAL);
        shownUnit = ControlText(page, IDC_INTERVAL_UNIT);
    });
    script.Shot(kSheet, "global_settings").OnWindow(kSheet, [&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        // The arrow keys step through the up-down control, which stops at 999.
        SetDlgItemTextA(page, IDC_MAX_VERSIONS, "998");
        // The first press takes 998 to 999 and the second must leave it there, so a wrap or an
        // overshoot would show in afterArrows.
        for (int i = 0; i < 2; ++i) SendDlgItemMessageA(page, IDC_MAX_VERSIONS, WM_KEYDOWN, VK_UP, 0);
        afterArrows = ControlText(page, IDC_MAX_VERSIONS);
        ClickButton(page, IDC_TRIGGER_CLOSED);
        // Above the limit for an interval, which is 1000 and not the 999 of the maximum: 1500
        // minutes are stored as 1000.
        SetDlgItemTextA(page, IDC_INTERVAL, "1500");
        // A start index of -1 makes the search cover the whole list from its top.
        SendDlgItemMessageA(page, IDC_INTERVAL_UNIT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>("minutes"));
        PostClick(sheet, IDOK);
    });
    EXPECT_TRUE(RunSheet(KW_NO_ITEM));
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ((std::vector<std::string>{"Global Settings", "Advanced"}), titles);
    EXPECT_EQ("50", shownMax);
    EXPECT_EQ("2", shownInterval);
    EXPECT_EQ("hours", shownUnit);
    EXPECT_EQ((std::vector<std::string>{"minutes", "hours", "days"}), units);
    EXPECT_EQ("999", afterArrows);
    // The closed trigger gives the leading 1. The interval is stored in the chosen unit alone, so
    // the 2 hours and 30 minutes from before are gone and 1000 minutes are not turned into hours
    // or days.
    EXPECT_EQ("1 999 0d 0h 1000m", Fields(catalog.DefaultSettings()));
    EXPECT_TRUE(catalog.IsChanged());
}

TEST_F(DialogsTest, CancelChangesNothing) {
    catalog.SetDefaultSettings(Rules(50));
    script.OnWindow(kSheet, [&](HWND sheet) {
        SetDlgItemTextA(CurrentPage(sheet), IDC_MAX_VERSIONS, "3");
        PostClick(sheet, IDCANCEL);
    });
    // RunSheet answers false for a cancelled sheet. The typed 3 goes with the window, and the
    // catalog is not even marked as changed.
    EXPECT_FALSE(RunSheet(KW_NO_ITEM));
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ("0 50 0d 0h 0m", Fields(catalog.DefaultSettings()));
    EXPECT_FALSE(catalog.IsChanged());
}

TEST_F(DialogsTest, UnusableEntriesKeepTheirFields) {
    // All three stored parts differ from zero, so a field that was overwritten by an unusable
    // entry would show in the final comparison.
    catalog.SetDefaultSettings(Rules(40, 1, 3, 0, 0));
    script.OnWindow(kSheet, [&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        SetDlgItemTextA(page, IDC_MAX_VERSIONS, "");
        SetDlgItemTextA(page, IDC_INTERVAL, "");
        PostClick(sheet, IDOK);
    });
    EXPECT_TRUE(RunSheet(KW_NO_ITEM));
    EXPECT_EQ("", script.Failure());
    // OK still closes the sheet with success, without a message: the maximum stays 40 and the
    // interval stays at 3 days.
    EXPECT_EQ("1 40 3d 0h 0m", Fields(catalog.DefaultSettings()));
}

// ---- Item Settings ---------------------------------------------------------

TEST_F(DialogsTest, CategorySettingsAreTheDefaultsForNewDocumentsOfItsType) {
    // The document exists before its category is changed, which lets the test show that the new
    // settings do not reach back to it.
    KWItem document = Document("Report.doc", 2, Rules(50));
    KWItem category = catalog.ParentOf(document);
    char typeText[100] = {};
    catalog.GetText(category, typeText, sizeof typeText);
    std::vector<std::string> titles;
    std::string header;
    script.OnWindow(kSheet, [&](HWND sheet) {
        for (int i = 0; i < PageCount(sheet); ++i) titles.push_back(PageTitle(sheet, i));
        HWND page = CurrentPage(sheet);
        header = ControlText(page, IDC_ITEM_HEADER);
    });
    script.Shot(kSheet, "item_settings_category").OnWindow(kSheet, [&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        // Zero is a usable number, but the two edits treat it differently: the maximum is raised
        // to 1, the smallest that is stored here, while the interval stays 0.
        SetDlgItemTextA(page, IDC_MAX_VERSIONS, "0");
        SetDlgItemTextA(page, IDC_INTERVAL, "0");
        SendDlgItemMessageA(page, IDC_INTERVAL_UNIT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>("hours"));
        PostClick(sheet, IDOK);
    });
    EXPECT_TRUE(RunSheet(category));
    EXPECT_EQ("", script.Failure());
    // An item puts its own page in front of the two others. That is why CurrentPage, with no page
    // selected first, is the item's page in these tests.
    EXPECT_EQ((std::vector<std::string>{"Item Settings", "Global Settings", "Advanced"}), titles);
    EXPECT_EQ(Formatted(IDS_CATEGORY_HEADER, {TextInsert(typeText)}), header);
    // Only the category's record takes the new values; the document beneath it keeps its maximum
    // of 50.
    EXPECT_EQ("0 1 0d 0h 0m", Fields(catalog.GetCategoryRecord(category)->settings));
    EXPECT_EQ("0 50 0d 0h 0m", Fields(catalog.GetDocumentRecord(document)->settings));
    EXPECT_TRUE(catalog.IsChanged());
}

TEST_F(DialogsTest, DocumentSettingsGoIntoTheRecordAndTheArchiveHeader) {
    // One day and five hours together cannot be shown in a single unit, so the page has to choose
    // between them.
    KWItem document = Document("Report.doc", 3, Rules(50, 0, 1, 5, 0));
    std::string header, shownInterval, shownUnit;
    script.OnWindow(kSheet, [&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        header = ControlText(page, IDC_ITEM_HEADER);
        shownInterval = ControlText(page, IDC_INTERVAL);
        shownUnit = ControlText(page, IDC_INTERVAL_UNIT);
    });
    script.Shot(kSheet, "item_settings_document").OnWindow(kSheet, [&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        ClickButton(page, IDC_TRIGGER_CLOSED);
        // Cut to 999 on applying. The document has only three versions, so this maximum removes
        // none and no question is asked.
        SetDlgItemTextA(page, IDC_MAX_VERSIONS, "5000");
        PostClick(sheet, IDOK);
    });
    EXPECT_TRUE(RunSheet(document));
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ(Formatted(IDS_DOCUMENT_HEADER, {TextInsert("Report.doc")}), header);
    // Days win over hours, and applying leaves one unit.
    EXPECT_EQ("1", shownInterval);
    EXPECT_EQ("days", shownUnit);
    // The 5 hours are dropped although nobody touched the interval, because the page writes back
    // the one unit it shows.
    EXPECT_EQ("1 999 1d 0h 0m", Fields(catalog.GetDocumentRecord(document)->settings));
    // The same settings are kept in the catalog record and in the archive's header, and applying
    // must write both.
    EXPECT_EQ("1 999 1d 0h 0m", Fields(HeaderRules(document)));
    EXPECT_EQ(3, catalog.CountVersions(document));
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_TRUE(catalog.IsChanged());
}

TEST_F(DialogsTest, DocumentSettingsTheArchiveRefusesChangeNothingAndTheFailureShown) {
    KWItem document = Document("Report.doc", 3, Rules(50));
    script
        .OnWindow(kSheet, [&](HWND sheet) {
            ClickButton(CurrentPage(sheet), IDC_TRIGGER_CLOSED);
            PostClick(sheet, IDOK);
        })
        .ShotBox(kKeepwrite, "item_settings_failed")
        .AnswerBox(kKeepwrite, IDOK);
    // Recorded after the document is made and before the sheet runs, so the checks at the end
    // compare the archive's bytes and the change flag with the state the sheet found.
    const std::string before = ReadWholeFile(ArchiveOf(document));
    const bool changedBefore = catalog.IsChanged();
    bool closed = false;
    {
        // Another writer holds the archive while the page applies.
        CKWArchiveLock held;
        // The failure under test depends on this lock, so the test stops here if it cannot be
        // taken. The enclosing block releases it before the archive is read again.
        ASSERT_EQ(0, held.Take(ArchiveOf(document).c_str()));
        closed = RunSheet(document);
    }
    // The failure does not hold the sheet open: once the message is answered, the sheet closes and
    // RunSheet answers true although nothing was stored.
    EXPECT_TRUE(closed);
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ((std::vector<std::string>{std::string(kKeepwrite) + "|" + KWLoadString(IDS_OPERATION_FAILED)}),
              script.boxes);
    // Neither the catalog nor the archive: the two never disagree.
    EXPECT_EQ("0 50 0d 0h 0m", Fields(catalog.GetDocumentRecord(document)->settings));
    EXPECT_TRUE(SameBytes(before, ReadWholeFile(ArchiveOf(document))));
    EXPECT_EQ(changedBefore, catalog.IsChanged());
}

TEST_F(DialogsTest, LoweringTheMaximumAsksAndPrunesTheOldestOnYes) {
    KWItem document = Document("Report.doc", 10, Rules(50));
    // The fourth of ten versions is the oldest one to survive a maximum of 7, since 10 - 7 = 3
    // have to go.
    KWItem fourth = catalog.NextVersion(catalog.NextVersion(catalog.NextVersion(catalog.FirstVersion(document))));
    script
        .OnWindow(kSheet, [&](HWND sheet) {
            SetDlgItemTextA(CurrentPage(sheet), IDC_MAX_VERSIONS, "7");
            PostClick(sheet, IDOK);
        })
        .AnswerBox(kConfirmDelete, IDYES);
    EXPECT_TRUE(RunSheet(document));
    EXPECT_EQ("", script.Failure());
    ASSERT_EQ(1u, script.boxes.size());
    // The question names the new maximum 7, the present count 10 and the 3 versions that would be
    // deleted, in that order.
    EXPECT_EQ(std::string(kConfirmDelete) + "|" +
                  Formatted(IDS_LOWER_MAXIMUM, {NumberInsert(7), NumberInsert(10), NumberInsert(3)}),
              script.boxes[0]);
    EXPECT_EQ(7, catalog.CountVersions(document));
    // The fourth version is now the first, which shows that the oldest were pruned and not just
    // any three.
    EXPECT_EQ(fourth, catalog.FirstVersion(document));
    // Pruned versions leave the catalog, but their segments stay in the archive marked as deleted.
    EXPECT_EQ(3, DeletedSegments(document));
    EXPECT_EQ(7, catalog.GetDocumentRecord(document)->settings.maxVersions);
    // The lower maximum must reach the archive's header as well as the record, or the two would
    // disagree about how many versions to keep.
    EXPECT_EQ(7, HeaderRules(document).maxVersions);
}

TEST_F(DialogsTest, NoToTheLowerMaximumKeepsTheSheetOpenAndChangesNothing) {
    KWItem document = Document("Report.doc", 10, Rules(50));
    std::string maxAfterNo, globalAfterNo;
    bool stillOpen = false;
    script
        .OnWindow(kSheet, [&](HWND sheet) {
            SetDlgItemTextA(CurrentPage(sheet), IDC_MAX_VERSIONS, "7");
            PostClick(sheet, IDOK);
        })
        .AnswerBox(kConfirmDelete, IDNO)
        .OnWindow(kSheet, [&](HWND sheet) {
            // Getting here at all needs a sheet that stayed open after No, and the step must then
            // close it to end the modal run.
            stillOpen = true;
            // The typed 7 is gone by now: after No the edit shows the stored 50 again.
            maxAfterNo = ControlText(CurrentPage(sheet), IDC_MAX_VERSIONS);
            PostClick(sheet, IDCANCEL);
        });
    catalog.SetDefaultSettings(Rules(50));
    EXPECT_FALSE(RunSheet(document));
    EXPECT_EQ("", script.Failure());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ("50", maxAfterNo);
    EXPECT_EQ(10, catalog.CountVersions(document));
    EXPECT_EQ(0, DeletedSegments(document));
    EXPECT_EQ(50, catalog.GetDocumentRecord(document)->settings.maxVersions);
    EXPECT_EQ(50, HeaderRules(document).maxVersions);
    // No also stops the other pages from leaving a mark, as the whole catalog must still count as
    // unchanged.
    EXPECT_FALSE(catalog.IsChanged());
}

TEST_F(DialogsTest, AVersionHasNoSettingsOfItsOwn) {
    KWItem document = Document("Report.doc", 2, Rules(50));
    KWItem version = catalog.FirstVersion(document);
    // Every control here has to be disabled for a version, captions and up-down controls included.
    // The More Info button is checked apart because it must stay usable.
    const int disabled[] = {IDC_TRIGGER_GROUP, IDC_MAX_GROUP,       IDC_FREQUENCY_GROUP, IDC_MAX_LABEL,
                            IDC_FREQUENCY_LABEL, IDC_TRIGGER_SAVED, IDC_TRIGGER_CLOSED, IDC_MAX_VERSIONS,
                            IDC_MAX_VERSIONS_SPIN, IDC_INTERVAL, IDC_INTERVAL_SPIN, IDC_INTERVAL_UNIT};
    std::string header;
    // Collects the controls that are enabled against expectation, so a failing test can print
    // their numbers.
    std::vector<int> enabled;
    bool moreInfoEnabled = false;
    script.OnWindow(kSheet, [&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        header = ControlText(page, IDC_ITEM_HEADER);
        for (int id : disabled)
            if (IsWindowEnabled(GetDlgItem(page, id))) enabled.push_back(id);
        moreInfoEnabled = IsWindowEnabled(GetDlgItem(page, IDC_MORE_INFO)) != FALSE;
    });
    script.Shot(kSheet, "item_settings_version").OnWindow(kSheet, [&](HWND sheet) { PostClick(sheet, IDOK); });
    // OK on a page with nothing to set is still a success, and it must write nothing into the
    // document the version belongs to.
    EXPECT_TRUE(RunSheet(version));
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ(KWLoadString(IDS_VERSION_HEADER), header);
    EXPECT_TRUE(enabled.empty());
    EXPECT_TRUE(moreInfoEnabled);
    EXPECT_EQ("0 50 0d 0h 0m", Fields(catalog.GetDocumentRecord(document)->settings));
    EXPECT_EQ(2, catalog.CountVersions(document));
}

TEST_F(DialogsTest, MoreInfoAndFieldHelpReachTheHelpSide) {
    KWItem document = Document("Report.doc", 2, Rules(50));
    KWItem version = catalog.FirstVersion(document);
    script.OnWindow(kSheet, [&](HWND sheet) {
        // A version's sheet has three pages. Each gets its own click, so the topics arrive in page
        // order: version, global, advanced.
        for (int i = 0; i < 3; ++i) {
            SelectPage(sheet, i);
            // Sent to the page as the notification a real click causes, so the topic is recorded
            // before the loop moves on to the next page.
            SendMessageA(CurrentPage(sheet), WM_COMMAND, MAKEWPARAM(IDC_MORE_INFO, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(CurrentPage(sheet), IDC_MORE_INFO)));
        }
        SelectPage(sheet, 0);
        HWND page = CurrentPage(sheet);
        HWND edit = GetDlgItem(page, IDC_MAX_VERSIONS);
        HELPINFO request = {sizeof request, HELPINFO_WINDOW, IDC_MORE_INFO,
                            GetDlgItem(page, IDC_MORE_INFO), 0, {0, 0}};
        // Pages answer WM_HELP by themselves, so it is sent to the page and not to the sheet. It
        // names the button, the only entry expected in help.fields.
        SendMessageA(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&request));
        // A right click on a disabled control still asks for its help.
        SendMessageA(page, WM_SETCURSOR, reinterpret_cast<WPARAM>(edit), MAKELPARAM(HTCLIENT, WM_RBUTTONUP));
    });
    // Help for the right click need not have arrived when the step before ends, so the sheet is
    // cancelled only once contextControls has an entry. Closing it sooner could lose the request.
    script.Step("the routed right click", [&] { return !help.contextControls.empty(); },
                [&] { PostClick(FindThreadDialog(kSheet), IDCANCEL); });
    RunSheet(version);
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ((std::vector<DWORD>{HELP_VERSION_SETTINGS, HELP_GLOBAL_SETTINGS, HELP_ADVANCED}), help.topics);
    EXPECT_EQ((std::vector<int>{IDC_MORE_INFO}), help.fields);
    EXPECT_EQ((std::vector<int>{IDC_MAX_VERSIONS}), help.contextControls);
    EXPECT_EQ(1, help.lastPoint.x);
    EXPECT_EQ(1, help.lastPoint.y);
}

// ---- Advanced --------------------------------------------------------------

TEST_F(DialogsTest, WithoutACatalogOnlyAdvancedIsShown) {
    std::vector<std::string> titles;
    script.OnWindow(kSheet, [&](HWND sheet) {
        for (int i = 0; i < PageCount(sheet); ++i) titles.push_back(PageTitle(sheet, i));
        PostClick(sheet, IDOK);
    });
    // The second argument withholds the catalog. Both settings pages need one, so Advanced is left
    // as the only page and OK still succeeds.
    EXPECT_TRUE(RunSheet(KW_NO_ITEM, false));
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ((std::vector<std::string>{"Advanced"}), titles);
    // Any path while no catalog is loaded: the default location is asked for again.
    EXPECT_EQ((std::vector<std::string>{""}), owner.requests);
}

TEST_F(DialogsTest, AnInvalidPathKeepsThePageAndAValidOneIsCreatedAndRequested) {
    // The parent folder does not exist either, so this path could be made only by creating two
    // levels. It must be refused, and the last check makes sure the parent was not created on the
    // way.
    std::string missingParent = dir / "no such folder\\Archive";
    std::string fresh = dir / "New Archive";
    bool editWasEnabled = true, editEnabledAfterChoice = false;
    HWND focusAfterChoice = nullptr, edit = nullptr;
    script
        .OnWindow(kSheet, [&](HWND sheet) {
            // With no item the sheet has two pages, and Advanced is the second, at index 1.
            SelectPage(sheet, 1);
            HWND page = CurrentPage(sheet);
            edit = GetDlgItem(page, IDC_ARCHIVE_PATH);
            editWasEnabled = IsWindowEnabled(edit) != FALSE;
            // Choosing this button must enable the edit and move the focus into it, so the state
            // is taken once before the click and again after it.
            ClickButton(page, IDC_FOLLOWING_PATH);
            editEnabledAfterChoice = IsWindowEnabled(edit) != FALSE;
            focusAfterChoice = GetFocus();
            SetWindowTextA(edit, missingParent.c_str());
        })
        .Shot(kSheet, "advanced")
        .OnWindow(kSheet, [&](HWND sheet) { PostClick(sheet, IDOK); })
        .AnswerBox(kKeepwrite, IDOK)
        .OnWindow(kSheet, [&](HWND sheet) {
            // Refused as well, for having no root. CurrentPage still finds the path edit here,
            // which shows that the first refusal left the sheet on the same page.
            SetWindowTextA(GetDlgItem(CurrentPage(sheet), IDC_ARCHIVE_PATH), "relative\\Archive");
            PostClick(sheet, IDOK);
        })
        .AnswerBox(kKeepwrite, IDOK)
        .OnWindow(kSheet, [&](HWND sheet) {
            // Only the last folder is missing this time, and its parent is the test's own folder,
            // so OK accepts the path and creates it.
            SetWindowTextA(GetDlgItem(CurrentPage(sheet), IDC_ARCHIVE_PATH), fresh.c_str());
            PostClick(sheet, IDOK);
        });
    EXPECT_TRUE(RunSheet(KW_NO_ITEM));
    EXPECT_EQ("", script.Failure());
    EXPECT_FALSE(editWasEnabled);
    EXPECT_TRUE(editEnabledAfterChoice);
    EXPECT_EQ(edit, focusAfterChoice);
    const std::string invalid = std::string(kKeepwrite) + "|" + KWLoadString(IDS_INVALID_PATH);
    // One message for each refused path, with the same text both times.
    EXPECT_EQ((std::vector<std::string>{invalid, invalid}), script.boxes);
    // Refused paths never get as far as the owner; the accepted one is requested once.
    EXPECT_EQ((std::vector<std::string>{fresh}), owner.requests);
    uint32_t attributes = 0;
    EXPECT_EQ(0, PlatGetAttributes(fresh.c_str(), &attributes));
    EXPECT_TRUE(attributes & PLAT_ATTR_DIRECTORY);
    EXPECT_NE(0, PlatGetAttributes((dir / "no such folder").c_str(), &attributes));
}

TEST_F(DialogsTest, TheChosenLocationIsRequestedOnApply) {
    struct Case {
        const char* configured;
        // The button to click, or 0 to leave the choice as the sheet opened with it.
        int choice;
        const char* typed;  // none: leave the edit as it is
        std::vector<std::string> requests;
        bool editEnabledAtStart;
    };
    const std::string own = dir / "Own Archive";
    // Made beforehand, so that the configured path names an existing folder when the sheet applies
    // it.
    PlatCreateDirectory(own.c_str());
    // A configured path opens with its edit enabled, and pressing OK without changing anything
    // requests that same path again.
    const Case cases[] = {
        {"", IDC_DEFAULT_LOCATION, nullptr, {""}, false},
        {own.c_str(), 0, nullptr, {own}, true},
        {own.c_str(), IDC_DEFAULT_LOCATION, nullptr, {""}, true},
        {"", IDC_FOLLOWING_PATH, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + " choice " + std::to_string(c.choice));
        // A script for each case, and an owner whose requests are cleared, keep the steps and
        // requests of one case out of the next.
        ModalScript run;
        owner.configured = c.configured;
        owner.requests.clear();
        std::string shownPath;
        bool editEnabled = false;
        run.OnWindow(kSheet, [&](HWND sheet) {
            SelectPage(sheet, 1);
            HWND page = CurrentPage(sheet);
            // Read before any click, so these two values describe how the sheet opened and not
            // what the case did to it.
            shownPath = ControlText(page, IDC_ARCHIVE_PATH);
            editEnabled = IsWindowEnabled(GetDlgItem(page, IDC_ARCHIVE_PATH)) != FALSE;
            if (c.choice) ClickButton(page, c.choice);
            if (c.typed) SetDlgItemTextA(page, IDC_ARCHIVE_PATH, c.typed);
            PostClick(sheet, IDOK);
        });
        run.Start();
        // Called directly and not through RunSheet, because the script started for this case is
        // the local one.
        RunSettingsSheet(GetModuleHandleA(nullptr), nullptr, &catalog, KW_NO_ITEM, &owner, &help);
        EXPECT_EQ("", run.Failure());
        EXPECT_EQ(c.configured, shownPath);
        EXPECT_EQ(c.editEnabledAtStart, editEnabled);
        EXPECT_EQ(c.requests, owner.requests);
    }
}

