# Bash completion of iodefconv: its options, their values, and .h files.
# File names may hold blanks; an option's value may follow it after "=".
_iodefconv() {
  local cur prev word=
  local options='-o --output -f --format -c --cpu -p --compressed -j --no-auto-update --on-problem --pointer-width --dump-tables --list -q --quiet --strict -w -h --help -V --version'
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "=" is a word of its own to bash: --output=x reads as --output, =, x.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    # COMP_WORDBREAKS without "=": the option and its value in one word.
    prev=${cur%%=*}
    cur=${cur#*=}
  fi
  local IFS=$'\n'
  case $prev in
    -c | --cpu) word='sh h8' ;;
    -f | --format) word='io svd json html' ;;
    --on-problem) word='ask abort continue' ;;
    --pointer-width) word='16 32' ;;
    -o | --output)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
  esac
  if [[ -n $word ]]; then
    IFS=' ' read -r -a word <<<"$word"
    COMPREPLY=($(compgen -W "${word[*]}" -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    IFS=' ' read -r -a word <<<"$options"
    COMPREPLY=($(compgen -W "${word[*]}" -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -X '!*.[hH]' -- "$cur") $(compgen -d -- "$cur"))
}
complete -F _iodefconv iodefconv
