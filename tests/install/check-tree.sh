# Checks shared by the install test and the package check: sourced, not run.
# check_tree ROOT PREFIX: ROOT holds an install whose programs will run as PREFIX/bin/...
# (the same for an install; / and /usr for an extracted package).

tree_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

check_tree() {
    local root=$1 prefix=$2 here list id=io.github.vornxp.VornXP
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    list=$here/expected-files.txt
    # Every listed file, and nothing else but the manual.
    local path
    while read -r path; do
        [[ -z $path || $path == \#* ]] && continue
        [ -f "$root/$path" ] || tree_fail "missing $path"
    done <"$list"
    local extra
    extra=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort |
        grep -v -x -F -f <(grep -v '^#' "$list") | grep -v '^share/vorn-xp/doc/um/' || true)
    [ -z "$extra" ] || tree_fail "files nobody expects: $extra"

    # The desktop entry starts the installed program under the program's one id.
    local entry=$root/share/applications/$id.desktop
    desktop-file-validate "$entry" || tree_fail "desktop-file-validate $entry"
    grep -qx "Icon=$id" "$entry" || tree_fail "Icon is not $id"
    grep -qx "Exec=\"$prefix/bin/vorn-xp\" %f" "$entry" || tree_fail "Exec is not $prefix/bin/vorn-xp"
    grep -q '^MimeType=.*application/x-vorn-enc;' "$entry" || tree_fail "no MimeType"
    grep -q "\"$prefix/bin/vorn-xp\" --encrypt %F" "$root/share/kio/servicemenus/vorn-xp-paths.desktop" ||
        tree_fail "the Dolphin entry does not start $prefix/bin/vorn-xp"
    grep -q "^Exec='$prefix/bin/vorn-xp' --encrypt %F" "$root/share/nemo/actions/vorn-xp-encrypt.nemo_action" ||
        tree_fail "the Nemo action does not start $prefix/bin/vorn-xp"
    if find "$root/share" -type f -perm /111 | grep -q .; then
        tree_fail "executable files under share: $(find "$root/share" -type f -perm /111)"
    fi

    appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" ||
        tree_fail "appstreamcli validate"
    for type in enc pky fsig asc cred; do
        grep -q "type=\"application/x-vorn-$type\"" "$root/share/mime/packages/$id.xml" ||
            tree_fail "the MIME package lacks application/x-vorn-$type"
    done

    # Man pages render without a complaint and carry every command's help.
    local page out
    for page in vorn vorn-xp; do
        out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
        [ -z "$out" ] || tree_fail "man $page: $out"
    done
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/share/man/man1/vorn.1.gz" 2>/dev/null |
        grep -q 'Usage: vorn register-types' || tree_fail "vorn(1) lacks the commands' help"

    # Completions parse, and bash's completes commands from the installed vorn's help.
    bash -n "$root/share/bash-completion/completions/vorn" || tree_fail "bash completion"
    if command -v zsh >/dev/null; then
        zsh -n "$root/share/zsh/vendor-completions/_vorn" || tree_fail "zsh completion"
    fi
    if command -v fish >/dev/null; then
        fish -n "$root/share/fish/vendor_completions.d/vorn.fish" || tree_fail "fish completion"
    fi
    local words
    words=$(bash -c 'source "$1"; COMP_WORDS=("$2" key c); COMP_CWORD=2; _vorn; echo "${COMPREPLY[*]}"' \
        _ "$root/share/bash-completion/completions/vorn" "$root/bin/vorn")
    [ "$words" = create ] || tree_fail "bash completion of 'vorn key c' gave '$words'"
}

# run_tree ROOT: the installed programs run from ROOT with a home of their own.
run_tree() {
    local root=$1 home
    home=$(mktemp -d)
    local env=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config"
        XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen)
    "${env[@]}" "$root/bin/vorn" --version | grep -q '^vorn [0-9]' || tree_fail "vorn --version"
    printf 'abc' >"$home/abc"
    "${env[@]}" "$root/bin/vorn" hash -a sha256 "$home/abc" |
        grep -q 'BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD' ||
        tree_fail "vorn hash"
    "${env[@]}" "$root/bin/vorn-xp" --version | grep -q '^vorn-xp [0-9]' || tree_fail "vorn-xp --version"
    # A start without a display server: still running after a few seconds is a start.
    local status=0
    "${env[@]}" timeout 5 "$root/bin/vorn-xp" >"$home/out" 2>&1 || status=$?
    [ "$status" = 124 ] || tree_fail "vorn-xp ended at once ($status): $(cat "$home/out")"
    rm -rf "$home"
}
