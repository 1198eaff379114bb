#!/usr/bin/env bash
# The layering check on a small tree of its own: it passes the includes the
# rules allow and names each one they forbid.
#   check_layers_test.sh CHECK_SCRIPT
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
src=$tree/src
mkdir -p "$src"/{platform/win32,platform/posix,base,delta,archive,engine,ui,tools,resources}
add() { printf '%s\n' "${@:2}" >>"$src/$1"; }
for header in platform/platform.h base/paths.h delta/patch.h archive/savejob.h engine/engine.h ui/window.h \
    resources/resource.h; do
    add "$header" '#pragma once'
done

# Allowed: the own layer, lower ones, resources, system headers, Win32 where it belongs.
add base/paths.cpp '#include "paths.h"' '#include "../platform/platform.h"' '#include <string>'
add archive/savejob.cpp '#include "savejob.h"' '#include "../delta/patch.h"' '#include "../resources/resource.h"'
add engine/engine.cpp '#include "archive/savejob.h"' '#include "../base/paths.h"'
add ui/window.cpp '#include <windows.h>' '#include "../engine/engine.h"'
add platform/win32/files.cpp '#include <windows.h>' '#include "../platform.h"'
add tools/main.cpp '#include "../ui/window.h"' '#include "../engine/engine.h"'
add resources/app.rc '#include <windows.h>' '#include "resource.h"'
# Forbidden, each after a line that is allowed.
add delta/patch.cpp '#include "patch.h"' '#include "../archive/savejob.h"'
add base/stream.cpp '#include "paths.h"' '  #  include <Windows.h>'
add platform/posix/files.cpp '#include "../platform.h"' '#include "../../base/paths.h"'
add archive/extract.h '#pragma once' '#include "engine/engine.h"'
add engine/run.cpp '#include "../ui/window.h"'
add tools/tool.cpp '#include <windows.h>'

expected='archive/extract.h:2: archive includes engine/engine.h of the higher layer engine
base/stream.cpp:2: includes <windows.h>, which only platform/win32 and ui may
delta/patch.cpp:2: delta includes archive/savejob.h of the higher layer archive
engine/run.cpp:1: engine includes ui/window.h of the higher layer ui
platform/posix/files.cpp:2: platform includes base/paths.h of the higher layer base
tools/tool.cpp:1: includes <windows.h>, which only platform/win32 and ui may'

status=0
actual=$(bash "$check" "$src") && status=1
if [ "$status" -ne 0 ]; then
    echo "the check passed a tree with broken rules"
fi
if [ "$actual" != "$expected" ]; then
    echo "the check said:"
    echo "$actual"
    echo "expected:"
    echo "$expected"
    status=1
fi
exit "$status"
