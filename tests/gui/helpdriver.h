// Small helpers for the help and About box tests, beside the modal answerer
// and the screenshots they share with the other GUI tests.
#pragma once
#include <windows.h>

#include <string>

#include "modal.h"
#include "screenshot.h"

// The text of the first static control of `dialog` that has one.
std::string StaticText(HWND dialog);

