/*
 * Gives the first text ReadBox found, or an empty string without any.
 */
#include "helpdriver.h"

std::string StaticText(HWND dialog) {
    ShownBox box = ReadBox(dialog);
    return box.texts.empty() ? std::string() : box.texts.front();
}
