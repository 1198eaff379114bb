// Print Window's side of the printer: the print job calls behind a small
// interface, the fonts derived from the tree's font, and the canvas that maps
// tree pixels onto the printer's page.
#pragma once
#include <windows.h>

#include "core/printlayout.h"

// The job calls of a printer device context; answers as GDI's.
class CKWPrintJob {
public:
    virtual ~CKWPrintJob() {}
    virtual int StartJob(HDC dc, const DOCINFOA* info) = 0;
    virtual int StartPage(HDC dc) = 0;
    virtual int EndPage(HDC dc) = 0;
    virtual int EndJob(HDC dc) = 0;
};

// The printer's own calls.
class CKWGdiPrintJob : public CKWPrintJob {
public:
    int StartJob(HDC dc, const DOCINFOA* info) override { return ::StartDocA(dc, info); }
    int StartPage(HDC dc) override { return ::StartPage(dc); }
    int EndPage(HDC dc) override { return ::EndPage(dc); }
    int EndJob(HDC dc) override { return ::EndDoc(dc); }
};

struct KWPrintFonts {
    HFONT regularFont = nullptr;  // the tree's, not owned
    HFONT boldFont = nullptr;     // owned
    HFONT italicFont = nullptr;   // owned
    int32_t markerIndent = PRINT_DEFAULT_MARKER_INDENT;
};

// The tree's font (or the system font) and its bold and italic forms;
// `markerIndent` is the width of "+ " in bold on `dc` under its mapping.
void CreatePrintFonts(HWND tree, HDC dc, KWPrintFonts* fonts);
void DeletePrintFonts(KWPrintFonts* fonts);

// One logical unit is one screen pixel; logical (0, top) lies on the body origin.
void ApplyPageMapping(HDC dc, const KWPageMapping& mapping, int32_t top);

KWPrinterMetrics ReadPrinterMetrics(HDC dc);
// Pixels per inch of the display `window` is on; 0 when it cannot be read.
int32_t ReadScreenDpi(HWND window);

class CKWPrinterCanvas : public CKWPrintCanvas {
public:
    CKWPrinterCanvas(HDC dc, CKWPrintJob& job, const KWPageMapping& mapping, const KWPrintFonts& fonts)
        : dc_(dc), job_(job), mapping_(mapping), fonts_(fonts) {}

    bool StartPage(int32_t top, int32_t bottom) override;
    bool EndPage() override;
    void BeginRow(KWPrintFont font) override;
    void Text(int32_t x, int32_t y, const char* text, size_t length) override;
    void EndRow() override;

private:
    HDC dc_;
    CKWPrintJob& job_;
    KWPageMapping mapping_;
    const KWPrintFonts& fonts_;
    UINT savedAlign_ = GDI_ERROR;
    HGDIOBJ replacedFont_ = nullptr;
};
