# Bash completion of iodefconv: its options, their values, and .h files.
_iodefconv() {
  local cur prev
  local options='-o --output -c --cpu -p --compressed -j --no-auto-update --on-problem --pointer-width --dump-tables --list -q --quiet --strict -w -h --help -V --version'
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    -c | --cpu)
      COMPREPLY=($(compgen -W 'sh h8' -- "$cur"))
      return
      ;;
    --on-problem)
      COMPREPLY=($(compgen -W 'ask abort continue' -- "$cur"))
      return
      ;;
    --pointer-width)
      COMPREPLY=($(compgen -W '16 32' -- "$cur"))
      return
      ;;
    -o | --output)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -X '!*.[hH]' -- "$cur") $(compgen -d -- "$cur"))
}
complete -F _iodefconv iodefconv
