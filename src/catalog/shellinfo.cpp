#include "shellinfo.h"

#include <string>

#include "../base/paths.h"

void GetTypeDescription(CKWFileTypes* types, const char* path, CKWString* displayName, CKWString* typeName) {
    CKWString display, type;
    if (types) types->ShellNames(path, &display, &type);
    if (display.IsEmpty()) display = PathFileName(path);
    if (type.IsEmpty()) {
        CKWString application;
        if (types && ShellSucceeded(types->FindAssociatedProgram(path, "", &application)) && !application.IsEmpty()) {
            type = PathBaseName(application);
        } else {
            const char* extension = PathExtension(path);
            if (*extension) {
                std::string upper(extension + 1);
                // Letters of the ASCII range only; bytes of wider characters stay whole.
                for (char& c : upper)
                    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                upper += " File";
                type = upper.c_str();
            } else {
                type = "File";
            }
        }
    }
    *displayName = display;
    *typeName = type;
}

int32_t CKWFixedIcons::IconForProgram(const char* applicationPath) {
    if (!newerShell_) return NO_ICON;
    if (!applicationPath || !*applicationPath) return DEFAULT_ICON;
    return IconForFile(applicationPath);
}

int32_t CKWFixedIcons::IconForFile(const char* path) {
    // No shell icon: the newer shell falls back to the default, the older one
    // to the icon for a type without an associated application.
    return newerShell_ ? DEFAULT_ICON : UNASSOCIATED_ICON;
}

void CKWNoFileTypes::ShellNames(const char* path, CKWString* displayName, CKWString* typeName) {
    displayName->Clear();
    typeName->Clear();
}

int32_t CKWNoFileTypes::FindAssociatedProgram(const char* path, const char* directory, CKWString* applicationPath) {
    return KW_SHELL_NO_ASSOC;
}
