# bash completion for kretox-capture                        -*- shell-script -*-

_kretox_capture()
{
    local cur prev words cword split
    # ':' stays inside a word, so --screenshot 300:shot.png is one word.
    _init_completion -s -n : || return

    # After "--" every word is the module.
    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir
            return
        fi
    done

    case $prev in
        --sound)
            COMPREPLY=($(compgen -W 'F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 ESC PLUS' -- "$cur"))
            return
            ;;
        --aspect)
            COMPREPLY=($(compgen -W '4:3 1:1' -- "$cur"))
            __ltrim_colon_completions "$cur"
            return
            ;;
        --wav | --video | --trace | --palette)
            _filedir
            return
            ;;
        --png)
            _filedir -d
            return
            ;;
        --screenshot | --dump)
            # FRAME:FILE: the file part after the colon.
            if [[ $cur == *:* ]]; then
                local frame=${cur%%:*}
                cur=${cur#*:}
                _filedir
                COMPREPLY=("${COMPREPLY[@]/#/$frame:}")
                __ltrim_colon_completions "$frame:$cur"
            fi
            return
            ;;
        --rate | --seconds | --frames | --keys | --every)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--sound --rate --seconds --frames --keys --png --every
            --screenshot --aspect --wav --video --trace --palette --dump --help --version' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
} &&
    complete -F _kretox_capture kretox-capture

# ex: filetype=sh
