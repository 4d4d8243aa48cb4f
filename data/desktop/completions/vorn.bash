# bash completion for vorn, the VORN XP command-line tool. Commands, subcommands and options
# are read from the tool's own --help, so they are those of the vorn that is installed.

_vorn_words() {
    # $1: the help text; $2: the command whose subcommands are wanted, or empty for options.
    if [[ -n $2 ]]; then
        sed -n -E -e "s/.*vorn $2 \\[?([a-z][a-z-]*).*/\\1/p" \
            -e '/^Subcommands:/,/^$/s/^  ([a-z][a-z-]*) .*/\1/p' <<<"$1" | sort -u
    else
        grep -o -E -e '(^|[ [|,(])--?[a-zA-Z][a-zA-Z0-9-]*' <<<"$1" | sed -E 's/^[ [|,(]//' |
            sort -u
    fi
}

_vorn() {
    local cur=${COMP_WORDS[COMP_CWORD]} prog=${COMP_WORDS[0]}
    local command='' sub='' i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${COMP_WORDS[i]}
                elif [[ -z $sub ]]; then
                    sub=${COMP_WORDS[i]}
                fi
                ;;
        esac
    done
    if [[ -z $command ]]; then
        local commands
        commands=$("$prog" --help 2>/dev/null | sed -n -E '/^Commands:/,/^$/s/^  ([a-z][a-z-]*) .*/\1/p')
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return
    fi
    local help subs
    help=$("$prog" "$command" --help 2>/dev/null)
    subs=$(_vorn_words "$help" "$command")
    if [[ -z $sub && -n $subs && $cur != -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$subs" -- "$cur")
        return
    fi
    if [[ $cur == -* ]]; then
        [[ -n $sub && -n $subs ]] && help+=$'\n'$("$prog" "$command" "$sub" --help 2>/dev/null)
        mapfile -t COMPREPLY < <(compgen -W "$(_vorn_words "$help" '')" -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    compopt -o filenames 2>/dev/null
}

complete -F _vorn vorn
