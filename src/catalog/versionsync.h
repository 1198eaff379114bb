// Keeping a document's version items true to its archive. The archive is
// replaced before the catalog is saved, so a process that ends between the
// two, or a store that fails half way, leaves the catalog listing other
// versions than the archive holds; every later store would then add its item
// at the wrong index. The archive is right: the items are made again from its
// segment headers, as an import of the archive file does.
#pragma once
#include "../base/errcode.h"
#include "../base/kwstring.h"
#include "treestore.h"

class CKWCatalog;
struct SegmentHeader;

// The name a version item takes from its segment header, here and on import.
CKWString VersionItemName(const SegmentHeader& header);

// Compares the document's version items (count, names, times) with the kept
// segments of its archive and, where they differ, replaces the items by one
// per kept segment, oldest first, with `lastSaved` following the newest. A
// document without archive, or an archive that cannot be read whole, changes
// nothing and answers its platform error. `rebuilt` tells whether the items changed.
ErrCode SyncVersionsWithArchive(CKWCatalog& catalog, KWItem document, bool* rebuilt = nullptr);

// A document without archive whose archive was made all the same, by a
// process that ended before its catalog was saved: an archive under one of
// the names the naming rule gives the document, made for the document's
// path and named by no other document, becomes the document's archive with
// all its versions. `adopted` tells whether one was found.
ErrCode AdoptOrphanArchive(CKWCatalog& catalog, KWItem document, bool* adopted = nullptr);
