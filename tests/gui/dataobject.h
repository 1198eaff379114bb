// A data object as a dragging program offers it: one format, given out as a
// fresh copy on each request, the way OLE's own data objects do.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <cstring>

// Owns the global block and frees it in its destructor. Reference counts play no part in its
// lifetime, so the object must outlive every pointer a drop target keeps to it.
class OfferedData : public IDataObject {
public:
    // Takes `memory` (a global block) as the content of `format`.
    OfferedData(CLIPFORMAT format, HGLOBAL memory) : format_(format), memory_(memory) {}
    ~OfferedData() {
        if (memory_) GlobalFree(memory_);
    }
    OfferedData(const OfferedData&) = delete;
    OfferedData& operator=(const OfferedData&) = delete;
    int Requests() const { return requests_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Counts each request, refused ones too, before the format is checked. A match gets a new
    // movable block, so the receiver can free its copy while memory_ stays intact for the next
    // request.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* asked, STGMEDIUM* medium) override {
        ++requests_;
        if (QueryGetData(asked) != S_OK) return DV_E_FORMATETC;
        // GlobalSize may report more than was asked for at allocation, so the copy can carry extra
        // bytes after the content.
        SIZE_T size = GlobalSize(memory_);
        HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
        memcpy(GlobalLock(copy), GlobalLock(memory_), size);
        GlobalUnlock(copy);
        GlobalUnlock(memory_);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        // With no release object, ReleaseStgMedium frees the block itself: the copy belongs to the
        // caller.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* asked) override {
        // tymed is a bit mask, so a request for TYMED_HGLOBAL | TYMED_ISTREAM still matches.
        // Aspect and index are not looked at.
        return asked && asked->cfFormat == format_ && (asked->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    CLIPFORMAT format_;
    HGLOBAL memory_;
    int requests_ = 0;
};
