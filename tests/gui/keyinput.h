// A key pressed and released as the keyboard does it, through the platform's
// input queue, so that it takes the same road as a real key press (the
// messages the platform makes from it included).
#pragma once
#include <windows.h>

// A key release's lParam as the keyboard makes it: one stroke, the key was
// down (bit 30) and is being released (bit 31).
const LPARAM KEY_RELEASE_LPARAM = 0xC0000001;

inline bool TypeKey(WORD key) {
    INPUT presses[2] = {};
    for (INPUT& press : presses) {
        press.type = INPUT_KEYBOARD;
        press.ki.wVk = key;
        press.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    }
    presses[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, presses, sizeof(INPUT)) == 2;
}

// Whether `msg` is the release of `key`: after it, whatever the press made is queued.
inline bool IsKeyRelease(const MSG& msg, WORD key) {
    return msg.message == WM_KEYUP && msg.wParam == key;
}
