/* The program's version: the resource scripts and kwarc take it from here. */
#pragma once

#define KW_VERSION_MAJOR 1
#define KW_VERSION_MINOR 1
#define KW_VERSION_PATCH 0
#define KW_VERSION_TEXT "1.1.0"
