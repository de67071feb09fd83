# bash completion for kromedit-cli: commands, options, the values of --scale and of new's SIZE,
# and file names by what each operand takes (maps *.vv4, pictures *.png, folders for --data).
_kromedit_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "--scale=2" reaches us as "--scale" "=" "2".
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    local commands="new info check types render edit help"
    local general="-C --data --seed --help --version"

    case $prev in
    -C | --data)
        COMPREPLY=($(compgen -d -- "$cur"))
        return
        ;;
    --seed)
        COMPREPLY=()
        return
        ;;
    --scale)
        COMPREPLY=($(compgen -W "2 4 8" -- "$cur"))
        return
        ;;
    --script)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    esac

    # The command, and how many operands come before the word being completed.
    local command= operands=0 dryrun= i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
        -C | --data | --seed | --scale | --script)
            [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
            ((i++))
            ;;
        --dry-run) dryrun=1 ;;
        -* | =) ;;
        *)
            if [[ -z $command ]]; then
                command=$word
            else
                ((operands++))
            fi
            ;;
        esac
    done

    local options=
    case $command in
    check | types) options="--json" ;;
    render) options="--oil --passability --scale --minimap" ;;
    edit) options="--dry-run --json --strict --script" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options $general" -- "$cur"))
        return
    fi

    local want=
    case $command in
    "") COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
    help) ((operands == 0)) && COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
    new)
        if ((operands == 0)); then
            COMPREPLY=($(compgen -W "32 64 96 128" -- "$cur"))
        else
            want=vv4
        fi
        ;;
    info | check) want=vv4 ;;
    render) ((operands == 0)) && want=vv4 || want=png ;;
    edit) want=vv4 ;;
    esac
    if [[ -n $want ]]; then
        # Folders too, to walk into; the matching files of the folder being typed.
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X "!*.$want" -- "$cur"))
        compopt -o filenames 2>/dev/null
    fi
}
complete -F _kromedit_cli kromedit-cli
