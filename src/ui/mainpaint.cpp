// Painting the band, the logo and the busy indicator.
#include "mainwindow.h"

void CKWMainWindow::PaintBackground(HDC dc) {
    // The platform erases a resized window before it reports the new size:
    // the parts that follow the client area are taken from it as it is now.
    RECT client, statusRect = {};
    GetClientRect(hwnd, &client);
    if (statusBar) GetWindowRect(statusBar, &statusRect);
    KWLayout layout = this->layout;
    FitLayout(client.right, client.bottom, statusRect.bottom - statusRect.top, newShellLook, &layout);
    RECT band = {0, 0, layout.band.width, layout.bandHeight};
    bool withTree = TreeWindow() != nullptr;
    RECT treeRect = {layout.tree.left, layout.tree.top, layout.tree.left + layout.tree.width,
                     layout.tree.top + layout.tree.height};
    // Without a tree the grey reaches down over the tree's place.
    if (!withTree) band.bottom = treeRect.bottom;
    if (bandBrush) FillRect(dc, &band, bandBrush);
    if (logoBitmap) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, logoBitmap);
        BITMAP picture = {};
        GetObjectA(logoBitmap, sizeof picture, &picture);
        BitBlt(dc, layout.logoX, layout.logoY, picture.bmWidth, picture.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
    }
    if (newShellLook) {
        RECT line = {0, 0, layout.topLineWidth, 2};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
    if (!withTree) DrawEdge(dc, &treeRect, EDGE_SUNKEN, BF_RECT);
}

void CKWMainWindow::DrawBusyFrame(int32_t frame) {
    if (!windowDC || !busyStripDC) return;
    BitBlt(windowDC, layout.busyX, layout.busyY, busyFrameSize.cx, busyFrameSize.cy, busyStripDC,
           frame * busyFrameSize.cx, 0, SRCCOPY);
}

void CKWMainWindow::RunBusyIndicator(bool isBusy, int* moreWork) {
    int32_t frame = -1;
    if (busy.Run(isBusy, GetTickCount(), busyFrameCount, &frame)) *moreWork = 1;
    if (frame >= 0) DrawBusyFrame(frame);
}
