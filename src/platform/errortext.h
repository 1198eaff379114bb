/*
 * Declares the table lookup that turns an error number into words.
 */
#pragma once
#include "platform.h"

std::string ErrorTextFromTable(ErrCode code);
