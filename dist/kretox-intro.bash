# bash completion for kretox-intro                          -*- shell-script -*-

# One word: the module (a ProTracker module, *.mod, or the intro's own *.rsc), or
# --help or --version. A second word would make the intro ignore both, so none is
# offered.
_kretox_intro()
{
    local cur prev words cword
    _init_completion || return

    ((cword == 1)) || return
    if [[ $cur == --* ]]; then
        COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        return
    fi
    _filedir '@(mod|rsc)'
} &&
    complete -F _kretox_intro kretox-intro

# ex: filetype=sh
