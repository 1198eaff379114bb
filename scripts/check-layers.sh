#!/usr/bin/env bash
# Checks the layering of the sources:
#   scripts/check-layers.sh [SRC_DIR]
# Each folder of src/ may include headers of its own layer and of the ones
# below it, lowest first: platform base delta archive catalog engine core ui;
# tools sit on top of them all, and the resources' headers (plain #defines)
# are open to everyone. Only src/platform/win32 and src/ui may include
# <windows.h>; the resource scripts (.rc) need it too and are not code.
# Prints one line per break and exits with status 1 when there is any.
set -u
src=$(cd "${1:-$(dirname "$0")/../src}" && pwd)
declare -A rank
order=(platform base delta archive catalog engine core ui tools)
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

# Sets `header` to the path below src/ of the header an include names, as
# the compiler finds it: beside the including file, then from src/; empty
# for a header from elsewhere.
resolve() {
    local from_dir=$1 name=$2 candidate component
    local -a components kept
    header=
    for candidate in "$from_dir/$name" "$src/$name"; do
        [ -f "$candidate" ] || continue
        kept=()
        IFS=/ read -ra components <<<"${candidate#"$src"/}"
        for component in "${components[@]}"; do
            case $component in
            . | '') ;;
            ..) [ ${#kept[@]} -gt 0 ] && unset 'kept[-1]' || return ;;
            *) kept+=("$component") ;;
            esac
        done
        header=$(IFS=/; echo "${kept[*]}")
        return
    done
}

broken=0
while IFS= read -r file; do
    relative=${file#"$src"/}
    layer=${relative%%/*}
    own=${rank[$layer]:-}
    while IFS=: read -r line text; do
        [[ $text =~ include[[:space:]]*[\<\"]([^\">]+) ]] || continue
        name=${BASH_REMATCH[1]}
        if [ "${name,,}" = windows.h ]; then
            case $relative in
            platform/win32/* | ui/* | *.rc) ;;
            *)
                echo "$relative:$line: includes <windows.h>, which only platform/win32 and ui may"
                broken=1
                ;;
            esac
            continue
        fi
        [ -n "$own" ] || continue
        resolve "${file%/*}" "$name"
        [ -n "$header" ] || continue
        target=${header%%/*}
        [ "$target" = resources ] && continue
        theirs=${rank[$target]:-}
        if [ -n "$theirs" ] && [ "$theirs" -gt "$own" ]; then
            echo "$relative:$line: $layer includes $header of the higher layer $target"
            broken=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.rc' \) | sort)

exit "$broken"
