# fish completion for vorn, the VORN XP command-line tool. Commands, subcommands and options
# are read from the tool's own --help, so they are those of the vorn that is installed.

function __vorn_words
    # The words typed after vorn that are no options: the command, then the subcommand.
    for word in (commandline -opc)[2..-1]
        string match -q -- '-*' $word; or echo $word
    end
end

function __vorn_subcommands
    set -l command $argv[1]
    set -l help (vorn $command --help 2>/dev/null)
    begin
        string replace -rf "^.*vorn $command \[?([a-z][a-z-]*).*\$" '$1' -- $help
        printf '%s\n' $help | sed -n -E '/^Subcommands:/,/^$/s/^  ([a-z][a-z-]*) .*/\1/p'
    end | sort -u
end

function __vorn_needs_command
    test (count (__vorn_words)) -eq 0
end

function __vorn_needs_subcommand
    set -l words (__vorn_words)
    test (count $words) -eq 1; and test -n "$(__vorn_subcommands $words[1])"
end

function __vorn_options
    set -l words (__vorn_words)
    set -l help (vorn $words[1] --help 2>/dev/null)
    if test (count $words) -ge 2; and contains -- $words[2] (__vorn_subcommands $words[1])
        set -a help (vorn $words[1] $words[2] --help 2>/dev/null)
    end
    string match -ar -- '(?:^|[ \[|,(])(--?[a-zA-Z][a-zA-Z0-9-]*)' $help |
        string match -r -- '^--?[a-zA-Z][a-zA-Z0-9-]*$' | sort -u
end

complete -c vorn -f -n __vorn_needs_command -a '(vorn --help 2>/dev/null | string replace -rf "^  ([a-z][a-z-]*) +(.*)\$" "\$1\t\$2")'
complete -c vorn -f -n __vorn_needs_subcommand -a '(__vorn_subcommands (__vorn_words)[1])'
complete -c vorn -n 'not __vorn_needs_command; and string match -q -- "-*" (commandline -ct)' -a '(__vorn_options)'
