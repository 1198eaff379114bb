// Files dropped on the catalog tree window.
#include "treeview.h"

#include "base/paths.h"
#include "resources/kwstrings.h"

namespace {
const KWMessage ARCHIVE_NOT_WRITABLE = {IDS_ARCHIVE_NOT_WRITABLE, IDS_ARCHIVE_NOT_WRITABLE_CAPTION, KW_BOX_WARNING};
const KWMessage ARCHIVE_COPY_REFUSED = {IDS_ARCHIVE_COPY_REFUSED, IDS_ARCHIVE_COPY_REFUSED_CAPTION, KW_BOX_WARNING};
const KWMessage ARCHIVE_DAMAGED = {IDS_ARCHIVE_DAMAGED, IDS_ARCHIVE_DAMAGED_CAPTION, KW_BOX_WARNING};
// The file index that asks DragQueryFile for the number of files.
const UINT DROP_FILE_COUNT = 0xFFFFFFFF;
}

void CKWTreeView::OnDropFiles(HDROP drop) {
    if (!commands.IsArchiveWritable(false)) {
        SetForegroundWindow(GetAncestor(hwnd, GA_ROOT));
        host.Tell(ARCHIVE_NOT_WRITABLE);
    } else {
        UINT count = DragQueryFileA(drop, DROP_FILE_COUNT, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // A longer name would come back cut off and could name another file.
            if (DragQueryFileA(drop, i, nullptr, 0) >= KW_MAX_PATH) continue;
            char name[KW_MAX_PATH] = {};
            if (!DragQueryFileA(drop, i, name, sizeof name)) continue;
            KWItem item = KW_NO_ITEM;
            bool copyRefused = false;
            ErrCode result = catalog.AddDroppedFile(name, &item, &copyRefused);
            if (copyRefused) host.Tell(ARCHIVE_COPY_REFUSED);
            else if (result == ERR_ARCHIVE_DAMAGED) host.Tell(ARCHIVE_DAMAGED);
            // The new document is shown at once.
            if (result == 0 && catalog.GetDocumentRecord(item)) store.Expand(catalog.ParentOf(item));
        }
    }
    DragFinish(drop);
}
