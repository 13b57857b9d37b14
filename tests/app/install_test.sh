#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program the way the desktop
# entry does (its Exec, which names the installed program by its path): under a fresh HOME,
# offscreen, with a sample form of the prefix; a second start hands itself to the first, and the
# end of the session stores the open form.
# Usage: install_test.sh <build folder> [cmake]
set -euo pipefail
BUILD="$1"
CMAKE="${2:-cmake}"
work="$(mktemp -d)"
pid=""
second=""
cleanup() {
  for running in "$pid" "$second"; do
    if [ -n "$running" ]; then kill -KILL "$running" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
"$CMAKE" --install "$BUILD" --prefix "$prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "the install failed"; }

for program in bin/tallisk libexec/tallisk/sendwick; do
  [ -x "$prefix/$program" ] || fail "$program is not installed"
done

# share/tallisk: the build's resources as files, the build inputs left out.
share="$prefix/share/tallisk"
for generated in KestrinData.vqd "Tallisk Help.pdf"; do
  [ -f "$share/$generated" ] || fail "share/tallisk/$generated is missing"
done
ls "$share"/SampleForms/*.ydl > /dev/null 2>&1 || fail "share/tallisk/SampleForms holds no form"
links="$(find "$prefix" -type l)"
[ -z "$links" ] || fail "the install holds links: $links"
(cd "$BUILD/resources" && find -L . -type f | sed 's|^\./||' \
   | grep -Ev '^(forms/src|refdata)/|^help/help\.html$|(^|/)\.' | sort) > "$work/expected"
(cd "$share" && find . -type f | sed 's|^\./||' | sort) > "$work/installed"
diff "$work/expected" "$work/installed" || fail "share/tallisk differs from the build's resources"
while IFS= read -r entry; do
  cmp -s "$BUILD/resources/$entry" "$share/$entry" || fail "share/tallisk/$entry differs from the build's"
done < "$work/installed"

entry="$prefix/share/applications/tallisk.desktop"
validation="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $validation"
[ -z "$validation" ] || fail "desktop-file-validate: $validation"
[ -f "$prefix/share/icons/hicolor/scalable/apps/tallisk.svg" ] || fail "the icon is not installed"

# The form file type: the desktop's database built from the installed entry maps .ydl to it.
update-mime-database "$prefix/share/mime" > "$work/mime.log" 2>&1 || { cat "$work/mime.log"; fail "update-mime-database failed"; }
grep -qx '[0-9]*:application/x-tallisk-form:\*\.ydl' "$prefix/share/mime/globs2" \
  || fail "the mime database does not map *.ydl to the form type"

# The entry's command line as a desktop reads it: the value's escapes, then its quoting (inside
# double quotes a backslash escapes the next character), its field codes dropped.
exec_arguments() {
  local value="$1" plain="" arg="" c i quoted=0 have=0
  for ((i = 0; i < ${#value}; i++)); do
    c="${value:i:1}"
    if [ "$c" = "\\" ]; then
      i=$((i + 1))
      c="${value:i:1}"
      case "$c" in s) c=" " ;; n) c=$'\n' ;; t) c=$'\t' ;; r) c=$'\r' ;; esac
    fi
    plain+="$c"
  done
  arguments=()
  for ((i = 0; i <= ${#plain}; i++)); do
    c="${plain:i:1}"
    if [ $quoted -eq 1 ]; then
      if [ "$c" = '"' ]; then quoted=0
      elif [ "$c" = "\\" ]; then i=$((i + 1)); arg+="${plain:i:1}"
      else arg+="$c"; fi
    elif [ "$c" = '"' ]; then quoted=1; have=1
    elif [ -z "$c" ] || [ "$c" = " " ]; then
      if [ $have -eq 1 ]; then
        case "$arg" in %[fFuUdDnNickvm]) ;; *) arguments+=("${arg//"%%"/%}") ;; esac
      fi
      arg=""
      have=0
    else arg+="$c"; have=1; fi
  done
  [ $quoted -eq 0 ] || fail "the entry's Exec leaves a quote open: $value"
}

# The program, started by the entry's command line as a file manager would, whatever the PATH.
home="$work/home"
mkdir -p "$home/.config/Tallisk" "$work/run"
chmod 700 "$work/run"
printf '[General]\neulaAccepted=1\n' > "$home/.config/Tallisk/defaults.ini"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DATA_DIRS XDG_CONFIG_DIRS
export HOME="$home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
exec_arguments "$(sed -n 's/^Exec=//p' "$entry")"
command=("${arguments[@]}")
[ "${#command[@]}" -eq 1 ] && [ "${command[0]}" = "$prefix/bin/tallisk" ] \
  || fail "the entry's Exec starts ${command[*]}, not the installed $prefix/bin/tallisk"
grep -qx 'Exec=.* %F' "$entry" || fail "the entry's Exec takes no files: $(grep '^Exec=' "$entry")"
form="$(ls "$share"/SampleForms/*.ydl | head -n 1)"

"${command[@]}" "$form" > "$work/first.log" 2>&1 &
pid=$!
# Each wait lasts until what it waits for has happened, or the program has ended. Its only bound
# lies well past any loaded machine's time and inside the test's timeout, so that a program that
# hangs is reported with what it was waiting for and its log, instead of being killed unseen.
wait_for() {
  local what="$1"
  shift
  local started=$SECONDS
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/first.log"; fail "the installed program ended before $what"; }
    if [ $((SECONDS - started)) -ge 240 ]; then
      cat "$work/first.log"
      fail "still waiting after four minutes until $what"
    fi
    sleep 0.1
  done
}
listening() { compgen -G "$work/run/tallisk-*" > /dev/null; }
second_ended() { ! kill -0 "$second" 2>/dev/null; }
draws_with_bundled_fonts() { grep -q "$share/fonts/" "/proc/$pid/maps"; }
# Font files the program has mapped that bear the name of a shipped one but lie elsewhere: the
# system's own copies of the shipped families, which the program must not draw with in their place.
other_copies_of_bundled_fonts() {
  awk -v fonts="$share/fonts/" 'NR == FNR { shipped[$0]; next }
    NF >= 6 && index($6, fonts) != 1 { n = split($6, part, "/"); if (part[n] in shipped) print $6 }' \
    <(ls "$share/fonts") "/proc/$pid/maps" | sort -u
}

wait_for "it listened for a second start" listening
# The second start answers once the first has finished its launch and opened the form.
"${command[@]}" &
second=$!
wait_for "the second start handed itself over" second_ended
status=0
wait "$second" || status=$?
second=""
[ "$status" -eq 0 ] || fail "a second start did not hand itself over (status $status)"
# Font files are mapped when the window is first drawn, which may come after the hand-over.
wait_for "it drew with the fonts of share/tallisk" draws_with_bundled_fonts
others="$(other_copies_of_bundled_fonts)"
[ -z "$others" ] || fail "it drew with other copies of the fonts of share/tallisk: $others"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$work/first.log"; fail "the installed program ended with status $status"; }
grep -qF "listOfForms=$form" "$home/.config/Tallisk/defaults.ini" \
  || { cat "$home/.config/Tallisk/defaults.ini"; fail "the session did not store the open sample form"; }
echo "installed into $prefix and opened $form"
