/*
 * Accepts CF_HDROP data from an OLE drag and forwards its own copy to the window as WM_DROPFILES.
 * DragEnter decides whether the data holds files and DragOver reuses that answer, while Drop asks
 * the data object afresh. The object is reference counted: Register leaves the caller one
 * reference, and Revoke gives it back.
 */
#include "droptarget.h"

#include <shellapi.h>

#include "globalblock.h"

namespace {
FORMATETC FileListFormat() {
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return format;
}
}

CKWDropTarget* CKWDropTarget::Register(HWND window) {
    CKWDropTarget* target = new CKWDropTarget(window);
    if (RegisterDragDrop(window, target) != S_OK) {
        // Gives up the constructor's reference, so a target that could not be registered is
        // deleted.
        target->Release();
        return nullptr;
    }
    return target;
}

void CKWDropTarget::Revoke(CKWDropTarget* target) {
    if (!target) return;
    // Revoking comes first, while our reference still keeps the object and its window member
    // alive.
    RevokeDragDrop(target->window);
    target->Release();
}

HRESULT CKWDropTarget::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CKWDropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references)); }

ULONG CKWDropTarget::Release() {
    // The new count is kept in a local because the member is gone after the delete.
    LONG left = InterlockedDecrement(&references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

bool CKWDropTarget::HoldsFiles(IDataObject* data) {
    FORMATETC format = FileListFormat();
    return data && data->QueryGetData(&format) == S_OK;
}

// Dropped files are tracked where they are, never moved: a copy, or a link
// where the source offers nothing else.
DWORD CKWDropTarget::EffectFor(bool files, DWORD allowed) {
    if (!files) return DROPEFFECT_NONE;
    // Offered copy and move (1 | 2), the answer is copy; offered move alone (2), it is none.
    if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
    if (allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
    return DROPEFFECT_NONE;
}

HRESULT CKWDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    // Remembered here because DragOver receives no data object.
    draggingFiles = HoldsFiles(data);
    *effect = EffectFor(draggingFiles, *effect);
    return S_OK;
}

HRESULT CKWDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = EffectFor(draggingFiles, *effect);
    return S_OK;
}

HRESULT CKWDropTarget::DragLeave() {
    draggingFiles = false;
    return S_OK;
}

HRESULT CKWDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    draggingFiles = false;
    DWORD chosen = EffectFor(HoldsFiles(data), *effect);
    *effect = DROPEFFECT_NONE;
    if (chosen == DROPEFFECT_NONE) return S_OK;
    FORMATETC format = FileListFormat();
    STGMEDIUM medium = {};
    // Failures from here on still answer S_OK, with the effect left at none to tell the source
    // that nothing was taken.
    if (data->GetData(&format, &medium) != S_OK) return S_OK;
    // A copy the window owns: the data object's own goes back to it after the drop.
    HGLOBAL files = medium.tymed == TYMED_HGLOBAL ? CopyGlobalBlock(medium.hGlobal) : nullptr;
    ReleaseStgMedium(&medium);
    // Posted: the intake may ask the user, and the dragging program waits
    // for this call to return.
    if (!files) return S_OK;
    // A successful post hands the block to the window, whose drop handler ends with DragFinish;
    // after a failed one it is still ours to free.
    if (!PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(files), 0)) {
        GlobalFree(files);
        return S_OK;
    }
    *effect = chosen;
    return S_OK;
}
