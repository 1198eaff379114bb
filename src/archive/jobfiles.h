// File chores shared by the jobs: the document is only ever opened shared and
// within one step; the job's own files are opened exclusively.
#pragma once
#include <cstdint>

#include "../base/errcode.h"
#include "../base/kwstring.h"

// The document's creation and last-write times, read through a shared open.
ErrCode ReadDocumentTimes(const char* documentPath, FileTime* creation, FileTime* lastWrite);
// Copies the next chunk of up to 32768 bytes of the document from *position to
// the target's position. A last-write time other than `lastWrite` afterwards
// (the document was saved meanwhile) fails with -1. *ended tells that the
// document's end was found. Platform errors.
ErrCode CopyDocumentChunk(const char* documentPath, uint32_t* position, FileTime lastWrite, PlatFile target,
                          bool* ended);
// A new, empty, unique file in `directory`, named from the base name of `nameSource`.
ErrCode MakeTempFile(const char* directory, const char* nameSource, CKWString* path);
ErrCode OpenOwnFile(const char* path, int access, PlatFile* file);
ErrCode SetFileTimesByPath(const char* path, FileTime creation, FileTime lastWrite);
void CloseIfOpen(PlatFile* file);
// Deletes the file when `path` names one and clears the path once it is gone.
void DeleteIfNamed(CKWString* path);
