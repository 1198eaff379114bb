// File chores shared by the jobs: the document is only ever opened shared and
// within one step; the job's own files are opened exclusively.
#pragma once
#include <cstdint>

#include "../base/errcode.h"
#include "../base/kwstring.h"

// What a job captures of the document before it copies it: its times and
// which file, of which size and in which state, the path named then.
struct DocumentState {
    FileTime creation;
    FileTime lastWrite;
    PlatFileIdentity identity;
};
// Reads the document's state through a shared open.
ErrCode ReadDocumentState(const char* documentPath, DocumentState* state);
// A new, empty file of our own in `directory`, named from the base name of
// `nameSource` (IsJobFileName); never one that was there before.
ErrCode MakeTempFile(const char* directory, const char* nameSource, CKWString* path);
ErrCode OpenOwnFile(const char* path, int access, PlatFile* file);

// The copy of the document that a job takes, one chunk per step: the state
// captured before the first chunk and how far the copy has got.
class CKWDocumentCopy {
public:
    // The first step of the copy: the document's state captured (kept only
    // when the whole step succeeds), and a temporary file made in `directory`
    // and held open for the copy.
    // Platform errors.
    ErrCode Begin(const char* directory, const char* documentPath, CKWString* tempPath, PlatFile* tempFile);
    // Copies the next chunk of up to 32768 bytes of the document to the
    // target's position. A document that is no longer as captured afterwards
    // fails with KW_FAILED: saved meanwhile (another last-write time), or
    // replaced or rewritten with its time kept, as copies that keep times do
    // (another file, size or change time). *ended tells that the document's
    // end was found. Platform errors.
    ErrCode CopyNextChunk(const char* documentPath, PlatFile target, bool* ended);
    const FileTime& Creation() const { return captured.creation; }
    const FileTime& LastWrite() const { return captured.lastWrite; }
    // How many bytes of the document have been copied.
    uint32_t Position() const { return position; }

private:
    DocumentState captured = {};
    uint32_t position = 0;
};

ErrCode SetFileTimesByPath(const char* path, FileTime creation, FileTime lastWrite);
void CloseIfOpen(PlatFile* file);
// Deletes the file when `path` names one and clears the path once it is gone.
void DeleteIfNamed(CKWString* path);

// Called after each step's writing to a new archive: starts writing the data
// out and, once a piece of WRITEBACK_PIECE bytes has gathered since
// *flushedTo, waits for it, so the flush that puts the archive in place has
// little left and stays short whatever the archive's size.
const int64_t WRITEBACK_PIECE = 256 << 10;
ErrCode WriteBackPiece(PlatFile file, int64_t* flushedTo);

// The extension of the jobs' own files, which no other program makes.
const char* const JOB_FILE_EXTENSION = ".kwj";
// Whether a file name is one MakeTempFile gives: up to three characters, four
// hexadecimal digits, JOB_FILE_EXTENSION.
bool IsJobFileName(const char* name);
// Removes what killed jobs and writers left in the archive directory: their
// own files, and lock files beside archives. A job holds each of its files
// open from one step to the next, so a file that cannot be had exclusively is
// a running job's and stays. Only the folder's owner calls it, once, when it
// takes the folder (CKWOwnerLock). With a `prefix`, only the job files whose
// names start with it, in any folder a command of ours writes its own files
// into (kwarc export's folder).
void RemoveStaleJobFiles(const char* directory, const char* prefix = nullptr);
