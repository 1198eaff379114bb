// Open, Print and Open Containing Folder, and finding a moved document.
#include <cstdint>
#include <cstring>

#include "../archive/archivedirectory.h"
#include "../archive/versionname.h"
#include "../base/paths.h"
#include "../resources/kwstrings.h"
#include "itemcommandlogic.h"

namespace {
// Told by OpenContainingFolder in two cases: when a version's document folder is gone, and when
// the folder it finally worked out does not exist.
const KWMessage FOLDER_NOT_FOUND = {IDS_FOLDER_NOT_FOUND, IDS_FOLDER_NOT_FOUND_CAPTION, KW_BOX_WARNING};
}

CKWItemCommands::CKWItemCommands(CKWCatalog& catalog, CKWCommandHost& host) : catalog_(catalog), host_(host) {}

// A negative checkMode_ means that none is set, and the platform decides. Zero already counts as a
// set mode.
int CKWItemCommands::CheckMode() const { return checkMode_ >= 0 ? checkMode_ : VersionCheckModeForPlatform(); }

// A missing archive directory counts as not writable, so callers need no check of their own. With
// `withMessage` false the answer comes silently.
bool CKWItemCommands::IsArchiveWritable(bool withMessage) {
    CKWArchiveDirectory* directory = catalog_.ArchiveDirectory();
    bool writable = directory && directory->IsWritable();
    if (!writable && withMessage)
        host_.Tell({IDS_ARCHIVE_NOT_WRITABLE, IDS_ARCHIVE_NOT_WRITABLE_CAPTION, KW_BOX_WARNING});
    return writable;
}

// Starts the dialog from `path`: its folder and file name are preset, and its extension gives both
// the filter and the default extension. LocateDocument passes the path of a document that is no
// longer there.
KWFileDialog CKWItemCommands::DialogFor(bool save, int title, KWItem category, const char* path) {
    KWFileDialog dialog;
    dialog.save = save;
    dialog.title = title;
    dialog.folder = PathDirectory(path);
    dialog.fileName = PathFileName(path);
    CKWString description;
    catalog_.GetCategoryText(category, &description);
    dialog.filter = FileDialogFilter(description, PathExtension(path));
    dialog.defaultExtension = DialogDefaultExtension(PathExtension(path));
    return dialog;
}

// Gathers what the archive calls need: the parent document's record, the archive directory and the
// version's index. `found` is written only when all three are there, so it must not be read after
// false.
bool CKWItemCommands::FindStoredVersion(KWItem version, StoredVersion* found) {
    DocumentItem* record = catalog_.GetDocumentRecord(catalog_.ParentOf(version));
    CKWArchiveDirectory* directory = catalog_.ArchiveDirectory();
    int index = 0;
    // GetVersionIndex answers nonzero on failure. The index is kept in 16 bits, so 32768 is
    // refused here instead of turning negative in the cast below.
    if (!record || !directory || catalog_.GetVersionIndex(version, &index) || index > INT16_MAX) return false;
    *found = {record, directory, static_cast<int16_t>(index)};
    return true;
}

// Puts the version's file in its document's own folder and answers where it is. The proposed name
// is checked before ExtractVersion can write to it, and `path` is set only on success.
ErrCode CKWItemCommands::MakeVersionAvailable(KWItem version, int checkMode, CKWString* path) {
    StoredVersion stored;
    if (!FindStoredVersion(version, &stored)) return KW_FAILED;
    const char* archiveName = stored.record->archiveName;
    CKWString folder = PathDirectory(stored.record->path);
    CKWString proposed;
    int exists = 0;
    if (ErrCode err = stored.directory->ProposeVersionFileName(archiveName, stored.index, checkMode, folder,
                                                                &proposed, &exists))
        return err;
    // The archive may come from anyone: what it names never leaves the folder.
    if (!LiesInFolder(proposed, folder)) return KW_FAILED;
    // A file reported as existing is used as it stands; only a missing one is extracted.
    if (!exists) {
        if (ErrCode err = stored.directory->ExtractVersion(archiveName, stored.index, proposed)) return err;
    }
    *path = proposed;
    return 0;
}

// Reports in two ways: the return value says whether RunVerbCommand still has to show a message,
// and `shellResult` carries the shell's own answer. It stays 0 when the failure came before the
// shell was asked.
ErrCode CKWItemCommands::RunVerb(KWItem item, const char* verb, int32_t* shellResult) {
    *shellResult = 0;
    CKWString target;
    // An item without a record counts as RECORD_NONE and fails in the default branch.
    switch (catalog_.GetRecord(item) ? catalog_.GetRecord(item)->kind : RECORD_NONE) {
    case RECORD_CATEGORY:
        target = catalog_.GetCategoryRecord(item)->programPath;
        if (target.IsEmpty()) return KW_FAILED;
        break;
    case RECORD_DOCUMENT: {
        bool relocated = false;
        // Without a usable path the user has been told or has cancelled.
        if (LocateDocument(item, &target, &relocated)) return 0;
        break;
    }
    case RECORD_VERSION: {
        DocumentItem* document = catalog_.GetDocumentRecord(catalog_.ParentOf(item));
        if (!document) return KW_FAILED;
        // Has to come before MakeVersionAvailable, which puts the file in this very folder. The
        // answer is 0 because the user has just been told, and an error would bring up a second
        // message.
        if (!FolderExists(PathDirectory(document->path))) {
            host_.Tell({IDS_DOCUMENT_FOLDER_GONE, IDS_DOCUMENT_FOLDER_GONE_CAPTION, KW_BOX_WARNING});
            return 0;
        }
        if (ErrCode err = MakeVersionAvailable(item, CheckMode(), &target)) return err;
        break;
    }
    default:
        return KW_FAILED;
    }
    *shellResult = host_.RunShellVerb(verb, target);
    return ShellSucceeded(*shellResult) ? 0 : KW_FAILED;
}

void CKWItemCommands::RunVerbCommand(bool print) {
    KWItem item = catalog_.GetSelectedItem();
    if (!item) return;
    int32_t shellResult = 0;
    ErrCode status = RunVerb(item, print ? "print" : "open", &shellResult);
    if (status) host_.Tell(VerbFailureMessage(print, status, shellResult));
}

void CKWItemCommands::OpenSelected() { RunVerbCommand(false); }

void CKWItemCommands::PrintSelected() { RunVerbCommand(true); }

// A category leads to its program's folder and a document to its recorded folder, even if the
// document itself is missing. Anything else is handled as a version, whose file is made available
// first.
void CKWItemCommands::OpenContainingFolder() {
    KWItem item = catalog_.GetSelectedItem();
    CatalogRecord* record = catalog_.GetRecord(item);
    if (!record) return;
    CKWString folder;
    if (record->kind == RECORD_CATEGORY) {
        folder = PathDirectory(catalog_.GetCategoryRecord(item)->programPath);
    } else if (record->kind == RECORD_DOCUMENT) {
        folder = PathDirectory(catalog_.GetDocumentRecord(item)->path);
    } else {
        DocumentItem* document = catalog_.GetDocumentRecord(catalog_.ParentOf(item));
        if (!document) return;
        if (!FolderExists(PathDirectory(document->path))) {
            host_.Tell(FOLDER_NOT_FOUND);
            return;
        }
        CKWString rebuilt;
        // RunVerb passes CheckMode() here; this call uses VERSION_CHECK_NONE whatever that would
        // give. The version may be extracted just to show its folder.
        if (MakeVersionAvailable(item, VERSION_CHECK_NONE, &rebuilt)) {
            host_.Tell(OperationFailedMessage());
            return;
        }
        folder = PathDirectory(rebuilt);
    }
    // Needed for categories and documents above all, whose folders come straight from their
    // records and have not been checked yet.
    if (!FolderExists(folder)) {
        host_.Tell(FOLDER_NOT_FOUND);
        return;
    }
    if (!ShellSucceeded(host_.RunShellVerb("open", folder))) host_.Tell(OperationFailedMessage());
}

// Answers the recorded path without asking if the file is there. Otherwise the user may pick the
// moved file, and `path` is set only after Relocate has stored the new place. A refusal or
// cancelled dialog also gives KW_FAILED.
ErrCode CKWItemCommands::LocateDocument(KWItem document, CKWString* path, bool* relocated) {
    *relocated = false;
    DocumentItem* record = catalog_.GetDocumentRecord(document);
    if (!record) return KW_FAILED;
    if (OrdinaryFileExists(record->path)) {
        *path = record->path;
        return 0;
    }
    if (!host_.Confirm(IDS_LOCATE_QUESTION, IDS_LOCATE_QUESTION_CAPTION)) return KW_FAILED;
    KWFileDialog dialog = DialogFor(false, IDS_LOCATE_TITLE, catalog_.ParentOf(document), record->path);
    CKWString chosen;
    if (!host_.ChooseFile(dialog, &chosen)) return KW_FAILED;
    // The recorded path was just found missing, so choosing it again, in whatever case, finds
    // nothing.
    if (EqualNoCase(chosen, record->path)) return KW_FAILED;
    if (ErrCode err = Relocate(document, chosen)) return err;
    *path = chosen;
    *relocated = true;
    return 0;
}

ErrCode CKWItemCommands::Relocate(KWItem document, const char* newPath) {
    // The catalog file keeps no longer paths.
    if (strlen(newPath) >= KW_MAX_PATH) return ERR_FILENAME_EXCED_RANGE;
    // `document` must have a record, which LocateDocument has checked. The changes go into a copy,
    // so a failed header write leaves the catalog's record as it was.
    DocumentItem copy = *catalog_.GetDocumentRecord(document);
    CKWString text;
    catalog_.MakeDocumentRecord(catalog_.ParentOf(document), newPath, &copy, document, &text);
    // The archive's header first: should it fail, tree and archive still agree.
    if (!copy.archiveName.IsEmpty()) {
        CKWArchiveDirectory* directory = catalog_.ArchiveDirectory();
        if (!directory) return KW_FAILED;
        if (ErrCode err = directory->WriteDocumentPath(copy.archiveName, newPath)) return err;
    }
    // The record goes in before the item's text, so a failure here leaves the old text beside the
    // old path.
    if (ErrCode err = catalog_.ReplaceDocumentRecord(document, copy)) return err;
    return catalog_.SetText(document, text);
}
