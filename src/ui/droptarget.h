// The OLE side of dropping files on a window: programs that drag with OLE
// (Wine's own file browser among them) drop only on a window that registered
// a drop target. A list of files (CF_HDROP) is taken and handed to the
// window as the dropped-files message, so that both ways of dropping end in
// the window's one drop intake, with its rules, messages and results.
#pragma once
#include <windows.h>
#include <ole2.h>

class CKWDropTarget : public IDropTarget {
public:
    explicit CKWDropTarget(HWND window) : window(window) {}
    CKWDropTarget(const CKWDropTarget&) = delete;
    CKWDropTarget& operator=(const CKWDropTarget&) = delete;

    // Registers a new drop target for `window` (OLE must be initialised on
    // this thread); null when that fails, and the dropped-files message
    // remains the only way in.
    static CKWDropTarget* Register(HWND window);
    // Revokes the registration and lets go of `target`.
    static void Revoke(CKWDropTarget* target);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;

private:
    virtual ~CKWDropTarget() {}
    static bool HoldsFiles(IDataObject* data);
    static DWORD EffectFor(bool files, DWORD allowed);

    LONG references = 1;
    HWND window;
    bool draggingFiles = false;
};
