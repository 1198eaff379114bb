// Real archive files, stored by the archive jobs from a document written
// once per version, for the tests of the tree window and the item commands.
#pragma once
#include <string>
#include <vector>

#include "archive/archivedirectory.h"
#include "base/errcode.h"
#include "catalog/archivemaker.h"

struct StoredVersion {
    std::string content;
    FileTime lastWrite;
};

// Writes `documentPath` with each content in turn and stores it: the first by
// the create job, the others by save jobs. The archive's name, or "" when a
// job failed. The document is left with the last content.
std::string StoreVersions(const CKWArchiveDirectory& archives, const std::string& documentPath,
                          const std::vector<StoredVersion>& versions);
